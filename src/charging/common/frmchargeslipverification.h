#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace lab {

// The per-user charge-slip series dialog: the user types the number their
// series (or another employee's) shall go on from; Save finds the first free
// number from there on, stores the series one below it and names it. Opened
// by the charging windows' series check and by the main window (F1).
class frmChargeSlipVerification : public QDialog {
    Q_OBJECT
public:
    explicit frmChargeSlipVerification(QWidget* parent = nullptr);

    QLabel* lblheading = nullptr;
    QLabel* lblInfo_0 = nullptr;
    QLabel* lblInfo_1 = nullptr;
    QLineEdit* txtChargeSlip = nullptr;
    QLineEdit* txtEmployeeID = nullptr;
    QLabel* lblEmployeeName_1 = nullptr;
    QLabel* lblStation_0 = nullptr;
    QToolButton* imgSearch = nullptr;
    QToolButton* imgLegend = nullptr;
    QPushButton* lblExit_1 = nullptr;  // "Save"
    QPushButton* lblExit_0 = nullptr;  // "Exit"

    // Fills the boxes from the signed-in user (the first time it shows).
    void Form_Activate();
    // Checks the typed number and employee and stores the series; true when
    // stored. Every refusal or failure is shown and writes nothing.
    bool SaveSeries();
    void lblExit_Click(int index);
    void txtEmployeeID_Enter();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool submitNumber();
    bool m_filled = false;
};

} // namespace lab
