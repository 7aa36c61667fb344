#pragma once

#include "charging/common/chargeentry.h"
#include "charging/posting/wardposting.h"
#include "charging/ward/requestline.h"

#include <QDateTime>
#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace lab {
namespace ui { class EntryGrid; }
namespace suite { class IPatientSearch; }

// "Blood Bank Communication": one patient's pending blood-bank requests, the
// quantity the blood bank issues for each (it must be the one requested),
// Delay, Revoke, and Save and Print, which charges the issued lines through
// the one charge posting and prints the request form. Closing before a save
// asks first.
class frmCommBBK : public QDialog {
    Q_OBJECT
public:
    explicit frmCommBBK(QWidget* parent = nullptr);
    ~frmCommBBK() override;

    // Set by the opener.
    QString PatientType;
    QString DoctorID;
    QString IdNum;
    QString RequestingNurse;
    int Dialysis = 0;
    int Transplant = 0;
    QString RequestingNurseId;
    QString StationID;

    // The lines of this opening, by grid row, in the charge-entry model:
    // the issued quantity is each line's quantity, the total the model's.
    charging::ChargeEntry Entry{charging::EntryPreset::of(charging::ChargingWindow::BloodBank)};
    QList<ward::RequestLine>& lines = Entry.lines;
    bool InPatient = false;
    bool Saved = false;
    bool loaded = false;
    QString RefNum;
    QString RoomClassID;  // the admission's rate class, for the readers' fees
    QDateTime BirthDate;
    QDateTime AdmDate;
    QString CivilStatus;

    QLabel *lblHospNum = nullptr, *lblAdmNum = nullptr, *lblPatientName = nullptr, *lblAge = nullptr, *lblSex = nullptr, *lblRoom = nullptr,
           *lblRoomClass = nullptr, *lblStation = nullptr, *lblDoctor = nullptr, *lblAccount = nullptr, *lblBatchTotal = nullptr,
           *lblRequestNum = nullptr, *lblTransDate = nullptr, *lblRequestedBy = nullptr;
    QComboBox* cboDialysis = nullptr;
    QComboBox* cboTransplant = nullptr;
    ui::EntryGrid* grdInput = nullptr;
    QPushButton* cmdDelay = nullptr;
    QPushButton* cmdRevoke = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdPrint = nullptr;

    void Form_Load();
    void LoadPatientHeader();
    void LoadBloodBankRequests();
    void InitRequestGrid();
    void cmdDelay_Click();
    void cmdRevoke_Click();
    // Save and Print.
    void cmdPrint_Click();
    void grdInput_KeyPressed(int& key);
    void grdInput_CellEdited();
    // The header of the request form printed after a save.
    posting::WardRequestForm requestForm(const QString& requestType, const QString& sectionId) const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FillPrintTables(const QStringList& requestNums);
    void PrintRequestForm(const QString& requestType, const QString& sectionId);
    void showAmount(int row);
    std::shared_ptr<suite::IPatientSearch> m_patientLookup;
    bool m_loadStarted = false;
};

} // namespace lab
