#pragma once

#include "corrections/creditmemo.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lab {

namespace ui {
class EntryGrid;
}

// Credit memo entry: charged items of an admission's charge slips credited
// whole or in part, saved together and printed on the credit memo form.
class frmRefund : public QDialog {
    Q_OBJECT
public:
    explicit frmRefund(QWidget* parent = nullptr);

    QComboBox* cboPatientType = nullptr;
    QLineEdit* txtAdmNum = nullptr;
    QPushButton* cmdSerach = nullptr;
    QLabel* lblPatientName = nullptr;
    QLabel* lblHospNum = nullptr;
    QLabel* lblRoom = nullptr;
    QLabel* lblDoctor = nullptr;
    QLabel* lblSex = nullptr;
    QLabel* lblAge = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblCreditMemo = nullptr;
    QLabel* lblTotalCharges = nullptr;
    QGroupBox* fraCharges = nullptr;
    ui::EntryGrid* grdInput = nullptr;
    QPushButton* cmdPrintCreditMemo = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

    QString BillingDate;

    void Initialize_TableInput();
    void ClearForm();
    void txtAdmNum_Enter();
    void StartEntry();
    void grdInput_Enter();   // Enter on the grid's cursor cell
    // Leaving the grid: row 1 must hold a whole line and every line a
    // quantity that may be credited; false keeps the cursor in the grid.
    bool grdInput_Validate();
    bool SaveCreditMemo();
    void PrintCreditMemo();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool IsNewItem(const QString& chargeSlip, const QString& code, bool skipEmpty) const;
    void fillLine(int row, const corrections::ChargedItem& item);
    bool acceptQuantity(int row);
    void refuseQuantity(int row);
    bool quantitiesAccepted();
    void focusLeft();
    void refuse(int row, const QString& text, const QString& title);
    void updateTotals();
    QList<corrections::CreditLine> lines(bool stopAtEmptySlip) const;
    QString cell(int row, int column) const;
    QMap<int, corrections::CreditLine> m_lines;   // by grid row
};

} // namespace lab
