#pragma once

#include "charging/markups/markupengine.h"
#include "charging/common/chargeslipsetup.h"
#include "charging/ward/requestline.h"

#include <QDateTime>
#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace lab {
namespace ui { class EntryGrid; }
using ui::EntryGrid;
namespace suite { class IPatientSearch; }
namespace markups { class MarkupControls; }

// "Communication Request Entry": one patient's pending requests of one
// nursing station, loaded and priced into the request grid with the patient
// header, marked up by the markup engine. The pending list sets the patient
// and station and shows it; each opening starts from a fresh state.
class frmCommunication : public QDialog {
    Q_OBJECT
public:
    explicit frmCommunication(QWidget* parent = nullptr);
    ~frmCommunication() override;

    // Set by the opener.
    QString IdNum;
    QString DoctorID;
    QString PatientType;
    QString RequestingNurse;
    QString RequestDepartmentID;
    int Dialysis = 0;
    int Transplant = 0;
    bool WithDonor = false;
    double Discounted = 0;
    QString DonorName;
    QDateTime AdmDate;

    // The window's state of this opening. The lines (the station's, then
    // those added here) live in the charge-entry model, which prices and
    // totals them; the grids only show them.
    charging::ChargeEntry Entry{charging::EntryPreset::of(charging::ChargingWindow::Ward)};
    QList<ward::RequestLine>& lines = Entry.lines;
    bool EditGridActive = false;
    bool PostingDone = false;
    bool OffHours = false;
    bool IsInPatient = false;
    int RequestCount = 0;
    QString StationRequestNum;
    QString LastStatFlag;
    QString AccountNo;
    QDateTime PatientBirthDate;
    QString RefNum;
    QDateTime RequestDate;
    ChargeSlipSetup chargeSlipSetup;
    QString CivilStatus;
    QString AdmDiagnosis;  // read by the request form
    bool loaded = false;  // the load ran to its end

    // Header and controls.
    QLabel* lblHeader = nullptr;
    QLabel* lblPackage = nullptr;
    QLabel* lblisVIP[2] = {};
    QLabel* lblToday = nullptr;
    QLineEdit* txtRequestEntry[2] = {};
    QLabel* lblRequestEntry[9] = {};
    QComboBox* cboDialysis = nullptr;
    QComboBox* cboTransplant = nullptr;
    QLabel* lblBatchTotal = nullptr;
    QLineEdit* txtRemarks = nullptr;
    QGroupBox* fraTable = nullptr;
    EntryGrid* grdInput = nullptr;
    QGroupBox* fraNewTable = nullptr;
    EntryGrid* grdNewInput = nullptr;
    QGroupBox* fraSpecimen = nullptr;
    QTreeWidget* lvwSpecimen = nullptr;
    QGroupBox* fraHelp = nullptr;
    markups::MarkupControls* markupControls = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdPrintRequestForm = nullptr;
    QPushButton* cmdForPayment = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelay = nullptr;
    QPushButton* cmdRevoke = nullptr;
    QPushButton* cmdExit = nullptr;

    void Form_Load();
    void Initialize_TableInput();
    void LoadRequests();
    bool isVIP(const QString& idNum);
    void InitMarkUps();
    // Shows the lines in the request grid (cells from the line model).
    void showLines();

    // Charge & Print: clearance, package question, closed bill, the posting.
    // The window closes after a committed posting and stays open with its
    // lines after a refusal, a No or a failure.
    void cmdPrint_Click();
    // After a posting: the user's work rows of the charged lines, then the
    // charge slip and the request form.
    void FillPrintTables();
    void PrintChargeSlip();
    // Answers whether the form reached the viewer. afterPosting: the
    // station of the charged lines becomes RequestDepartmentID.
    bool PrintRequestForm(const QString& requestType, const QString& sectionId, const QString& reference, bool afterPosting);
    // Print Only: the request form of the station lines, no charging; the
    // lines printed are marked printed.
    void PrintRequestFormOnly();
    void cmdDelay_Click();
    void cmdExit_Click();
    void notAvailable();
    // F3 and Revoke: the revoke question, then RevokeRequests.
    void askRevoke();
    // The line under the cursor (one line: that line; at BORU every loaded
    // line) revoked at the station, then the lines loaded again. On the
    // editable grid the revoked line leaves the grid.
    void RevokeRequests();
    // For Cash Assessment: the lines become an unpaid assessment, whose
    // charge slip prints; the window closes. A failed send stays open.
    void cmdForPayment_Click();

    // ---- Completing and adding lines: the editable grid, the request
    // grid's events, specimens and readers (frmcommunication_edit.cpp). The
    // grid in use shows `lines`; after Add Exam that is the editable grid.
    QString CurrentExamCode;
    bool CodeRejected = false;
    bool CodeAccepted = false;
    int HelpPictureState = 0;
    QLabel* imgHelpFile_0 = nullptr;

    void Initialize_TableInput_CanEdit();
    void cmdAdd_Click();
    void grdNewInput_SearchRequested();
    void grdNewInput_CellChanged();
    void grdNewInput_CellEdited();
    void grdNewInput_KeyPressed(int& key);
    void AddExam(const QString& code);
    void AddExamByCode(const QString& code);
    void SetRowType();
    bool ValidateExamCodes();
    void grdInput_CellChanged();
    void grdInput_RowCommand();
    void grdInput_SearchRequested();
    void grdInput_CellEdited();
    void grdInput_KeyPressed(int& key);
    void grdInput_StateNotice();
    void fraTable_Click();
    void txtRequestEntry_KeyPress(int index, int& key);
    void txtRemarks_KeyPress(int& key);
    void ToggleHelpPicture();
    void LoadSpecimens(const QString& examCode, const QString& specimen, const QString& gridName);
    void lvwSpecimen_KeyPress(int key);
    void SearchReader(QString& readerText, const QString& examCode, const QString& gridName);
    QString GetDefaultPathologist();
    bool ListPendingRequests();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void loadHeader();
    void disableAfterFailedLoad();
    std::shared_ptr<suite::IPatientSearch> m_patientLookup;
    bool m_loadStarted = false;

    // Completing and adding lines.
    void wireEditing();
    void showEditedLines();
    void showLine(EntryGrid* g, int row);
    void applyRowLocks();
    void showBatchTotal();
    void typeChangeRule(EntryGrid* g);
    void quantityEntered();
    void itemPriceEntered();
    void feeEdited();
    ward::RequestLine* lineAt(EntryGrid* g, int row);
    ward::RequestLine* editedLine();  // the editable grid's cursor line
    EntryGrid* gridNamed(const QString& gridName) const;
    EntryGrid* m_specimenGrid = nullptr;
    int m_specimenRow = 0;
};

} // namespace lab
