#pragma once

// "Result Editing": a patient's exams with results, verified ones marked
// red, the others blue; the chosen exam goes to the result-entry launcher in
// edit mode, and the list is read again when the launcher closes.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace lab {

class frmEditResult : public QDialog {
    Q_OBJECT
public:
    explicit frmEditResult(QWidget* parent = nullptr);

    QString Status;
    bool Viewing = false;
    QString Idnumber;
    QString CSNumber;

    QLineEdit* txtPatientName = nullptr;
    QLineEdit* txtHospNum = nullptr;
    QLineEdit* txtAge = nullptr;
    QLineEdit* txtSex = nullptr;
    QLineEdit* txtAccountNum = nullptr;
    QTreeWidget* grdResults = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Activate();
    void SetExamColumns();
    void LoadPatientExams();
    void cmdEdit_Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace lab
