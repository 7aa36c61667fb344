#pragma once

#include "session/modulesettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace lab {


// The module settings: the set-up switches of every workstation, the mark-up
// options, this workstation's own switches, and (shown only) the named
// mark-ups and the charge-slip set-up. Save writes them all at once.
class frmSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmSetup(QWidget* parent = nullptr);

    // "Data Entry"
    QCheckBox *chkMedTechFilter, *chkChargingAuth, *chkUnrestricted, *chkSendPayment, *chkPrintRequestCash, *chkVerifyLIS_res,
        *chkBIRcs, *chkPrintCSforComm, *chkERStat, *chkPrintCS, *chkNewResult, *chkPersonalPost, *chkPrintPostCharge,
        *chkCashAssessment, *chkOPDRequestEntry, *chkIPDRequestEntry;
    QCheckBox* chkStatOnSurcharge;  // "Surcharge"
    QCheckBox* chkAutoLock;         // "Security"
    QLineEdit* txtAutoLock;
    QCheckBox *chkNotification, *chkCashCom, *chkBonzi;  // "Notifications"
    // The mark-up options.
    QLineEdit *txtHoliday, *txtHolidayOperator, *txtStat, *txtStatOperator, *txtERPatient, *txtEROperator, *txtMarkUpLimit,
        *txtMarkUpLimitOperator, *txtBRegHrsRate, *txtBRegHrsOperator;
    QCheckBox *chkExStat, *chkExBeyond, *chkExER, *chkExHoliday;
    QTimeEdit *dtRegFrom, *dtRegTo;
    // "Cash Basis Set-up"
    QRadioButton *rbtnCashRate, *rbtnOPDRate, *rbtnSocRate;
    // "Mark-ups": five rows.
    static constexpr int kMarkUpRows = 5;
    QCheckBox* chkMUEnable[kMarkUpRows];
    QLineEdit* txtMarkUp[kMarkUpRows];
    QLineEdit* txtMUValue[kMarkUpRows];
    QLineEdit* txtMUOperator[kMarkUpRows];
    QCheckBox* chkTimeEnable[kMarkUpRows];
    QTimeEdit* dtStartTime[kMarkUpRows];
    QTimeEdit* dtEndTime[kMarkUpRows];
    // "Chargeslip Set-up"
    QRadioButton *rbtnEnabled, *rbtnDisabled;
    QPushButton* CommandButton2;  // Save
    QPushButton* CommandButton1;  // Close

    // Reads every store into the controls; a failure is shown and leaves
    // Save disabled, so that a partly loaded window never writes.
    void Form_Load();
    void CommandButton2_Click();
    void CommandButton1_Click();
    void chkMUEnable_Click(int index);
    void chkTimeEnable_Click(int index);
    void chkAutoLock_Click();

    bool loaded() const { return m_loaded; }
    ModuleSettings settingsFromControls() const;

private:
    void enableMarkUpRow(int i);
    void disableMarkUpRow(int i);
    bool m_loaded = false;
};

} // namespace lab
