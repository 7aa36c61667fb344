#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace lab {

// The coded interpretation texts: texts found by a search text or by exam,
// each with a description and, for microbiology, the report part it is
// written for. Nothing opens it yet.
class frmInterpretBuild : public QDialog {
    Q_OBJECT
public:
    explicit frmInterpretBuild(QWidget* parent = nullptr);

    QTabWidget* tabs = nullptr;  // "Listing     ", "Add / Edit     "
    QLabel* lblHeader = nullptr;
    QLineEdit* txtExamName[2] = {};
    QPushButton* cmdSearchExam[2] = {};
    QLineEdit* txtSearch = nullptr;
    QTableWidget* grdTable = nullptr;
    QLineEdit* txtExamCode = nullptr;
    QLineEdit* txtCode = nullptr;
    QLineEdit* txtDescription = nullptr;
    QComboBox* cmbMicro = nullptr;
    QPlainTextEdit* txtInterpretation = nullptr;
    QLabel* img = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

    QString EntryMode;  // "NEW", "EDIT" or "" before the first New or Edit
    QString ListMode;   // "1", "2" or "": the list the next listing reads
    int Criterion = 0;  // sent with a save
    bool SearchTyped = false;
    int picture() const { return m_picture; }

    static QString CriterionName(int code);
    void FillCriteria();
    void ListInterpretations();
    void LoadInterpretation(const QString& code);
    void ClearEntry(const QString& examName);
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdRefresh_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdSearchExam_Click(int index);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setListModeByExam();
    void stepPicture(int by);
    int m_picture = 0;
};

} // namespace lab
