#pragma once

#include "platform/ui/leavecheck.h"
#include "platform/ui/prompt.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace lab {

// The master file of the medical technologists: lists, adds, edits and
// deactivates them, searches the list by name and keeps each one's scanned
// signature picture in the table.
class frmBuildMedTech : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildMedTech(QWidget* parent = nullptr);

    QLineEdit* txtSearch = nullptr;
    QTableWidget* grdMedtech = nullptr;
    QGroupBox* fraFormat = nullptr;
    QLineEdit* txtMedID = nullptr;
    QLineEdit* txtInitial = nullptr;
    QLineEdit* txtLastName = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtMiddleName = nullptr;
    QLineEdit* txtLicenseNum = nullptr;
    QComboBox* cmbLabSections = nullptr;
    QPushButton* cmdGetSignature = nullptr;
    QScrollArea* picViewport = nullptr;
    QLabel* imgPhoto = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

    ui::Answer PopMessage(const QString& prompt, ui::Buttons buttons, ui::Icon icon, const QString& title);

    void Form_Load();
    void LoadMedTechList();
    void SearchMedTechList(const QString& searchText);
    void grdMedtech_Click();
    void grdMedtech_DblClick();
    void txtMedID_Enter();
    // Answers whether the initials may be saved (also enables or disables Save).
    bool txtInitial_Validate();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdExit_Click();
    void cmdGetSignature_Click();

    QString mode() const { return m_mode; }
    QString chosenSectionCode() const;
    bool signatureChosen() const { return !m_signatureFile.isEmpty(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Why the initials may not stand (another technologist's), or nothing;
    // enables or disables Save by the answer.
    std::optional<ui::Refusal> initialsRefusal();
    void loadRow(bool fromClick);
    void ShowSignatureFile();
    void clearBoxes();

    QString m_mode;
    QString m_signatureFile;   // the picture chosen for the technologist being added or edited
    QString m_loadedCode;      // the technologist whose row was loaded last
    QStringList m_sectionCodes;
    bool m_searching = false;
};

} // namespace lab
