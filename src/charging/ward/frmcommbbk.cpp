/*
 * Runs the window in which a patient's pending blood bank requests are issued, delayed, revoked or
 * charged. The first show loads the patient header and then the requests; the header must come
 * first because it supplies the room class used for the fees. The requests live in lines, a
 * reference to Entry.lines, and grid row r stands for lines[r - 1]. Text typed under Issued goes
 * to Entry.setIssued, and the total and the lines to post are taken from Entry. Saving checks the
 * quantities again, posts the charge, fills the print tables, prints the form and closes.
 */
#include "charging/ward/frmcommbbk.h"
#include "charging/posting/bloodbankposting.h"
#include "charging/posting/stationrevoke.h"
#include "charging/posting/wardposting.h"
#include "charging/common/chargeslipsetup.h"
#include "charging/pricing/linecompletion.h"
#include "charging/ward/patientheader.h"
#include "charging/ward/wardload.h"
#include "lookup/requestform.h"
#include "platform/core/text.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/chargingclearance.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"
#include "suite/components.h"
#include "suite/factory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab {

namespace {

// These are grid positions, and InitRequestGrid also uses them as bare numbers in its widths,
// locks and hidden columns. Moving a column means changing those lists too. Column 12 has no name
// here but exists in the grid.
enum Col { ColDelay = 0, ColCode = 1, ColExam = 2, ColType = 3, ColSpecimenId = 4, ColSpecimen = 5, ColRequested = 6, ColIssued = 7,
           ColItemPrice = 8, ColPrice = 9, ColAmount = 10, ColRemarks = 11, ColSection = 13 };

QString L(const char* s) { return QString::fromLatin1(s); }

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(80);
    return l;
}

} // namespace

// Only builds and connects the widgets. The opener sets the public fields after construction, so
// nothing that depends on them may be read here; that waits for showEvent.
frmCommBBK::frmCommBBK(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmCommBBK"));
    setWindowTitle(L("Blood Bank Communication"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(L("Blood Bank Communication Request Entry"), this);
    header->setObjectName(L("lblHeader"));
    QFont big = header->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    header->setFont(big);
    layout->addWidget(header);

    lblHospNum = valueLabel(this, "lblHospNum");
    lblAdmNum = valueLabel(this, "lblAdmNum");
    lblPatientName = valueLabel(this, "lblPatientName");
    lblAge = valueLabel(this, "lblAge");
    lblSex = valueLabel(this, "lblSex");
    lblRoom = valueLabel(this, "lblRoom");
    lblRoomClass = valueLabel(this, "lblRoomClass");
    lblStation = valueLabel(this, "lblStation");
    lblDoctor = valueLabel(this, "lblDoctor");
    lblAccount = valueLabel(this, "lblAccount");
    lblRequestNum = valueLabel(this, "lblRequestNum");
    lblTransDate = valueLabel(this, "lblTransDate");
    lblRequestedBy = valueLabel(this, "lblRequestedBy");
    cboDialysis = new QComboBox(this);
    cboDialysis->setObjectName(L("cboDialysis"));
    cboDialysis->addItems({L("None"), L("Pre-Dialysis"), L("Post-Dialysis")});
    cboTransplant = new QComboBox(this);
    cboTransplant->setObjectName(L("cboTransplant"));
    cboTransplant->addItems({L("Non-Transplant"), L("Transplant")});
    // The two boxes show what the station sent and what is charged; the
    // blood bank does not change them, so no key can either.
    for (QComboBox* b : {cboDialysis, cboTransplant})
        b->setEnabled(false);
    const QList<QPair<QString, QWidget*>> fields{
        {L("Hosp. No."), lblHospNum}, {L("Adm. No."), lblAdmNum},         {L("Name"), lblPatientName},   {L("Age"), lblAge},
        {L("Sex"), lblSex},           {L("Room"), lblRoom},               {L("Room Class"), lblRoomClass}, {L("Station"), lblStation},
        {L("Doctor"), lblDoctor},     {L("Account"), lblAccount},         {L("Dialysis"), cboDialysis},  {L("Transplant"), cboTransplant},
        {L("Lab No."), lblRequestNum}, {L("Request Date"), lblTransDate}, {L("Requested By"), lblRequestedBy}};
    auto* grid = new QGridLayout;
    // Four fields share a row, each taking a caption column and a value column. Field 5 (Room)
    // lands in row 1 with its caption in column 2 and its value in column 3; only the value
    // columns stretch.
    for (int i = 0; i < fields.size(); ++i) {
        auto* caption = new QLabel(fields.at(i).first, this);
        grid->addWidget(caption, i / 4, (i % 4) * 2);
        grid->addWidget(fields.at(i).second, i / 4, (i % 4) * 2 + 1);
        grid->setColumnStretch((i % 4) * 2 + 1, 1);
    }
    layout->addLayout(grid);

    grdInput = new ui::EntryGrid(this);
    grdInput->setObjectName(L("grdInput"));
    layout->addWidget(grdInput, 1);
    connect(grdInput, &ui::EntryGrid::KeyPressed, this, &frmCommBBK::grdInput_KeyPressed);
    connect(grdInput, &ui::EntryGrid::CellEdited, this, &frmCommBBK::grdInput_CellEdited);
    connect(grdInput, &ui::EntryGrid::CellChanged, this, [this] {
        const int c = grdInput->CurrentColumn();
        // The cursor may rest only on Delay or Issued; from another column it is sent to Issued.
        // Issued itself passes this test, so the move made here cannot set off a further one.
        if (c != ColDelay && c != ColIssued)
            grdInput->setCurrentColumn(ColIssued);
    });

    auto* bottom = new QHBoxLayout;
    auto* lblTotal = new QLabel(L("Total Charges"), this);
    lblBatchTotal = new QLabel(L("0.00"), this);
    lblBatchTotal->setObjectName(L("lblBatchTotal"));
    QFont bold = lblBatchTotal->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lblBatchTotal->setFont(bold);
    lblBatchTotal->setMinimumWidth(160);
    bottom->addWidget(lblTotal);
    bottom->addWidget(lblBatchTotal);
    bottom->addStretch(1);
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        // In a QDialog, Enter presses an auto-default button. Enter confirms a quantity in this
        // window, so no button may claim it.
        b->setAutoDefault(false);
        bottom->addWidget(b);
        return b;
    };
    cmdPrint = button("cmdPrint", "Save and &Print");
    cmdDelay = button("cmdDelay", "&Delay");
    cmdRevoke = button("cmdRevoke", "&Revoke");
    cmdExit = button("cmdExit", "E&xit");
    layout->addLayout(bottom);
    connect(cmdPrint, &QPushButton::clicked, this, &frmCommBBK::cmdPrint_Click);
    connect(cmdDelay, &QPushButton::clicked, this, &frmCommBBK::cmdDelay_Click);
    connect(cmdRevoke, &QPushButton::clicked, this, &frmCommBBK::cmdRevoke_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    resize(1150, 620);
}

frmCommBBK::~frmCommBBK() = default;

// A dialog can get more than one show event, so m_loadStarted lets only the first one load. IdNum,
// DoctorID, PatientType and the other opener fields must be set before the window is shown.
void frmCommBBK::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_loadStarted)
        Form_Load();
}

void frmCommBBK::Form_Load()
{
    // Set before the work rather than after it, so a load that fails is not started again by a
    // later show event.
    m_loadStarted = true;
    try {
        m_patientLookup = suite::ComponentFactory::create<suite::IPatientSearch>(suite::kPatientSearchClass);
        if (m_patientLookup)
            m_patientLookup->InitConnection(modMain().Connection, modMain().MtsServerName);
        EmbossHeader(this);
        LoadPatientHeader();
        LoadBloodBankRequests();
        // Reached only when every step above succeeded. Revoke and Save return at once while this
        // is false, and the handlers below also disable their buttons; Exit stays enabled so the
        // window can still be closed.
        loaded = true;
    } catch (const db::DbError& e) {
        for (QPushButton* b : {cmdPrint, cmdDelay, cmdRevoke})
            b->setEnabled(false);
        ui::message(e.description(), QString(), ui::Icon::Critical, this);
    } catch (const suite::ComponentError& e) {
        for (QPushButton* b : {cmdPrint, cmdDelay, cmdRevoke})
            b->setEnabled(false);
        ui::message(e.message(), QString(), ui::Icon::Critical, this);
    }
}

void frmCommBBK::LoadPatientHeader()
{
    Saved = false;
    // Keeps the index inside the box: with three entries, 5 shows entry 2 and -1 shows entry 0.
    // Only the display is clamped; the Dialysis and Transplant members keep the opener's values.
    cboDialysis->setCurrentIndex(std::clamp(Dialysis, 0, cboDialysis->count() - 1));
    cboTransplant->setCurrentIndex(std::clamp(Transplant, 0, cboTransplant->count() - 1));
    // Cleared before the lookup, so a lookup that throws leaves blanks and not earlier values. The
    // room class label is filled later, by LoadBloodBankRequests.
    for (QLabel* l : {lblHospNum, lblAdmNum, lblPatientName, lblAge, lblSex, lblRoom, lblRoomClass, lblStation, lblDoctor, lblAccount})
        l->clear();
    const ward::PatientHeader h = ward::loadPatientHeader(m_patientLookup.get(), IdNum, DoctorID);
    // InPatient and RoomClassID are needed as soon as this method returns, because
    // LoadBloodBankRequests chooses the room class for the fees from them.
    InPatient = h.inPatient;
    RoomClassID = h.roomClassId;
    BirthDate = h.birthDate;
    AdmDate = h.admDate;
    CivilStatus = h.civilStatus;
    lblAdmNum->setText(h.idNum);
    lblHospNum->setText(h.hospNum);
    lblSex->setText(h.sex);
    lblAge->setText(h.age);
    lblRoom->setText(h.room);
    lblPatientName->setText(h.name);
    lblAccount->setText(h.account);
    lblDoctor->setText(h.doctorName);
}

void frmCommBBK::InitRequestGrid()
{
    grdInput->setColumnCount(14);
    grdInput->setRows(1);
    grdInput->Relayout();
    // The count includes the heading row, so 2 means the heading and one blank row.
    // cmdRevoke_Click relies on this to recognise a grid without requests.
    grdInput->setRows(2);
    grdInput->Relayout();
    grdInput->SetColumnWidths({500, 600, 3400, 1000, 10, 2200, 1150, 1000, 1000, 10, 1000, 10, 10, 10, 10});
    QStringList headings(14);
    headings[ColCode] = L("Code");
    headings[ColExam] = L("Exam Description");
    headings[ColType] = L("Stat");
    headings[ColSpecimenId] = L("Sp.Id");
    headings[ColSpecimen] = L("Specimen");
    headings[ColRequested] = L("Requested");
    headings[ColIssued] = L("Issued");
    headings[ColItemPrice] = L("Item Price");
    headings[ColPrice] = L("Price");
    headings[ColAmount] = L("Amount");
    headings[ColRemarks] = L("Remarks");
    grdInput->SetHeadings(headings);
    grdInput->SetColumnEditor(1, ColCode, ui::EntryGrid::EditorSearchButton);
    for (int c : {ColRequested, ColIssued})
        grdInput->SetColumnFormat(c, ui::EntryGrid::FormatNumber);
    for (int c : {ColAmount, ColItemPrice, ColPrice})
        grdInput->SetColumnFormat(c, ui::EntryGrid::FormatAmount);
    // Columns 0 and 7, Delay and Issued, are left out on purpose: Issued is where the user types,
    // and Delay gets its lock in cmdDelay_Click. The locked columns are filled by code.
    for (int c : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13})
        grdInput->LockColumn(c);
    // Kept, not shown: the specimen code, the price, the remarks, the section.
    for (int c : {int(ColSpecimenId), int(ColPrice), int(ColRemarks), 12, int(ColSection)})
        grdInput->setColumnHidden(c, true);
    grdInput->setCommandButton(cmdPrint);
}

// Runs at opening and again after a revoke. It replaces all the lines, so quantities and delay
// marks held in the earlier ones are gone afterwards. Database errors are left to the caller to
// catch.
void frmCommBBK::LoadBloodBankRequests()
{
    InitRequestGrid();
    ward::WardLoadInput in;
    in.idNum = IdNum;
    in.patientType = PatientType;
    in.revenue = L("BBK");
    in.rules = ward::StationRules::BloodBank;
    // Without an admission the room class stays empty. The lambda below holds its own copy, so it
    // does not depend on the form or on this local variable.
    const QString roomClass = InPatient ? RoomClassID : QString();
    in.readerAndFee = [roomClass](const clsLoadExam& exam, const posting::WardReader&) {
        return posting::bloodBankReaderAndFee(exam, roomClass);
    };
    const ward::WardLoad load = ward::LoadRequests(in);
    // This assigns through the reference and so fills Entry.lines itself. awaitIssue has to come
    // after it to work on the new lines and not on those being replaced.
    lines = load.lines;
    Entry.awaitIssue();
    if (!lines.isEmpty()) {
        lblRoom->setText(load.room);
        lblRoomClass->setText(load.roomClass);
        // One row for the heading and one spare blank row at the end: 3 requests make 5 rows, with
        // the requests in rows 1 to 3. Enter on the last request moves the cursor into the spare
        // row.
        grdInput->setRows(int(lines.size()) + 2);
        grdInput->Relayout();
        for (int i = 0; i < lines.size(); ++i) {
            const ward::RequestLine& l = lines.at(i);
            const int r = i + 1;
            grdInput->SetCellText(r, ColCode, l.code);
            grdInput->SetCellText(r, ColExam, l.exam);
            grdInput->SetCellText(r, ColType, l.type);
            grdInput->SetCellText(r, ColSpecimenId, l.specimenId);
            grdInput->SetCellText(r, ColSpecimen, l.specimen);
            grdInput->SetCellText(r, ColRequested, QString::number(l.requested));
            grdInput->SetCellText(r, ColItemPrice, ward::unitPriceText(l.itemPrice));
            grdInput->SetCellText(r, ColPrice, ward::unitPriceText(l.price));
            grdInput->SetCellText(r, ColRemarks, l.remarks);
            grdInput->SetCellText(r, ColSection, l.sectionId);
        }
        lblBatchTotal->setText(L("0.00"));
    }
    // The keys start in the one cell the user fills: the first line's
    // issued quantity.
    grdInput->setCurrentCellRC(1, ColIssued);
    grdInput->setFocus(Qt::OtherFocusReason);
}

// Takes a grid row, not a line index, and ignores the heading and the spare row. The amount comes
// from the model, so Entry.setIssued must have run for the row first. A blank Issued cell shows a
// blank amount instead of a zero.
void frmCommBBK::showAmount(int row)
{
    if (row < 1 || row > lines.size())
        return;
    const bool typed = !grdInput->Get_CellText(row, ColIssued).trimmed().isEmpty();
    grdInput->SetCellText(row, ColAmount, typed ? lines.at(row - 1).amount.toString() : QString());
}

// Reads the whole Issued column again after an edit, so the model and the total agree with what
// the grid shows. The verdicts of setIssued are ignored here, because a quantity may be half
// typed: "1" on the way to "12" must not raise a message.
void frmCommBBK::grdInput_CellEdited()
{
    for (int i = 0; i < lines.size(); ++i)
        Entry.setIssued(i, grdInput->Get_CellText(i + 1, ColIssued));
    lblBatchTotal->setText(Entry.totalCaption());
}

// Handles Enter (13) in the Issued column and leaves other keys alone. The key comes by reference
// and is set to 0 once a refusal or an acceptance has been dealt with.
void frmCommBBK::grdInput_KeyPressed(int& key)
{
    if (key != 13 || grdInput->CurrentColumn() != ColIssued)
        return;
    const int row = grdInput->CurrentRow();
    // The spare row has no line behind it, so whatever was typed there is wiped and never reaches
    // the model.
    if (row < 1 || row > lines.size()) {
        grdInput->SetCellText(row, ColIssued, QString());
        return;
    }
    const QString typed = grdInput->Get_CellText(row, ColIssued);
    // Only Issue::Requested lets the cursor move on. This is stricter than cmdPrint_Click, which
    // stops for Other and NotANumber alone.
    if (const charging::Issue issue = Entry.setIssued(row - 1, typed); issue != charging::Issue::Requested) {
        ui::message(issue == charging::Issue::NotANumber ? pricing::notAQuantityMessage(typed) : charging::issueRefusedMessage(),
                    L("Invalid Entry"), ui::Icon::Critical, this);
        // The cell must be emptied first: showAmount looks at it to blank the amount, and
        // grdInput_CellEdited reads it back into the model, where the refused text would otherwise
        // return.
        grdInput->SetCellText(row, ColIssued, QString());
        Entry.setIssued(row - 1, QString());
        showAmount(row);
        grdInput_CellEdited();
        key = 0;
        return;
    }
    showAmount(row);
    grdInput->setCurrentCellRC(row + 1, ColIssued);
    key = 0;
}

// Switches the delay mark of the current line on, or off again at a second click. The mark is kept
// in the line and shown as ">>>"; nothing is written to the database here. A delayed line is
// passed over by the quantity check at Save.
void frmCommBBK::cmdDelay_Click()
{
    grdInput->LockColumn(ColDelay);
    const int row = grdInput->CurrentRow();
    if (row >= 1 && row <= lines.size()) {
        ward::RequestLine& l = lines[row - 1];
        l.delayed = !l.delayed;
        grdInput->SetCellText(row, ColDelay, l.delayed ? L(">>>") : QString());
    }
    grdInput->setCurrentColumn(ColCode);
}

void frmCommBBK::cmdRevoke_Click()
{
    if (!loaded)
        return;
    if (ui::ask(L("Are you sure you want to revoke all these requested exams"), L("Revoke/Cancel Request"), false, this, ui::Icon::Critical)) {
        // With the heading and the spare row, up to 3 rows means at most one request, so row 1 is
        // taken wherever the cursor stands. With more requests the cursor's row is used, and it
        // has to be read before the cursor is moved below.
        const int row = grdInput->Rows() <= 3 ? 1 : grdInput->CurrentRow();
        QList<posting::RevokeLine> revoke;
        // The exam code and the station's request number together name the request to revoke. The
        // spare row adds nothing to the list.
        if (row >= 1 && row <= lines.size())
            revoke << posting::RevokeLine{lines.at(row - 1).code, lines.at(row - 1).stationRequestNum};
        grdInput->setCurrentColumn(ColDelay);
        try {
            const QString user = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
            posting::RevokeRequests(*modMain().Connection, lblAdmNum->text(), revoke, user);
            // Loads the requests afresh so the grid shows what is still pending after the revoke.
            LoadBloodBankRequests();
        } catch (const db::DbError& e) {
            ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
            // This return is needed: a reload that fails after InitRequestGrid leaves 2 rows,
            // which the test below would take for an empty list and close the window.
            return;
        }
    }
    // Requests make at least 3 rows, so 2 or fewer means none is left. The close goes through
    // closeEvent, which still asks its question because Saved is false.
    if (grdInput->Rows() <= 2)
        close();
}

// The order is: closed bill, quantities, something issued, charging employee, posting, printing.
// Each refusal returns before anything is posted and leaves the window open with its entries.
void frmCommBBK::cmdPrint_Click()
{
    if (!loaded)
        return;
    db::Connection& c = *modMain().Connection;
    const QString user = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    try {
        // Asked first, so nobody corrects quantities for an account that cannot be charged. If the
        // answer cannot be read, the save stops as well.
        if (posting::accountClosed(c, lblAdmNum->text(), L("LB"))) {
            ui::message(posting::closedBillMessage(), posting::closedBillTitle(), ui::Icon::Exclamation, this);
            return;
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    // Every issued quantity is checked at Save, not only those confirmed
    // with Enter.
    for (int i = 0; i < lines.size(); ++i) {
        // A quantity on a delayed line does not hold up the others; the model keeps what
        // grdInput_CellEdited last gave it.
        if (lines.at(i).delayed)
            continue;
        const QString typed = grdInput->Get_CellText(i + 1, ColIssued);
        // Stops at the first refused line and puts the cursor on it. Unlike the refusal at Enter,
        // the typed text stays in the cell for correction.
        if (const charging::Issue issue = Entry.setIssued(i, typed); issue == charging::Issue::Other || issue == charging::Issue::NotANumber) {
            grdInput->setCurrentCellRC(i + 1, ColIssued);
            ui::message(issue == charging::Issue::NotANumber ? pricing::notAQuantityMessage(typed) : charging::issueRefusedMessage(),
                        L("Invalid Entry"), ui::Icon::Critical, this);
            return;
        }
    }
    // Comes after the loop because the setIssued calls there bring the model up to date with the
    // cells.
    if (!Entry.anyIssued()) {
        ui::message(L("There are no entries to be charged. Please input first the items' quantity."), L("Incomplete entry"), ui::Icon::Critical,
                    this);
        return;
    }
    posting::PostingHeader h;
    h.hospNum = lblHospNum->text();
    h.idNum = lblAdmNum->text();
    h.patientType = PatientType;
    h.room = lblRoom->text();
    h.doctorId = DoctorID;
    // The station's values, as the opener set them; the boxes show them.
    h.transplant = Transplant;
    h.dialysis = Dialysis;
    h.signedInEmployee = user;
    // Asked only once there is something valid to charge. An empty result ends the save without a
    // message and without posting.
    const std::optional<QString> charging = chargingEmployee(this);
    if (!charging)
        return;
    h.chargingEmployee = *charging;
    // This variable has the same name as the namespace. Name lookup before "::" skips variables,
    // so posting::PostingResult below still means the namespace; a plain posting means this list.
    QList<posting::PostingLine> posting = Entry.postingLines();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    posting::PostingResult r;
    try {
        r = posting::ChargeSlipPosting(c, h, posting, posting::bloodBankPostingOptions());
    } catch (const db::DbError& e) {
        // A database error is turned into an ordinary failed result, so it takes the same path as
        // a refused posting and the wait cursor is restored before a message appears.
        r.outcome = posting::PostingResult::Failed;
        r.message = posting::saveErrorMessage();
        r.title = posting::saveErrorTitle();
        r.detail = e.description();
    }
    QApplication::restoreOverrideCursor();
    if (!r.posted()) {
        // The first message says that the save failed, the second gives the detail when there is
        // one. Saved stays false, so the entries remain and closing still asks.
        ui::message(r.message, r.title, ui::Icon::Critical, this);
        if (!r.detail.isEmpty())
            ui::message(r.detail, r.title, ui::Icon::Critical, this);
        return;
    }
    // Set as soon as the charge is posted, so closeEvent does not ask about unsaved work. RefNum
    // must be set before FillPrintTables, since requestForm puts it on the printed form.
    Saved = true;
    RefNum = r.refNum;
    FillPrintTables(r.stationRequestNums);
    ui::message(L("Your request/s have been successfully saved!"), L("Saving Successful"), ui::Icon::Information, this);
    close();
}

// Prints what was just posted. The charge already stands at this point, so a failure here shows
// its message and skips the form without undoing anything.
void frmCommBBK::FillPrintTables(const QStringList& requestNums)
{
    QList<posting::PrintLine> print;
    const QList<posting::PostingLine> charged = Entry.postingLines();
    for (int i = 0; i < charged.size(); ++i) {
        posting::PostingLine l = charged.at(i);
        // The index i ties three lists together: the posting lines, the new request numbers and
        // lines. They must therefore stay in the same order, and lines must not be reloaded in
        // between. Where requestNums is too short, the line keeps its own number: with one number
        // for two lines, the second falls back.
        l.stationRequestNum = requestNums.value(i, l.stationRequestNum);
        print << posting::PrintLine{l, lines.at(i).sectionId, lines.at(i).type};
    }
    QString section;
    try {
        const QString user = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
        section = posting::FillBloodBankPrintTables(*modMain().Connection, user, RequestingNurse, print);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    PrintRequestForm(QString(), section);
}

// Takes the patient's details from the labels as they are shown, not from a new lookup, so they
// match what the user saw. RefNum is empty until a save has succeeded, which is why this belongs
// after one.
posting::WardRequestForm frmCommBBK::requestForm(const QString& requestType, const QString& sectionId) const
{
    posting::WardRequestForm f;
    f.hospitalAddress = modMain().HospitalAddress;
    f.formBlank = modMain().RequestFormBlank;
    f.hospNum = lblHospNum->text();
    f.patientId = lblAdmNum->text();
    f.patientName = lblPatientName->text();
    f.age = lblAge->text();
    f.sex = lblSex->text();
    f.room = lblRoom->text();
    f.roomDescription = lblRoomClass->text();
    f.chargeSlip = RefNum;
    f.requestType = requestType;
    f.transplant = cboTransplant->currentText();
    f.dialysis = cboDialysis->currentText();
    f.doctorName = lblDoctor->text();
    f.birthDate = BirthDate.date();
    f.admDate = AdmDate.date();
    f.civilStatus = CivilStatus;
    try {
        f.admDiagnosis = lookup::admittingDiagnosis(*modMain().Connection, f.patientId);
    } catch (const db::DbError&) {
        // The form prints without the diagnosis.
    }
    f.employeeCode = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    f.sectionId = sectionId;
    f.reference = RefNum;
    return f;
}

void frmCommBBK::PrintRequestForm(const QString& requestType, const QString& sectionId)
{
    OpenReport(L("LabRequestForm.RPT"), L("LABORATORY"), posting::bloodBankRequestFormValues(requestForm(requestType, sectionId)));
    // Shown only if OpenReport has left a current report to show.
    if (CurrentReport())
        ShowReport(false, L("LABORATORY REQUEST FORM"), true);
}

void frmCommBBK::keyPressEvent(QKeyEvent* e)
{
    // Escape is sent through close() and so meets the question in closeEvent. QDialog's own
    // handling would call reject() instead.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Escape, the Exit button, a finished save and the window frame all end here. Answering no ignores
// the event and keeps the window as it was.
void frmCommBBK::closeEvent(QCloseEvent* e)
{
    if (!Saved && !ui::ask(L("Are you sure you want to exit without saving?"), L("Message"), true, this)) {
        e->ignore();
        return;
    }
    // Released only once the close is certain, because after a refused close the window stays in
    // use. A later show does not create the lookup again, since m_loadStarted stays set: one
    // instance serves one opening.
    m_patientLookup.reset();
    QDialog::closeEvent(e);
}

} // namespace lab
