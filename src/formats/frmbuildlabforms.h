#pragma once

#include "formats/formatlayouts.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace lab::ui {
class ReferenceValueGrid;
}

namespace lab {

// The result-format editor. Tab 0 keeps the catalogue of formats (off until
// F10 opens it); tab 1 gives one exam at a time its format and reference
// values, its threshold, and shows a sample print-out of the format.
class frmBuildLabForms : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildLabForms(QWidget* parent = nullptr);
    ~frmBuildLabForms() override;

    QLabel* lblHeader = nullptr;
    QTabWidget* tabForms = nullptr;
    QPushButton* cmdExit = nullptr;

    // Tab 0: the catalogue.
    QTableWidget* grdFormats = nullptr;
    QGroupBox* fraFormat = nullptr;
    QLineEdit* txtFormatID = nullptr;
    QLineEdit* txtFormat = nullptr;
    QComboBox* cboForm[2] = {nullptr, nullptr};
    QCheckBox* chkActive = nullptr;
    QPushButton* cmdAddFormat = nullptr;
    QPushButton* cmdEditFormat = nullptr;
    QPushButton* cmdSaveFormat = nullptr;
    QPushButton* cmdCancelFormat = nullptr;

    // Tab 1: an exam's format.
    QLineEdit* txtExamID = nullptr;
    QLineEdit* txtExam = nullptr;
    QLineEdit* txtFormCode = nullptr;
    QLineEdit* txtDescription = nullptr;
    QLineEdit* txtFormType = nullptr;
    QLineEdit* txtValuetype = nullptr;
    ui::ReferenceValueGrid* grdEntry = nullptr;
    QGroupBox* fraSpecificFormat = nullptr;
    QPlainTextEdit* rtfEntryA = nullptr;
    QPlainTextEdit* rtfEntryB = nullptr;
    QGroupBox* fraWithCutOff = nullptr;
    QLineEdit* txtPatientValue = nullptr;
    QPlainTextEdit* txtCutOffValue = nullptr;
    QGroupBox* fmeThreshold = nullptr;
    QPlainTextEdit* txtValue = nullptr;
    QComboBox* cboTValue = nullptr;
    QGroupBox* fmeMyCode = nullptr;
    QRadioButton* optWhole = nullptr;
    QRadioButton* optHalf = nullptr;
    QPlainTextEdit* txtMyFormatCodes = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdShowFormat = nullptr;

    // Tab 0.
    void grdFormats_Click();
    void cmdAddFormat_Click();
    void cmdEditFormat_Click();
    void cmdSaveFormat_Click();
    void cmdCancelFormat_Click();
    void txtFormat_KeyPress(const QString& textBeforeKey);
    // The empty-description check when the box is left; answers false when
    // it refused (the focus goes back to the box).
    bool txtFormat_LostFocus(QWidget* next);
    void ListFormFormats(bool searching, const QString& text);
    void NewFormatCode();
    void SetFormatEditMode(bool on);
    bool catalogueTabOn() const;
    void toggleCatalogueTab();

    // Tab 1.
    void txtExamID_Enter();
    void txtFormCode_Enter();
    void PickFormatByCode();
    void ApplyFormatLayout(const QString& formatCode);
    void SetupReferenceGrid();
    QString CollectFormatFields();
    void ShowFormatFrames(bool twoColumn, bool grid, bool cutOff);
    void HideFormatPanels();
    void LoadCutOffChoices();
    void LoadThresholdValue();
    void LoadCodedFormat();
    void cmdSave_Click();
    void cmdCancel_Click();
    void ShowSampleFormat();
    void cmdExit_Click();

    const formats::FormatFields& formatFields() const { return m_fields; }
    int currentLayout() const { return m_layout; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildCatalogueTab(QWidget* tab);
    void buildAssignmentTab(QWidget* tab);
    void FillFormatCodeLists();
    void txtExamID_Change();

    formats::FormatFields m_fields;
    int m_layout = 0;
    bool m_adding = false;
    bool m_editing = false;
    bool m_loadingTab0 = false;
    QString m_pickedFormat;  // the number of the format picked for the open exam
};

} // namespace lab
