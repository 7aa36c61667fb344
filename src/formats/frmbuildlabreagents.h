#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// The older reagent list: find a reagent by code, add one, or change its
// description and status. Shown from the exam-reagent window's "Add
// Reagent"; nothing else opens it.
class frmBuildLabReagents : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildLabReagents(QWidget* parent = nullptr);

    QLabel* lblHeader = nullptr;
    QLineEdit* txtReagentID = nullptr;
    QLineEdit* txtReagentDesc = nullptr;
    QCheckBox* chkStatus = nullptr;
    QTableWidget* grdFormats = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExit = nullptr;

    // The window that Close shrinks back (the exam-reagent window).
    void setOwner(QWidget* owner) { m_owner = owner; }

    void Form_Activate();
    void ListReagents();
    void grdFormats_Click();
    void cmdEdit_Click();
    void FindReagentByCode();   // Enter in the code box
    void LoadReagentStatus();
    void txtReagentDesc_Enter();
    void cmdSave_Click();
    void ClearReagentFields();
    void cmdExit_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPointer<QWidget> m_owner;
    QString m_lastCode;  // the code the reagent search found last
};

// How much of one reagent one exam uses. Nothing opens it.
class frmBuildLabExamReagents : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildLabExamReagents(QWidget* parent = nullptr);

    QLabel* lblHeader = nullptr;
    QLineEdit* txtExamID = nullptr;
    QLineEdit* txtExam = nullptr;
    QLineEdit* txtReagentID = nullptr;
    QLineEdit* txtReagent = nullptr;
    QLineEdit* txtReagentDesc = nullptr;
    QLineEdit* txtReagentExamQty = nullptr;
    QCheckBox* chkStatus = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdAddReagent = nullptr;
    QPushButton* cmdExit = nullptr;

    void PickExam();     // Enter in the exam code box
    void PickReagent();  // Enter in the reagent code box
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdAddReagent_Click();
    void cmdExit_Click();

    // The exam and reagent the searches found; a code typed over either box
    // is none until Enter finds it.
    const QString& pickedExam() const { return m_exam; }
    const QString& pickedReagent() const { return m_reagent; }

private:
    QString m_exam;
    QString m_reagent;
};

} // namespace lab
