#pragma once

#include "catalogue/examproperties.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lab {

// The exam master editor: find an exam by its code, unlock its properties,
// change and save them; or, after an administrator check, add a new exam
// under the next free code.
class frmBuildLabExams : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildLabExams(QWidget* parent = nullptr);

    QLineEdit* txtExamID = nullptr;
    QLineEdit* txtExam = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;
    QGroupBox* fraProperties = nullptr;
    QLineEdit* txtExamName = nullptr;
    QLineEdit* txtShortName = nullptr;
    QLineEdit* txtSectionId = nullptr;
    QLineEdit* txtSectionName = nullptr;
    QLabel* lblDivision = nullptr;
    QLineEdit* txtISO = nullptr;
    QComboBox* cboStat = nullptr;
    QComboBox* cboMedType = nullptr;
    QLineEdit* txtSupplementalID = nullptr;
    QLineEdit* txtSupplemental = nullptr;
    QLineEdit* txtResultName = nullptr;
    QLineEdit* txtMethod = nullptr;
    QRadioButton* optClass[3] = {};
    QRadioButton* optForm[4] = {};
    QLineEdit* txtRate[5] = {};     // txtRateA .. txtRateE
    QLineEdit* txtProfFee[5] = {};  // txtProfFeeA .. txtProfFeeE
    QLineEdit* txtMarkupPercentage = nullptr;
    QComboBox* cboLabGroup = nullptr;
    QGroupBox* fraMaxQty = nullptr;
    QLineEdit* txtMaxQty = nullptr;
    QCheckBox* chkIsProcedure = nullptr;
    QLineEdit* txtReaderId = nullptr;
    QPushButton* cmdSearchReader = nullptr;
    QLineEdit* txtReader = nullptr;
    QCheckBox* chkCommon = nullptr;
    QCheckBox* chkActive = nullptr;
    QCheckBox* chkFixRate = nullptr;
    QCheckBox* chkOpenQty = nullptr;
    QCheckBox* chkWithPF = nullptr;
    QCheckBox* chkOpenPF = nullptr;
    QCheckBox* chkConfidential = nullptr;
    QCheckBox* chkPFPatho = nullptr;
    QCheckBox* chkWithReagent = nullptr;
    QCheckBox* chkEditRequest = nullptr;
    // Never shown; loaded and saved like the others.
    QCheckBox* chkResultWholePage = nullptr;
    QCheckBox* chkHolidayMarkup = nullptr;
    QCheckBox* chkAutoMarkUp = nullptr;
    QCheckBox* chkDetail = nullptr;

    void InitExamLists();
    void DisplayExam(const QString& searchText);
    // Shows the stored exam of that code, with the name given beside the code.
    void ShowExam(const QString& code, const QString& name);
    bool SaveExamProperties();
    void ShowReader(const QString& readerCode);
    void PickSection();
    void PickSupplementalExam();
    // The Medicare type check made when the list is left; false after its message.
    bool cboMedType_Validate();

    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdAdd_Click();
    void cmdCancel_Click();
    void chkOpenQty_Click();

    // What the controls hold, as the save sends it.
    ExamProperties properties() const;

private:
    void showProperties(const ExamProperties& p);
    void clearOptions(QButtonGroup* group);

    QButtonGroup* m_classGroup = nullptr;
    QButtonGroup* m_formGroup = nullptr;
    QString m_loadedCode;   // the exam found and shown; empty when none
    bool m_adding = false;  // Add New Exam passed its check and awaits its save
};

} // namespace lab
