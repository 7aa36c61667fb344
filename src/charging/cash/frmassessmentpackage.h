#pragma once

#include "charging/cash/packageassessment.h"
#include "charging/cash/packageexpansion.h"
#include "suite/components.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace lab {

// "Package Deal Assessment Entry": one executive package for one patient
// (walk-in, OPD/regular or confined), priced by the patient's room class and
// saved as one numbered assessment for the cashier, optionally with its
// slip. Nothing in the program opens it yet.
class frmAssessmentPackage : public QDialog {
    Q_OBJECT
public:
    explicit frmAssessmentPackage(QWidget* parent = nullptr);
    ~frmAssessmentPackage() override;

    QRadioButton* optPatientType[3] = {};
    QLineEdit* txtLName = nullptr;
    QLineEdit* txtHospNum = nullptr;
    QLineEdit* txtIdNumber = nullptr;
    QLineEdit* txtSex = nullptr;
    QLineEdit* txtAge = nullptr;
    QLineEdit* txtStatus = nullptr;
    QLineEdit* txtRoomClassId = nullptr;
    QLineEdit* txtDoctorID = nullptr;
    QPushButton* cmdBrowseDoctor = nullptr;
    QLineEdit* txtDoctor = nullptr;
    QComboBox* cboTransplant = nullptr;
    QComboBox* cboDialysis = nullptr;
    QComboBox* cboStat = nullptr;
    QLineEdit* txtPackageCode = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLineEdit* txtPackageName = nullptr;
    QCheckBox* chkService = nullptr;
    QTableWidget* grdInput = nullptr;
    QLabel* lblRequestEntry[6] = {};
    QPushButton* cmdRequestEntry[4] = {};
    QPushButton* cmdCancel = nullptr;
    QLabel* lblToday = nullptr;

    // The number of the last save ("" before the first).
    const QString& AssessmentNumber() const { return m_number; }
    bool SkipExitPrompt = false;

    void Initialize_TableInput();
    void LoadPatient();   // Enter in the name box
    void LoadDoctor();    // Enter in the doctor code box
    void cmdBrowseDoctor_Click();
    void EnterPackage();  // Enter in the package code box
    void cmdRequestEntry_Click(int index);
    void ClearEntry();
    // True when the save committed.
    bool SaveAssessment();
    void PrintSlip();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void EnableEntry();
    void LoadPackage(const cash::PackageExpansion& expansion);
    void showMembers();
    void enablePatientControls();
    cash::PackageAssessment entry() const;

    std::shared_ptr<suite::IPatientSearch> m_search;
    QString m_number;
    QList<cash::PackageMember> m_members;
    Money m_gross, m_discount, m_net;
    QString m_discountType;
};

} // namespace lab
