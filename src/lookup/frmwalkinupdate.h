#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
#include <QLineEdit>
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace lab {

// Corrects the file of a walk-in patient: find on tab 0, edit and save on
// tab 1. The sex on file stays unless the user picks one, and nothing is
// saved before a patient was loaded.
class frmWalkInUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmWalkInUpdate(QWidget* parent = nullptr);

    QTabWidget* ssWalkIn = nullptr;
    QComboBox* cmbSearchBy = nullptr;
    QLineEdit* txtSearch = nullptr;
    QTableWidget* grdTable = nullptr;
    QPushButton* cmdEdit = nullptr;
    QLineEdit* txtHospNum = nullptr;
    QLineEdit* txtLastName = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtMiddleName = nullptr;
    QDateEdit* dtpBirthDate = nullptr;
    QCheckBox* chkBirthDate = nullptr;  // the picker's tick: unticked means no birth date
    QLineEdit* txtAge = nullptr;
    QComboBox* cmbSex = nullptr;
    QComboBox* cmbCivil = nullptr;
    QLineEdit* txtAddress1 = nullptr;
    QLineEdit* txtAddress2 = nullptr;
    QLineEdit* txtAddress3 = nullptr;
    QLineEdit* txtZipCode = nullptr;
    QPushButton* cmdZipCode = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Load();
    void txtSearch_Enter();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdZipCode_Click() { zipLookup(QString()); }
    void txtZipCode_Enter() { zipLookup(txtZipCode->text()); }
    // The age from the birth date, when the picker holds one.
    void dtpBirthDate_LostFocus();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void reject() override { close(); }

private:
    void zipLookup(const QString& text);
    void clearEntry();
    QString m_loadedHospNum;  // empty while no patient is loaded
    QString m_loadedSex;
    bool m_sexPicked = false;
};

} // namespace lab
