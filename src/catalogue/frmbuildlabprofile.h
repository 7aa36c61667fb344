/*
 * Declares the dialog that edits profiles in two separate parts: the header, switched by
 * SetHeaderEditMode, and the member grid, switched by setDetailEditing. A row clicked in
 * grdFormats drives RowSelection, which loads that profile's members into LabEntry. The Click
 * methods are what the constructor ties to the buttons.
 */
#pragma once

#include "platform/db/recordset.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace lab {

class ExamListGrid;

// Profiles and packages: which exams of the catalogue stand for an ordered
// group of member exams, each with its specimen.
class frmBuildLabProfile : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildLabProfile(QWidget* parent = nullptr);

    QGroupBox* fraProfileList = nullptr;
    QTableWidget* grdFormats = nullptr;
    QGroupBox* fraFormat = nullptr;
    QLineEdit* txtFormatID = nullptr;
    QLineEdit* txtFormat = nullptr;
    QPushButton* cmdSearchExam = nullptr;
    // Indexed 0 to 2 for the classes C, P and K.
    QRadioButton* optForm[3] = {};
    QCheckBox* chkActive = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEditProfile = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QGroupBox* fraDetail = nullptr;
    ExamListGrid* LabEntry = nullptr;
    QCheckBox* chkFixed = nullptr;
    QPushButton* cmdEdit2 = nullptr;
    QPushButton* cmdSave2 = nullptr;
    QPushButton* cmdCancel2 = nullptr;
    QPushButton* cmdDeleteExam = nullptr;
    QPushButton* cmdExtend = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdDelete2 = nullptr;
    QPushButton* cmdExit = nullptr;

    void SetHeaderEditMode(bool editing);
    void SetDetailColumns();
    void ListProfiles();
    void RowSelection();
    void LoadProfileExams(const QString& profileCode);
    void ShowFixedSpecimen();

    void cmdAdd_Click();
    void cmdEditProfile_Click();
    void cmdCancel_Click();
    void cmdSearchExam_Click();
    void cmdSave_Click();
    void cmdEdit2_Click();
    void cmdCancel2_Click();
    void cmdSave2_Click();
    void cmdDeleteExam_Click();
    void cmdExtend_Click();
    void LabEntry_KeyPressed(int key);

public slots:
    // While fraDetail is enabled the call is ignored and the form stays open.
    void reject() override;  // Escape closes the window, never deletes a member

private:
    void setDetailEditing(bool editing);
    // Falls back to row 0 when no row is current.
    QString listCell(int column) const;

    QButtonGroup* m_formGroup = nullptr;
    // Last non-empty answer of ListProfiles; RowSelection fills the header fields only when it has
    // rows.
    db::Recordset m_profiles;
};

} // namespace lab
