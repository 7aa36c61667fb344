#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// The out-patient and walk-in picker of the ledger: lists the patients of
// the cash look-up by what the user types and hands back the pick. The
// caller sets ListOption, SearchString and the caption, shows it modally
// and reads HospNumber, Idnumber and isCancel. The results are empty when
// it opens, so leaving it without a pick hands back nothing.
class frmReceivablePatientList : public QDialog {
    Q_OBJECT
public:
    explicit frmReceivablePatientList(QWidget* parent = nullptr) : frmReceivablePatientList(true, parent) {}

    QString SearchString;
    int ListOption = 0;
    QString HospNumber;
    QString Idnumber;  // the hospital number for a walk-in ("CASH") row
    bool isCancel = true;

    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QCheckBox* chkAuto = nullptr;
    QTableWidget* flexMSHList = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAddWalkIn = nullptr;  // only on the ledger's picker

    void PatientList(const QString& text, int listOption);
    void Emphasize(bool on);
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    // The same picker without its "Add Walkin" button.
    frmReceivablePatientList(bool withAddWalkIn, QWidget* parent);
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override { cmdCancel_Click(); }

private:
    void Form_Load();
    void formatGrid();
    int m_upPresses = 0;  // Up presses on the first patient row
};

// The picker without "Add Walkin"; nothing in the system opens it.
class frmPatientListNew : public frmReceivablePatientList {
    Q_OBJECT
public:
    explicit frmPatientListNew(QWidget* parent = nullptr);
};

} // namespace lab
