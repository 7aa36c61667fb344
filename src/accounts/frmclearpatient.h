#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lab {

// One discharge notice with its patient, admission and clearance ("Clear
// Patient"): the laboratory clears the patient once no request is pending,
// and may look at the charges and the statement of account first. A
// cleared notice shows read-only.
class frmClearPatient : public QDialog {
    Q_OBJECT
public:
    explicit frmClearPatient(QWidget* parent = nullptr);

    // The admission whose notice the window shows.
    QString IdNum;

    QLabel* lblHeader = nullptr;
    QLineEdit* txtHospNo = nullptr;
    QLineEdit* txtAdmNo = nullptr;
    QLineEdit* txtAdmDate = nullptr;
    QLineEdit* txtRoomNo = nullptr;
    QLineEdit* txtDoctor = nullptr;
    QLineEdit* txtSname = nullptr;
    QLineEdit* txtFname = nullptr;
    QLineEdit* txtMname = nullptr;
    QLineEdit* txtNoticeDate = nullptr;
    QLineEdit* txtOrderDate = nullptr;
    QLineEdit* txtDischargeNurse = nullptr;
    QPlainTextEdit* txtRemarks = nullptr;
    QLineEdit* txtClearDate = nullptr;
    QLineEdit* txtClearedBy = nullptr;
    QPlainTextEdit* txtClearRemarks = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdSOA = nullptr;
    QPushButton* cmdIgnore = nullptr;
    QPushButton* cmdSave = nullptr;

    // Loads the admission's notice and shows the window modally.
    void Load_DischargeInfo(const QString& idNum);
    void LoadNotice();
    void cmdSave_Click();
    void cmdIgnore_Click();
    void cmdView_Click();
    void cmdSOA_Click();
    void PrintStatementOfAccount(const QString& hospNum, const QString& idNum);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString m_loadedFor;
    bool m_loaded = false;
};

} // namespace lab
