#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// The master file of the laboratory's sections: lists them and adds or
// changes one at a time (code, name, head, pathologist, verifier signature
// and active flags).
class frmBuildLabSection : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildLabSection(QWidget* parent = nullptr);

    QLabel* lblHeader = nullptr;
    QTableWidget* grdFormats = nullptr;
    QGroupBox* fraFormat = nullptr;
    QComboBox* cboSectionCode = nullptr;
    QLineEdit* txtSectionName = nullptr;
    QLineEdit* txtSectionHead = nullptr;
    QLineEdit* txtPathologistId = nullptr;
    QPushButton* cmdPathologist = nullptr;
    QLineEdit* txtPathologist = nullptr;
    QCheckBox* chkVerifier = nullptr;
    QCheckBox* chkActive = nullptr;
    QPushButton* cmdAddFormat = nullptr;
    QPushButton* cmdEditFormat = nullptr;
    QPushButton* cmdSaveFormat = nullptr;
    QPushButton* cmdCancelFormat = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Load();
    void Form_Activate();
    void grdFormats_Click();
    void cmdAddFormat_Click();
    void cmdEditFormat_Click();
    void cmdCancelFormat_Click();
    void cmdPathologist_Click();
    void cmdSaveFormat_Click();

    bool editing() const { return m_editing; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FillSectionCodes();
    void ListSections();
    void SetEditMode(bool on);
    void ClearSectionFields();

    bool m_adding = false;
    bool m_editing = false;
    QString m_originalCode;  // the code of the row being edited
};

} // namespace lab
