#pragma once

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lab {

// The older walk-in entry: numbers the new walk-in patient itself from the
// walk-in counter and files it in one transaction.
class frmAddWalkIn : public QDialog {
    Q_OBJECT
public:
    explicit frmAddWalkIn(QWidget* parent = nullptr);

    QLineEdit* txtLastName = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtMiddleName = nullptr;
    QLineEdit* txtHouse = nullptr;
    QLineEdit* txtBarangay = nullptr;
    QLineEdit* txtTown = nullptr;
    QLineEdit* txtZipCode = nullptr;
    QPushButton* cmdTown = nullptr;
    QRadioButton* optSex[2] = {};     // 0 Male, 1 Female
    QDateEdit* mskBdate = nullptr;
    QCheckBox* chkBdate = nullptr;    // ticked: a birth date is given
    QRadioButton* optCivil[6] = {};   // 0 Child .. 5 Divorced
    QLineEdit* txtAge = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdIgnore = nullptr;
    QPushButton* cmdExit = nullptr;

    bool NewEntry() const { return m_newEntry; }
    QString PatOrNum;
    double PatAmount = 0;
    // The hospital number given by the last save.
    const QString& NewHospNum() const { return m_newHospNum; }

    void cmdSave_Click();
    void cmdIgnore_Click();
    void cmdExit_Click();
    void txtZipCode_Enter();
    void cmdTown_Click();
    void mskBdate_Enter();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override { close(); }

private:
    void addressLookup(const QString& text);
    void boxChanged(const QString& text);
    bool m_newEntry = false;
    bool m_saved = false;
    QString m_newHospNum;
};

} // namespace lab
