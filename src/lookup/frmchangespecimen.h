#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// Corrects a charged slip: the specimen of single request lines and the
// requesting doctor of the whole slip, saved together.
class frmChangeSpecimen : public QDialog {
    Q_OBJECT
public:
    explicit frmChangeSpecimen(QWidget* parent = nullptr);

    QLineEdit* txtCSNum = nullptr;
    QLineEdit* txtPatientName = nullptr;
    QLineEdit* txtHospNum = nullptr;
    QLineEdit* txtAdmNum = nullptr;
    QLineEdit* txtAge = nullptr;
    QLineEdit* txtSex = nullptr;
    QLineEdit* txtRequestDate = nullptr;
    QLineEdit* txtDoctor = nullptr;
    QLineEdit* txtRoom = nullptr;
    QLineEdit* txtORNum = nullptr;
    QLineEdit* txtAccountNum = nullptr;
    QLineEdit* txtCStatus = nullptr;
    QLabel* lblLabel8 = nullptr;
    QCheckBox* chkService = nullptr;
    QLineEdit* txtDoctorID = nullptr;
    QPushButton* cmdDoctor = nullptr;
    QLineEdit* txtDoctorName = nullptr;
    QTableWidget* grdRequests = nullptr;
    QGroupBox* fraChange = nullptr;
    QLineEdit* txtSpecimenId = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLineEdit* txtSpecimen = nullptr;
    QPushButton* cmdChangeSpec = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

    void txtCSNum_Enter();
    bool LoadChargeSlip();
    void cmdEdit_Click();
    void cmdCancel_Click();
    void grdRequests_Click();
    void txtSpecimenId_Enter();     // also the "..." beside it
    void cmdChangeSpec_Click();
    void txtDoctorID_Enter();
    void cmdDoctor_Click();
    void cmdSave_Click();
    bool editState() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override { close(); }

private:
    void clearFields();
    void viewState();
    void doctorLookup(bool moveFocus);
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    QString m_loadedDoctorId;
    QString m_loadedDoctorName;
    bool m_doctorConfirmed = false;   // the doctor box holds a code a search confirmed, or "0"
    bool m_specimenConfirmed = false;  // the specimen box holds a code a search confirmed
    bool m_filling = false;
};

} // namespace lab
