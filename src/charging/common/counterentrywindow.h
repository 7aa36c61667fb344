#pragma once

// What the two counter request-entry windows share: the heading, the patient
// header's common controls, the exam table on the EntryGrid, the specimen
// list, the markup frame, the research-study frame, the batch total and the
// commands; the window state; clearing and opening the entry; closing with
// the exit question. frmInpatientRequestEntry and frmOutpatientRequestEntry
// add their own header controls and look-ups.

#include "charging/common/chargeentry.h"
#include "charging/common/counterposting.h"
#include "charging/common/entrylookup.h"
#include "charging/common/entrysetup.h"
#include "charging/markups/markupengine.h"
#include "charging/pricing/exampricing.h"
#include "charging/common/chargeslipsetup.h"
#include "platform/core/money.h"

#include <QDialog>
#include <QPointer>
#include <QList>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace lab::ui {
class EntryGrid;
}
namespace lab::markups {
class MarkupControls;
}

namespace lab {

class CounterEntryWindow : public QDialog {
    Q_OBJECT
public:
    // Opens another window of the program by its menu name ("frmCdfViewing");
    // the main window's openers install it. Without one the user is told the
    // window is not available.
    static void setWindowOpener(std::function<void(const QString& name)> opener);
    ~CounterEntryWindow() override;

    QLabel* lblHeader_0 = nullptr;
    QLabel* lblToday = nullptr;
    QLineEdit* txtDoctorID = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QComboBox* cboTransplant = nullptr;
    QComboBox* cboDialysis = nullptr;
    QLineEdit* txtAccountName = nullptr;
    QLineEdit* txtPhilhealth = nullptr;
    QLabel* lblPackage = nullptr;
    QLineEdit* txtRemarks = nullptr;
    QGroupBox* fraTable = nullptr;
    ui::EntryGrid* grdInput = nullptr;
    QLabel* lblHelp = nullptr;
    QLabel* lblBatchTotal = nullptr;
    QLabel* lblTotalRequests = nullptr;
    QGroupBox* fraSpecimen = nullptr;
    QTreeWidget* lvwSpecimen = nullptr;
    QGroupBox* fraStudy = nullptr;
    QLineEdit* txtStudyId = nullptr;
    QLineEdit* txtStudyName = nullptr;
    QPushButton* cmdBrowseStudy = nullptr;
    markups::MarkupControls* markup = nullptr;
    QGroupBox* fraMarkups = nullptr;
    QCheckBox* chkHoliday = nullptr;
    QCheckBox* chkStat = nullptr;
    QCheckBox* chkERPatient = nullptr;
    QPushButton* cmdMarkUpOption = nullptr;
    QPushButton* cmdSaveNext = nullptr;
    QPushButton* cmdSaveExit = nullptr;
    QPushButton* cmdSavePrint = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdCDF = nullptr;

    // --- window state ---------------------------------------------------
    ChargeSlipSetup Setup;   // the set-up read at load (series on, next number)
    QString ChargeSlipNo;    // the user's next series number, when the series is on
    QString ChargeSlipSetupText() const { return Setup.text; }
    bool Posted = false;
    // Closing does not ask the exit question: set by a completed posting and
    // by a declined package question, cleared by every accepted patient.
    bool SkipExitPrompt = false;
    // Line entry (the exam table's handlers).
    bool ReturnToCode = false;
    bool ExamAccepted = false;
    bool SurchargeFlag = false;
    QString CurrentExamCode;
    int MaxQuantity = 0;
    // The lines of the exam table (row r shows line r - 1; the row after
    // them is the entry row). The model prices, totals and posts them; the
    // grid only shows them.
    charging::ChargeEntry Entry;
    // The patient values of the last accepted look-up.
    const entry::PatientHeader& Patient() const { return m_patient; }

    // Values stored by callers; nothing reads them.
    void setGetSpecimen(const QString& v) { m_getSpecimen = v; }
    void setGetSpecimenID(const QString& v) { m_getSpecimenId = v; }
    void setCancelled(bool v) { m_cancelled = v; }
    void setWithDonor(bool v) { m_withDonor = v; }
    void setDiscounted(Money v) { m_discounted = v; }
    void setDonorName(const QString& v) { m_donorName = v; }
    bool WithDonor() const { return m_withDonor; }

    charging::ChargingWindow counter() const { return m_counter; }

    // --- procedures -----------------------------------------------------
    // The load: the set-up and series check, the lists, the exam table, the
    // markups. Every opening runs it once before the window shows.
    virtual void Form_Load() = 0;
    void Initialize_TableInput();
    virtual void EnableEntry() = 0;
    virtual void ClearEntry() = 0;
    // Writes the lines' cells and the total from the model.
    void showLines();

    void cmdCancel_Click();
    void cmdExit_Click() { reject(); }
    void cmdCDF_Click();
    void cmdSaveNext_Click() { SaveAndNext(); }
    void cmdSaveExit_Click() { SaveAndExit(); }
    void cmdSavePrint_Click() { SaveAndPrint(); }

    // --- saving ---------------------------------------------------------
    // The three save commands: the charging clearance, the lines check, the
    // research-study question, the exam-code check, the posting; then the
    // next patient, closing, or the print-outs and closing. A refused or
    // failed save leaves the window open with its lines and its save
    // buttons enabled; nothing is printed or closed before the commit.
    void SaveAndNext();
    void SaveAndExit();
    void SaveAndPrint();
    // Whether the table holds a line.
    bool HasEntries() const;
    // True when no research-study account is set or the user confirms it.
    bool ConfirmResearchStudy();
    // False (after telling the user, the cursor on the line) when a line's
    // code is not a number.
    bool ValidateExamCodes();
    // Numbers and posts the lines; true when committed. Sets ChargeSlipNo,
    // CurrentSection, Posted and SkipExitPrompt.
    virtual bool PostRequests();
    virtual void PrintChargeSlip();
    void PrintRequestForm(const QString& surchargeText, const QString& sectionCode, const QString& chargeSlipNo);
    // The section of the last line the posting wrote (a profile's: its last
    // member's), handed to the request form.
    QString CurrentSection;
    // The lines to post: the model's, up to the first without a code.
    QList<posting::PostingLine> linesToPost() const { return Entry.postingLines(); }
    void cboDialysis_Enter() { EnableEntry(); }
    void cboTransplant_Enter();
    void txtStudyId_KeyDown(int keyCode);
    void SearchStudyAccount(const QString& unused = QString());

    // --- the exam table's events ----------------------------------------
    // The cursor stays on Code until an exam is accepted and never rests
    // on the columns that only show values.
    void grdInput_CellChanged();
    void grdInput_SearchRequested() { AddExam(QString()); }
    // A Type change re-prices its line; every edit refreshes the total.
    void grdInput_CellEdited();
    // Enter on Code adds the exam, on Type re-prices and offers the
    // specimens, on Specimen offers them, on Qty checks the quantity, on
    // Item Price (where the exam allows) takes the typed price.
    void grdInput_KeyPressed(int& key);
    // Picks, checks and prices the exam for the current line (the one
    // pricing of an added exam, with this window's options).
    void AddExam(const QString& code);
    // Makes a priced exam the row's line (a new line on the entry row);
    // answers the line's index.
    int placeLine(int row, const pricing::AddedExam& priced);
    // Re-prices the current line for its Type, from its own exam and its
    // own surcharge outcome.
    void SetRowType();
    // The specimens allowed for the exam: one is written at once, several
    // are offered in the list, none gives "0"/"None".
    void LoadSpecimens(const QString& examCode, const QString& specimenText);
    // A key in the specimen list closes it; Enter takes the selected one.
    void lvwSpecimen_KeyPress(int key);
    // The reader of the current line from a typed code or name (the
    // pathologist picker first when the line's exam asks for one), and the
    // fee: in-patient quantity x the exam's fee for the patient, out-patient
    // the exam's ProfFeeA.
    void SearchReader(const QString& readerText, const QString& examCode);
    // The quantity rule of Enter on Qty; false when the quantity was refused
    // (it is then 1).
    bool CheckQuantity();
    // "Y" when the grid's surcharge time (holiday, Sunday, hours) holds; the
    // request form prints it.
    QString SurchargeFlagText() const { return SurchargeFlag ? QStringLiteral("Y") : QStringLiteral("N"); }
    QString CurrentPathoSelection;  // of the current line's exam

    // Kept though nothing calls them.
    static int DigitsOnlyKey(int keyCode);
    bool CheckPatientLoaded();
    QString GetDefaultPathologist();

protected:
    // counter: CounterInpatient or CounterOutpatient; preset: the model's
    // rules, the counter's own unless a window passes another (the backlog).
    CounterEntryWindow(charging::ChargingWindow counter, QWidget* parent, std::optional<charging::ChargingWindow> preset = std::nullopt);
    // The line of a grid row, -1 for the entry row and beyond.
    int lineOf(int row) const { return row >= 1 && row <= Entry.lines.size() ? row - 1 : -1; }
    // Shows the model's operator messages of its last recompute.
    void showRecomputeMessages();

    // The caption label beside a header value.
    QLabel* caption(const QString& text);
    QLabel* valueLabel(const QString& objectName);
    QLineEdit* lineBox(const char* objectName);
    QPushButton* button(const char* objectName, const QString& caption);
    // The header's doctor row (row 3: code, search button, name box, then
    // the status lists from column `listsFrom`) and its remarks row (row 4).
    void addDoctorAndRemarks(QGridLayout* header, QPushButton* doctorButton, QLineEdit* doctorName, int listsFrom);
    // The doctor's code changed: the name box is emptied (the name belonged
    // to the code before); "0" (a doctor not on the list) opens it for
    // typing, any other code closes it until a look-up fills it.
    void doctorCodeChanged(QLineEdit* doctorName);
    // False (after telling the user) when a doctor code is typed that no
    // look-up has found: a save never stores a code with another's name.
    bool doctorFound();
    // False, said, while a line holds a typed reader that no look-up found.
    bool readersFound();
    // False (after telling the user) when the doctor's name box is empty.
    bool doctorNameFilled(QLineEdit* doctorName);
    // Lays the window out around the header grid the subclass filled.
    void finishLayout(QGridLayout* header);
    // Runs a patient look-up with the header closed. An accepted patient
    // becomes the window's patient (and arms the exit question again); a
    // refusal or a database error is shown and answers no value.
    std::optional<entry::PatientHeader> runLookup(const std::function<entry::LookupOutcome()>& lookUp);
    // The Enter path after an accepted patient: the registration's patient
    // information and its package; a patient under a package deal is
    // charged only when the user says so. False when the user declined:
    // the window has closed without its exit question.
    bool confirmPackage(const QString& idNum);
    // What a window reads besides, once the patient information is loaded.
    virtual void patientInfoLoaded(const QString& idNum) { (void)idNum; }
    // The load's common steps: the set-up with the series check, the heading.
    void loadSetup();
    void loadMarkups();
    void fillLists();
    // A database error of a look-up or a command, shown with its description.
    void showError(const QString& description);
    // The name label the subclass shows the patient in.
    virtual QString patientNameCaption() const = 0;
    // Closing: the exit question unless SkipExitPrompt is set.
    void reject() override;
    virtual void releaseOnExit();
    virtual void afterExitQuestion() {}
    // Whether closing now asks the exit question: by default while exams
    // are entered and not saved.
    virtual bool asksOnClosing() const { return !SkipExitPrompt && !Entry.lines.isEmpty(); }
    bool eventFilter(QObject* o, QEvent* e) override;

    entry::PatientHeader m_patient;
    QLineEdit* m_doctorName = nullptr;  // the doctor row's name box

    // Disables the header's controls and shows the busy pointer while a
    // look-up runs, so that nothing typed meanwhile is processed.
    class LookupBusy {
    public:
        explicit LookupBusy(CounterEntryWindow* w);
        ~LookupBusy();

    private:
        QPointer<QWidget> m_window, m_focus, m_movedTo;
        QList<QWidget*> m_disabled;
    };
    // The header controls that a running look-up disables.
    virtual QList<QWidget*> headerControls() const = 0;
    // The patient and doctor of the posting, and of the request form.
    virtual posting::PostingHeader postingHeader() const = 0;
    // What both windows send alike: the doctor's code, the two lists, the
    // remarks, the research-study account.
    posting::PostingHeader commonPostingHeader() const;
    virtual entry::CounterRequestForm requestFormHeader() const = 0;
    virtual bool forwardToService() const { return false; }
    // The window's options of the one pricing of an added exam.
    virtual pricing::AddOptions addOptions() const = 0;
    // The rate class whose fee a reader brings (the backlog's reader-fee
    // rule); empty for the counters.
    virtual QString readerRateClass() const { return {}; }
    // Whether a save asks the set-up's charging clearance.
    virtual bool usesChargingClearance() const { return true; }
    // Save/Print after the commit: the print-outs; true closes the window.
    virtual bool printAfterSave();

private:
    enum class SaveCommand { Next, Exit, Print };
    void runSave(SaveCommand command);
    // The Charging Clearance when the set-up asks for it; false (after
    // "Access denied!") when refused. Sets the charging employee.
    bool chargingClearance();
    void setSaveButtons(bool enabled);
    // Recomputes the amounts and the one total, and writes them.
    void recompute();
    // Writes the lines' amounts and the total.
    void showAmounts();
    // A line's Type changed: re-priced by its exam's markup when the markup
    // options carry no STAT rate, else marked up by the engine.
    void typeChanged();
    // A price typed on a line whose exam lets it be edited: a number of at
    // least 0 (rounded to the cent), else "Invalid price value!" and the
    // previous price stays.
    void itemPriceTyped(int row);
    // The columns the line's own exam lets the user edit: Qty, Item Price,
    // Reader Name and Fee, set whenever the cursor comes to a line.
    void applyLineLocks(int row);
    QString m_chargingEmployee;
    charging::ChargingWindow m_counter;
    QString m_getSpecimen, m_getSpecimenId, m_donorName;
    bool m_cancelled = false;
    bool m_withDonor = false;
    Money m_discounted;
};

} // namespace lab
