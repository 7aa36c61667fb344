#pragma once

#include "formats/interpretations.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// The texts of an exam: pick the exam, see its texts, add or change one with
// its Active flag and its kinds.
class frmBuildInterpretation : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildInterpretation(QWidget* parent = nullptr);

    QLabel* lblHeader = nullptr;
    QLineEdit* txtExamID = nullptr;
    QLineEdit* txtExam = nullptr;
    QTableWidget* grdFormats = nullptr;
    QLineEdit* txtCode = nullptr;
    QPlainTextEdit* rtfInterpretation = nullptr;
    QCheckBox* chkStatus = nullptr;
    QCheckBox* chkMethod = nullptr;
    QCheckBox* chkNormalValue = nullptr;
    QCheckBox* chkComment = nullptr;
    QCheckBox* chkInterpretation = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearEntry();
    void NewInterpretationCode();
    bool SaveInterpretation();
    void ListInterpretations(const QString& searchText);
    void grdFormats_Click();  // a click or a key in the list
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdExit_Click();

private:
    QList<formats::InterpretationText> m_rows;  // the listed texts, each with its own flags
    bool m_adding = false;
    QString m_proposedCode;
};

} // namespace lab
