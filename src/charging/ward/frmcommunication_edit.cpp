// The ward request window's completing and adding of lines: the editable
// grid that Add Exam switches to, the pricing of an exam added there or typed
// on the request grid, the Type re-pricing, the request grid's events, the
// specimen list and the reader search.
//
// The grid in use shows the window's line model `lines`; every amount is the
// markup engine's (quantity × price plus the markups), never a cell read back.
// What a line may edit, its maximum quantity and its pathologist choice are
// the line's own (RequestLine::settings), never those of the exam added last.
#include "catalogue/clsloadexam.h"
#include "charging/common/zeroratequestion.h"
#include "catalogue/pricing.h"
#include "rules/chargingrules.h"
#include "charging/common/doctorlookup.h"
#include "charging/common/entrylookup.h"
#include "charging/common/readerpick.h"
#include "charging/common/specimenlist.h"
#include "charging/markups/markupcontrols.h"
#include "charging/pricing/exampricing.h"
#include "charging/pricing/linecompletion.h"
#include "charging/ward/frmcommunication.h"
#include "charging/ward/frmpendinglist.h"
#include "charging/ward/pendingrequests.h"
#include "charging/ward/wardload.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/formrules.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "suite/components.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace lab {

namespace {

// The two choices of the Type drop-down, each ended by a line break; the editable grid gets this
// list as a whole when its columns are set up and again after an exam is added.
const QString kRoutineOrStat = QStringLiteral("ROUTINE\r\nSTAT\r\n");
// Mark shown in the first column of a delayed line; other lines show an empty cell there.
const QString kDelayed = QStringLiteral(">>>");

// Column positions used for both grids. Widths are handed over by position, so moving or inserting
// a column means reordering the width list in Initialize_TableInput_CanEdit as well. ColCount must
// stay last and equal the number of columns, because it sizes the grid and the headings.
enum Col { ColDelay = 0, ColCode = 1, ColExam = 2, ColType = 3, ColSpecimenId = 4, ColSpecimen = 5, ColQty = 6, ColItemPrice = 7,
           ColPrice = 8, ColAmount = 9, ColRemarks = 10, ColReader = 11, ColFee = 12, ColSection = 13, ColPriceFlag = 14,
           ColReaderId = 15, ColRequestNum = 16, ColCount = 17 };

// The settings of a station line: its quantity and price come from the
// station and stay; its reader and fee follow its exam.
pricing::LineSettings stationLineSettings(const clsLoadExam& exam)
{
    // Built afresh for each line, so nothing of the exam loaded before leaks into the next line's
    // permissions.
    pricing::LineSettings s;
    // An exam that cannot be found still yields usable settings: the rate is fixed, and everything
    // else keeps the defaults of LineSettings.
    if (!exam.Found()) {
        s.fixedRate = true;
        return s;
    }
    s.maxQuantity = exam.MaxQty().trimmed().toDouble();
    s.pathoSelection = exam.PathoSelection();
    s.withReader = exam.WithPF();
    s.openFee = exam.OpenProfFee();
    // With the quantity closed and the rate fixed, applyRowLocks locks both columns on this line,
    // and quantityEntered and itemPriceEntered refuse a change even if one gets through.
    s.openQuantity = false;
    s.fixedRate = true;
    return s;
}

// Gives an empty code when no user is logged in, instead of following a null pointer.
QString employeeCode() { return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString(); }

// Passes the key presses of a widget to a handler taking the character code
// by reference (0 swallows the key), and mouse presses to another.
class KeyTap : public QObject {
public:
    // The watched widget becomes the QObject parent, so the tap is deleted with it. That is why
    // callers can create one with new and keep no pointer.
    KeyTap(QObject* watched, std::function<void(int&)> onKey, std::function<void()> onClick = {})
        : QObject(watched), m_onKey(std::move(onKey)), m_onClick(std::move(onClick))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The click handler runs first and the press then goes on to the widget, so clicking keeps
        // its normal effect.
        if (e->type() == QEvent::MouseButtonPress && m_onClick) {
            m_onClick();
            return false;
        }
        if (e->type() != QEvent::KeyPress || !m_onKey)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Code 0 stands for a key the handler is not told about. Both Enter keys become 13 and
        // Escape 27; a single printable character gives its Unicode value, unless Ctrl or Alt is
        // held, so shortcuts stay with the widget.
        int code = 0;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            code = 13;
        else if (k->key() == Qt::Key_Escape)
            code = 27;
        else if (k->text().size() == 1 && k->text().at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            code = k->text().at(0).unicode();
        if (code == 0)
            return false;  // arrows, function keys: the widget's own
        // The typed code is kept because the handler may change its argument, and the two are
        // compared afterwards to tell a swallowed, a replaced and an untouched key apart.
        const int typed = code;
        m_onKey(code);
        if (code == 0)
            return true;
        // A changed character is sent to the widget as a new key press. Typing "a" gives 97, the
        // handler makes it 65, and an "A" is sent. That event passes through this same filter
        // again; the handler now leaves 65 alone, so the widget receives it. A handler must
        // therefore leave its own replacement unchanged, or the events would nest without end.
        if (code != typed && code >= 32) {
            QKeyEvent replaced(QEvent::KeyPress, 0, k->modifiers(), QString(QChar(code)));
            QApplication::sendEvent(parent(), &replaced);
            return true;
        }
        return false;
    }

private:
    std::function<void(int&)> m_onKey;
    std::function<void()> m_onClick;
};

} // namespace

// Connects both grids, the boxes and the specimen list to their handlers. It must run once per
// window and after the controls exist: a second run would connect every signal twice and add a
// second set of key taps.
void frmCommunication::wireEditing()
{
    connect(cmdAdd, &QPushButton::clicked, this, &frmCommunication::cmdAdd_Click);
    connect(grdNewInput, &EntryGrid::SearchRequested, this, &frmCommunication::grdNewInput_SearchRequested);
    connect(grdNewInput, &EntryGrid::CellChanged, this, &frmCommunication::grdNewInput_CellChanged);
    connect(grdNewInput, &EntryGrid::CellEdited, this, &frmCommunication::grdNewInput_CellEdited);
    connect(grdNewInput, &EntryGrid::KeyPressed, this, &frmCommunication::grdNewInput_KeyPressed);
    connect(grdNewInput, &EntryGrid::RowCommand, this, &frmCommunication::cmdDelay_Click);
    connect(grdNewInput, &EntryGrid::LineDeleted, this, [this](int row) {
        // Grid row 1 is lines[0], and the row below the last line has no line behind it. Just
        // lines without a station request number are taken out of the model here; a line that came
        // from the station stays in it.
        if (EditGridActive && row >= 1 && row <= lines.size() && lines.at(row - 1).stationRequestNum.trimmed().isEmpty()) {
            lines.removeAt(row - 1);
            InitMarkUps();
        }
    });
    connect(grdInput, &EntryGrid::CellChanged, this, &frmCommunication::grdInput_CellChanged);
    connect(grdInput, &EntryGrid::SearchRequested, this, &frmCommunication::grdInput_SearchRequested);
    connect(grdInput, &EntryGrid::CellEdited, this, &frmCommunication::grdInput_CellEdited);
    connect(grdInput, &EntryGrid::KeyPressed, this, &frmCommunication::grdInput_KeyPressed);
    connect(grdInput, &EntryGrid::StateNotice, this, &frmCommunication::grdInput_StateNotice);
    // An empty key handler makes this tap react to mouse presses alone.
    new KeyTap(fraTable, {}, [this] { fraTable_Click(); });
    for (int i = 0; i < 2; ++i)
        new KeyTap(txtRequestEntry[i], [this, i](int& key) { txtRequestEntry_KeyPress(i, key); });
    new KeyTap(txtRemarks, [this](int& key) { txtRemarks_KeyPress(key); });
    // A pasted apostrophe is stored as a back-quote too.
    connect(txtRemarks, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.contains(QLatin1Char('\''))) {
            // setText puts the cursor at the end, so its position is saved and restored; one
            // character replaces one, so the position still fits. setText also raises textChanged
            // again, but the new text holds no apostrophe and the second run does nothing.
            const int at = txtRemarks->cursorPosition();
            txtRemarks->setText(QString(t).replace(QLatin1Char('\''), QLatin1Char('`')));
            txtRemarks->setCursorPosition(at);
        }
    });
    new KeyTap(lvwSpecimen, [this](int& key) {
        // Leaving the code at 27 lets the filter pass Escape on. Other keys that reach this
        // handler are set to 0 below and swallowed, while arrow keys never get here and still move
        // through the list.
        if (key == 27)
            return;  // Escape is the window's: it closes it
        lvwSpecimen_KeyPress(key);
        key = 0;
    });
    // The label is added to the layout of fraHelp, so that group box must already have one when
    // this runs.
    imgHelpFile_0 = new QLabel(fraHelp);
    imgHelpFile_0->setObjectName(QStringLiteral("imgHelpFile_0"));
    fraHelp->layout()->addWidget(imgHelpFile_0);
}

// ---- the editable grid ------------------------------------------------

void frmCommunication::Initialize_TableInput_CanEdit()
{
    // A greeting that is not empty marks the day as a holiday. The same text is shown in the
    // header and decides the off-hours question below.
    const QString greeting = GetHolidayGreeting();
    lblToday->setText(greeting);
    // Off-hours pricing is settled here for the editable grid and kept in OffHours, which later
    // re-pricing and exam adding read. The date part is fetched just on ordinary days; on a
    // holiday an empty text is passed instead.
    OffHours = charging::isAfterHours(charging::ChargingWindow::WardEdited, !greeting.isEmpty(),
                                      greeting.isEmpty() ? SharedDateSettings().GetDatePart(5) : QString());
    EntryGrid* g = grdNewInput;
    g->setColumnCount(ColCount);
    g->setCommandButton(cmdPrint);
    g->Relayout();
    // Fifteen widths for seventeen columns: they cover ColDelay to ColPriceFlag. ColReaderId and
    // ColRequestNum get none and are hidden below.
    g->SetColumnWidths({500, 700, 4700, 1250, 10, 1500, 510, 1150, 10, 1150, 10, 2500, 1150, 10, 10});
    QStringList headings(ColCount);
    headings[ColCode] = QStringLiteral("Code");
    headings[ColExam] = QStringLiteral("Exam Description");
    headings[ColType] = QStringLiteral("Type");
    headings[ColSpecimenId] = QStringLiteral("Sp.ID");
    headings[ColSpecimen] = QStringLiteral("Specimen");
    headings[ColQty] = QStringLiteral("Qty");
    headings[ColItemPrice] = QStringLiteral("Item Price");
    headings[ColPrice] = QStringLiteral("Price");
    headings[ColAmount] = QStringLiteral("Amount");
    headings[ColRemarks] = QStringLiteral("Remarks");
    headings[ColReader] = QStringLiteral("Reader Name");
    headings[ColFee] = QStringLiteral("Fee");
    headings[ColReaderId] = QStringLiteral("Reader Id");
    g->SetHeadings(headings);
    // The narrow columns of the layout hold values, not things to read.
    for (int c = 0; c < ColCount; ++c)
        g->setColumnHidden(c, false);
    // Hidden columns still carry values: showLine fills them, and the specimen and reader choices
    // write their codes there. They are hidden after the loop has shown every column, so running
    // this again gives the same layout.
    for (int c : {int(ColSpecimenId), int(ColPrice), int(ColRemarks), int(ColSection), int(ColPriceFlag), int(ColReaderId),
                  int(ColRequestNum)})
        g->setColumnHidden(c, true);
    g->SetColumnEditor(1, ColCode, EntryGrid::EditorSearchButton);
    g->SetColumnEditor(1, ColType, EntryGrid::EditorDropDown, kRoutineOrStat);
    g->SetColumnFormat(ColQty, EntryGrid::FormatNumber);
    // Amounts read as on the print-outs: "1,234.50", "0.00".
    for (int c : {ColAmount, ColFee, ColItemPrice, ColPrice})
        g->SetColumnFormat(c, EntryGrid::FormatAmount);
    // Everything listed starts locked. Quantity, item price, reader and fee depend on the line, so
    // applyRowLocks opens them for the row under the cursor.
    for (int c : {ColDelay, ColExam, ColSpecimenId, ColQty, ColAmount, ColPrice, ColItemPrice, ColSection, ColReaderId, ColReader, ColFee,
                  ColPriceFlag, ColRequestNum, ColRemarks})
        g->LockColumn(c);
    g->UnlockColumn(ColCode);
    g->UnlockColumn(ColType);
    // The last row is the entry row, where the code of a new exam is typed.
    g->setCurrentCellRC(g->Rows() - 1, ColCode);
}

// Switches the window from the request grid to the editable grid. The order matters: the mode flag
// is set first because lineAt follows it, the lines are loaded and given their settings before
// they are shown, and the row locks come last because they depend on the cursor's row.
void frmCommunication::cmdAdd_Click()
{
    if (!loaded)
        return;
    try {
        // From here lineAt answers for the editable grid and gives null for the request grid.
        EditGridActive = true;
        fraTable->hide();
        fraNewTable->show();
        cmdPrintRequestForm->setEnabled(false);
        CodeRejected = false;
        CodeAccepted = false;
        // The station's pending lines, loaded afresh: nothing typed on the
        // request grid carries over, and the request grid is emptied.
        ward::WardLoadInput in;
        in.idNum = IdNum;
        in.patientType = PatientType;
        in.station = RequestDepartmentID;
        const ward::WardLoad load = ward::LoadRequests(in);
        // `lines` is a reference to Entry.lines, so this assignment replaces the model's own list.
        // Pointers taken earlier from lineAt are no longer valid after it.
        lines = load.lines;
        RequestCount = int(lines.size());
        if (!lines.isEmpty())
            StationRequestNum = lines.constLast().stationRequestNum;
        // One loader serves the whole loop; stationLineSettings copies what it needs before the
        // next exam is loaded.
        clsLoadExam exam(modMain().Connection);
        for (ward::RequestLine& l : lines) {
            exam.LoadExam(l.code);
            l.settings = stationLineSettings(exam);
            l.surchargeApplied = l.priceSurcharged;
        }
        grdInput->setRows(2);
        // Emptied first: a code typed in the entry row before this Add (its
        // editor stored as the command began) is not kept under the lines
        // loaded afresh.
        grdNewInput->setRows(1);
        // Two rows more than lines: the heading and the entry row. With 3 lines there are 5 rows:
        // 0 is the heading, 1 to 3 the lines, 4 the entry row.
        grdNewInput->setRows(int(lines.size()) + 2);
        Initialize_TableInput_CanEdit();
        showEditedLines();
        InitMarkUps();
        grdNewInput->setCurrentCellRC(grdNewInput->Rows() - 1, ColCode);
        applyRowLocks();
        // The request grid that held the keys is gone: the code of the exam
        // to add is typed next, into the entry row's Code cell.
        if (grdNewInput->isVisible())
            grdNewInput->setFocus();
    } catch (const db::DbError& e) {
        // The error is shown and the method ends here, so the log entry below is written just for
        // a switch that went through.
        ui::message(e.description(), QString(), ui::Icon::Critical, this);
        return;
    }
    LogUserUpdate(employeeCode(), QStringLiteral("Modified Request(s) from Station: Adm. No. ") + txtRequestEntry[0]->text());
}

// Null when the editable grid is not in use or its cursor stands on the heading or the entry row,
// so callers must test it.
ward::RequestLine* frmCommunication::editedLine() { return lineAt(grdNewInput, grdNewInput->CurrentRow()); }

// The one place that maps a grid row to its line. The pointer leads into the list itself: writing
// through it changes the model, and it must not be kept across anything that adds, removes or
// reloads lines.
ward::RequestLine* frmCommunication::lineAt(EntryGrid* g, int row)
{
    // True for the grid in use alone: grdNewInput while EditGridActive is set, grdInput while it
    // is not. The other grid's rows never reach the model, even when their numbers would fit.
    const bool active = (g == grdNewInput) == EditGridActive;
    if (!active || row < 1 || row > lines.size())
        return nullptr;
    return &lines[row - 1];
}

// Copies one line of the model into its grid row. The row must lie between 1 and the number of
// lines, since lines.at does not accept an index outside the list.
void frmCommunication::showLine(EntryGrid* g, int r)
{
    const ward::RequestLine& l = lines.at(r - 1);
    g->SetCellText(r, ColDelay, l.delayed ? kDelayed : QString());
    g->SetCellText(r, ColCode, l.code);
    g->SetCellText(r, ColExam, l.exam);
    g->SetCellText(r, ColType, l.type);
    g->SetCellText(r, ColSpecimenId, l.specimenId);
    g->SetCellText(r, ColSpecimen, l.specimen);
    g->SetCellText(r, ColQty, QString::number(l.quantity));
    g->SetCellText(r, ColItemPrice, ward::unitPriceText(l.itemPrice));
    g->SetCellText(r, ColPrice, ward::unitPriceText(l.price));
    g->SetCellText(r, ColAmount, ward::unitPriceText(l.amount));
    g->SetCellText(r, ColRemarks, l.remarks);
    g->SetCellText(r, ColReader, l.readerName);
    // A zero fee without a reader shows as an empty cell; once a reader is set, a zero fee is
    // shown as an amount.
    g->SetCellText(r, ColFee, l.fee.isZero() && l.readerCode.isEmpty() ? QString() : l.fee.toString());
    g->SetCellText(r, ColSection, l.sectionId);
    // Derived from the line's settings at each showing, so the settings must be in place before
    // the line is shown.
    g->SetCellText(r, ColPriceFlag, l.settings.editablePriceFlag());
    g->SetCellText(r, ColReaderId, l.readerCode);
    g->SetCellText(r, ColRequestNum, l.stationRequestNum);
}

// Rewrites every line's row from the model and adds rows when needed but never removes any, so 2
// lines need at least 4 rows and a grid with 6 keeps them.
void frmCommunication::showEditedLines()
{
    EntryGrid* g = grdNewInput;
    // A code typed below the lines stays where it was typed.
    if (g->Rows() < lines.size() + 2)
        g->setRows(int(lines.size()) + 2);
    for (int r = 1; r <= lines.size(); ++r)
        showLine(g, r);
}

// Locks work on whole columns while the permissions belong to single lines, so this has to run
// again whenever the cursor reaches another row. Otherwise the columns would keep the permissions
// of the row left behind.
void frmCommunication::applyRowLocks()
{
    EntryGrid* g = grdNewInput;
    const int row = g->CurrentRow();
    const ward::RequestLine* l = lineAt(g, row);
    // A station line keeps its code; an added line may change it.
    if (l && !l->stationRequestNum.trimmed().isEmpty())
        g->LockColumn(ColCode);
    else
        g->UnlockColumn(ColCode);
    // The entry row has no line and takes default settings; the tests of l below then keep its
    // quantity, price, reader and fee locked whatever those defaults are.
    const pricing::LineSettings s = l ? l->settings : pricing::LineSettings{};
    const auto lockUnless = [g](int column, bool open) {
        if (open)
            g->UnlockColumn(column);
        else
            g->LockColumn(column);
    };
    lockUnless(ColQty, l && s.openQuantity);
    lockUnless(ColItemPrice, l && !s.fixedRate);
    lockUnless(ColReader, l && s.withReader);
    lockUnless(ColFee, l && s.openFee);
}

void frmCommunication::showBatchTotal()
{
    // One figure wherever it is shown: the model's amounts plus the readers' fees.
    Entry.recompute();
    lblBatchTotal->setText(Entry.totalCaption());
}

void frmCommunication::grdNewInput_SearchRequested()
{
    // A station line ignores the search button, because its exam is tied to the station's request
    // number.
    const ward::RequestLine* l = lineAt(grdNewInput, grdNewInput->CurrentRow());
    if (l && !l->stationRequestNum.trimmed().isEmpty())
        return;
    // The empty code starts the search without a typed text, whereas Enter in the Code cell hands
    // over what was typed.
    AddExam(QString());
}

void frmCommunication::grdNewInput_CellChanged()
{
    EntryGrid* g = grdNewInput;
    const int column = g->CurrentColumn();
    // These columns are derived from the exam or the pricing, so a cursor landing on one is sent
    // to Code.
    if (column == ColPrice || column == ColAmount || column == ColExam || column == ColSpecimenId)
        g->setCurrentColumn(ColCode);
    // A rejected code pulls the cursor back to Code. AddExam clears CodeAccepted along with the
    // rejection, so later moves are still sent back by the branch below until a code is accepted.
    if (CodeRejected) {
        CodeRejected = false;
        g->setCurrentColumn(ColCode);
    } else if (!CodeAccepted) {
        g->setCurrentColumn(ColCode);
    }
    applyRowLocks();
}

// Re-prices the cursor line of the given grid after its Type changed. Both grids use it, and
// lineAt ensures that just the grid in use can alter the model.
void frmCommunication::typeChangeRule(EntryGrid* g)
{
    const int row = g->CurrentRow();
    // A Type chosen on the entry row has no line to re-price.
    if (!lineAt(g, row) || g->CurrentColumn() != ColType) {
        if (markupControls->engine.options.stat.isZero())
            SetRowType();
        return;
    }
    // Without a STAT rate the model re-prices the line by its Type; with
    // one the engine adds the STAT markup.
    Entry.surchargeTime = OffHours;
    try {
        // The model counts from 0 and the grid from 1, so row 3 changes lines[2]. The new Type is
        // read from the cell and everything else from the model.
        Entry.setType(row - 1, g->Get_CellText(row, ColType));
    } catch (const db::DbError&) {
        // The re-pricing keeps what it had; the markups still run.
    }
    showLine(g, row);
    InitMarkUps();
}

void frmCommunication::grdNewInput_CellEdited()
{
    EntryGrid* g = grdNewInput;
    switch (g->CurrentColumn()) {
    case ColType:
        typeChangeRule(g);
        // typeChangeRule returns before its own markup pass when the row holds no line, so the
        // pass is made here too.
        InitMarkUps();
        break;
    case ColQty:
        quantityEntered();
        break;
    case ColItemPrice:
        itemPriceEntered();
        break;
    case ColFee:
        feeEdited();
        break;
    default:
        break;
    }
    // The total is refreshed after an edit in whatever column, once the model has taken the new
    // value.
    showBatchTotal();
}

void frmCommunication::quantityEntered()
{
    EntryGrid* g = grdNewInput;
    const int row = g->CurrentRow();
    ward::RequestLine* l = editedLine();
    // Where the quantity is closed, the typed figure is overwritten with the model's own. On the
    // entry row there is nothing to restore.
    if (!l || !l->settings.openQuantity) {
        if (l)
            g->SetCellText(row, ColQty, QString::number(l->quantity));
        return;
    }
    const charging::EntryMessage m = Entry.setQuantity(row - 1, g->Get_CellText(row, ColQty));
    if (!m.isEmpty())
        ui::message(m.text, m.title, m.critical ? ui::Icon::Critical : ui::Icon::Exclamation, this);
    // Shows what the model holds after the call, which need not be the typed text when a message
    // came up.
    showLine(g, row);
    InitMarkUps();
    // An accepted quantity leaves the cursor on Qty; one that raised a message moves it to
    // Specimen.
    g->setCurrentCellRC(row, m.isEmpty() ? ColQty : ColSpecimen);
}

void frmCommunication::itemPriceEntered()
{
    EntryGrid* g = grdNewInput;
    const int row = g->CurrentRow();
    ward::RequestLine* l = editedLine();
    // A line with a fixed rate, as every station line has, ignores a typed price.
    if (!l || l->settings.fixedRate)
        return;
    // The row's own exam gives the STAT markup.
    const charging::EntryMessage m = Entry.setItemPrice(row - 1, g->Get_CellText(row, ColItemPrice));
    if (!m.isEmpty()) {
        // The specific reason is preferred, with the general text as fallback. Showing the line
        // again then replaces the refused price with the model's.
        ui::message(m.reason.isEmpty() ? m.text : m.reason, QString(), ui::Icon::Exclamation, this);
        showLine(g, row);
        return;
    }
    InitMarkUps();
}

void frmCommunication::feeEdited()
{
    EntryGrid* g = grdNewInput;
    const int row = g->CurrentRow();
    ward::RequestLine* l = editedLine();
    // On the entry row there is no line to carry a fee, so the typed figure goes no further.
    if (!l)
        return;
    const charging::EntryMessage m = Entry.setFee(row - 1, g->Get_CellText(row, ColFee));
    if (!m.isEmpty()) {
        ui::message(m.reason.isEmpty() ? m.text : m.reason, QString(), ui::Icon::Exclamation, this);
        // Restores the fee cell from the model after a refusal; the markups are not run, since no
        // new fee was accepted.
        showLine(g, row);
        return;
    }
    InitMarkUps();
}

// Enter completes the cell under the cursor according to its column; other keys just refresh the
// total. The key is left unchanged, so the grid still sees it.
void frmCommunication::grdNewInput_KeyPressed(int& key)
{
    EntryGrid* g = grdNewInput;
    if (key == 13) {
        const int row = g->CurrentRow();
        ward::RequestLine* l = lineAt(g, row);
        switch (g->CurrentColumn()) {
        case ColCode:
            // A station line keeps its exam: it is charged against its own request.
            if (l && !l->stationRequestNum.trimmed().isEmpty())
                break;
            AddExam(g->CurrentCellText());
            // The row is read again because AddExam may have moved the cursor, for instance to the
            // last line after a duplicate.
            g->SetColumnEditor(g->CurrentRow(), ColType, EntryGrid::EditorDropDown, kRoutineOrStat);
            break;
        case ColType:
            typeChangeRule(g);
            CurrentExamCode = g->Get_CellText(row, ColCode);
            // An empty specimen asks for the exam's choice afresh after a Type change, while Enter
            // on the Specimen cell passes the text already there. The empty grid name selects the
            // editable grid.
            LoadSpecimens(CurrentExamCode, QString(), QString());
            InitMarkUps();
            break;
        case ColSpecimen:
            CurrentExamCode = g->Get_CellText(row, ColCode);
            LoadSpecimens(CurrentExamCode, g->Get_CellText(row, ColSpecimen), QString());
            break;
        case ColQty:
            quantityEntered();
            break;
        case ColItemPrice:
            itemPriceEntered();
            break;
        case ColReader:
            if (l) {
                // SearchReader replaces this text with the reader's code but writes the grid cells
                // itself, so the local copy can be dropped afterwards.
                QString text = g->Get_CellText(row, ColReader);
                SearchReader(text, l->code, QString());
            }
            break;
        default:
            // Enter on Amount changes nothing: the amount is the engine's.
            break;
        }
    }
    showBatchTotal();
}

// ---- adding and pricing ------------------------------------------------

void frmCommunication::AddExam(const QString& code)
{
    EntryGrid* g = grdNewInput;
    CodeRejected = false;
    // Accepted until shown otherwise, so that cursor moves during the work are not sent back to
    // Code; a search without a result reverses it.
    CodeAccepted = true;
    try {
        const db::Recordset picked = ShowCodeSearch(1, code, QStringLiteral("B"));
        if (!modMain().CodeFound || picked.isEmpty()) {
            CodeRejected = true;
            CodeAccepted = false;
            g->setCurrentColumn(ColCode);
            return;
        }
        modMain().CodeSearchResult = picked;
        const db::Row rec = picked.first();
        CurrentExamCode = rec.text(QStringLiteral("LabExamID")).trimmed();
        LastStatFlag = OffHours ? QStringLiteral("Y") : QStringLiteral("N");
        const int row = g->CurrentRow();
        // The cursor's own line is left out of the duplicate check, so its exam can be entered
        // again. With 3 lines and the cursor on row 2, the codes of lines[0] and lines[2] are
        // compared; on entry row 4 all three are.
        QStringList others;
        for (int i = 0; i < lines.size(); ++i)
            if (i != row - 1)
                others << lines.at(i).code;
        const pricing::AddedExam r =
            pricing::priceAddedExam(CurrentExamCode, others,
                                    entry::askingZeroRate(pricing::AddOptions::wardAddExam(txtRequestEntry[0]->text(), OffHours), this));
        if (r.outcome == pricing::AddOutcome::Duplicate) {
            ui::message(QStringLiteral("Item already exists!"), QStringLiteral("Double entry"), ui::Icon::Critical, this);
            // Goes to the row of the last line: with 5 rows that is row 3. qMax keeps the cursor
            // off the heading when there are no lines yet.
            g->setCurrentCellRC(qMax(1, g->Rows() - 2), ColAmount);
            return;
        }
        if (r.outcome == pricing::AddOutcome::NoPrice)
            ui::message(pricing::noPriceMessage(r), pricing::noPriceTitle(), ui::Icon::Exclamation, this);
        // A missing price has been reported just above and ends here as well; the model is changed
        // only for an exam that was added.
        if (r.outcome != pricing::AddOutcome::Added)
            return;  // not chargeable: refused without a word
        ward::RequestLine l = ward::addedLine(r, rec.text(QStringLiteral("LabExam")));
        l.sectionId = rec.text(QStringLiteral("SectionID"));
        // On a row that holds a line the new exam takes that line's place; on the entry row or
        // lower it goes to the end of the list.
        const bool replaces = row >= 1 && row <= lines.size();
        // An added line takes the new exam whole; its remarks stay.
        if (replaces)
            l.remarks = lines.at(row - 1).remarks;
        Entry.place(replaces ? row - 1 : int(lines.size()), l);
        showEditedLines();
        InitMarkUps();
        // Adding from entry row 4 with 3 lines makes 4 lines, and the cursor stays on row 4. From
        // a lower row 6 it goes to 4, where the new line is shown.
        g->setCurrentCellRC(int(lines.size()) >= row ? row : int(lines.size()), ColCode);
        applyRowLocks();
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Critical, this);
    }
}

// The request grid's way of adding an exam: the code is looked up directly and no other codes are
// passed for a duplicate check. An inpatient's room class goes into the price.
void frmCommunication::AddExamByCode(const QString& code)
{
    EntryGrid* g = grdInput;
    g->LockColumn(ColAmount);
    LastStatFlag = OffHours ? QStringLiteral("Y") : QStringLiteral("N");
    // Both amount columns are locked again on the normal path, after a database error and on the
    // early returns, which is why each of them goes through this helper.
    const auto done = [g] {
        g->LockColumn(ColAmount);
        g->LockColumn(ColPrice);
    };
    const int row = g->CurrentRow();
    ward::RequestLine* existing = lineAt(g, row);
    if (existing && !existing->stationRequestNum.trimmed().isEmpty()) {
        done();
        return;  // a station line keeps its exam
    }
    try {
        const auto& search = modMain().CodeSearch;
        // Without a search service the method ends quietly; it must be tested before SearchMode is
        // set on it.
        if (!search)
            return done();
        search->SearchMode = true;
        if (!search->SearchListing(code, suite::ICodeSearch::kLabExams) || search->LABExamRecord.isEmpty()) {
            ui::message(QStringLiteral("Laboratory Exam does not exist!"), QStringLiteral("Invalid Exam"), ui::Icon::Exclamation, this);
            CodeRejected = true;
            CodeAccepted = false;
            g->setCurrentColumn(ColCode);
            return done();
        }
        const db::Row rec = search->LABExamRecord.first();
        const QString examCode = rec.text(QStringLiteral("ResultCode")).trimmed();
        // The room class is known just for an inpatient whose patient lookup is present; otherwise
        // an empty class is passed.
        const QString roomClass = m_patientLookup && IsInPatient ? m_patientLookup->Admission.Room.RoomClassID : QString();
        const pricing::AddedExam r =
            pricing::priceAddedExam(examCode, {}, entry::askingZeroRate(pricing::AddOptions::wardRequestGrid(IsInPatient, roomClass, OffHours), this));
        if (r.outcome == pricing::AddOutcome::NoPrice)
            ui::message(pricing::noPriceMessage(r), pricing::noPriceTitle(), ui::Icon::Exclamation, this);
        // The flags and the cursor mark the code as rejected for every outcome but Added, whether
        // or not a message was shown.
        if (r.outcome != pricing::AddOutcome::Added) {
            CodeRejected = true;
            CodeAccepted = false;
            g->setCurrentColumn(ColCode);
            return done();
        }
        CodeRejected = false;
        CodeAccepted = true;
        const ward::RequestLine l = ward::addedLine(r, rec.text(QStringLiteral("LabExam")));
        // The model answers with the index at which the line was placed, and the grid row is one
        // higher: index 2 is shown in row 3.
        const int index = Entry.place(existing ? row - 1 : int(lines.size()), l);
        const int shown = index + 1;
        if (g->Rows() < lines.size() + 2)
            g->setRows(int(lines.size()) + 2);
        InitMarkUps();
        showLine(g, shown);
        g->setCurrentCellRC(shown, ColQty);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Critical, this);
    }
    done();
}

// Re-prices the editable grid's cursor line from its Type cell. It does not move on to the
// markups; that is left to the caller.
void frmCommunication::SetRowType()
{
    EntryGrid* g = grdNewInput;
    const int row = g->CurrentRow();
    // Also ends here while the request grid is in use, because editedLine is null then.
    if (!editedLine())
        return;
    Entry.surchargeTime = OffHours;
    try {
        Entry.setType(row - 1, g->Get_CellText(row, ColType));
        showLine(g, row);
    } catch (const db::DbError&) {
        // The re-pricing keeps what it had; the markups still run.
    }
}

// Answers whether every line row of the request grid has a numeric code and a numeric amount. It
// stops at the first bad cell with the cursor on that row's Code.
bool frmCommunication::ValidateExamCodes()
{
    EntryGrid* g = grdInput;
    // An exam code is a number; an amount cell reads as the print-outs
    // ("1,234.50").
    const auto numeric = [](const QString& t, bool amount) {
        bool ok = false;
        if (amount)
            (void)Money::fromText(t.trimmed(), &ok);
        else
            t.trimmed().toDouble(&ok);
        // Blank text is refused separately, whatever the parser reports for it.
        return ok && !t.trimmed().isEmpty();
    };
    for (int column : {int(ColCode), int(ColAmount)}) {
        // The heading and the entry row are left out: with 5 rows, rows 1 to 3 are tested. Codes
        // are checked for all rows before the first amount is.
        for (int r = 1; r <= g->Rows() - 2; ++r) {
            g->setCurrentCellRC(r, ColCode);
            if (!numeric(g->Get_CellText(r, column), column == ColAmount)) {
                ui::message(QStringLiteral("Please fill-in valid Exam Codes."), QStringLiteral("Invalid Exam Code"), ui::Icon::Information, this);
                g->setCurrentCellRC(r, ColCode);
                return false;
            }
        }
    }
    return true;
}

// ---- the request grid's events -----------------------------------------

void frmCommunication::grdInput_CellChanged()
{
    EntryGrid* g = grdInput;
    const int row = g->CurrentRow();
    // Merely arriving in the Reader column opens the reader search for that row.
    if (g->CurrentColumn() == ColReader) {
        QString text = g->Get_CellText(row, ColReader);
        SearchReader(text, g->Get_CellText(row, ColCode), QStringLiteral("grdInput"));
    }
    // The item price is not typed on this grid, so the cursor is sent to Type.
    if (g->CurrentColumn() == ColItemPrice)
        g->setCurrentColumn(ColType);
    g->LockColumn(ColAmount);
}

void frmCommunication::grdInput_RowCommand() { cmdDelay_Click(); }

void frmCommunication::grdInput_SearchRequested()
{
    grdInput->LockColumn(ColAmount);
    grdInput->LockColumn(ColRemarks);
    AddExamByCode(grdInput->CurrentCellText());
}

void frmCommunication::grdInput_CellEdited()
{
    EntryGrid* g = grdInput;
    if (g->CurrentColumn() == ColType)
        typeChangeRule(g);
    showBatchTotal();
}

void frmCommunication::grdInput_KeyPressed(int& key)
{
    EntryGrid* g = grdInput;
    g->LockColumn(ColAmount);
    g->LockColumn(ColRemarks);
    // The two locks above apply on any key; the work below is for Enter alone.
    if (key != 13)
        return;
    if (g->CurrentColumn() == ColType) {
        typeChangeRule(g);
    } else if (g->CurrentColumn() == ColReader) {
        QString text = g->Get_CellText(g->CurrentRow(), ColReader);
        SearchReader(text, g->Get_CellText(g->CurrentRow(), ColCode), QStringLiteral("grdInput"));
    }
}

void frmCommunication::grdInput_StateNotice() { grdInput->LockColumn(ColAmount); }

void frmCommunication::fraTable_Click()
{
    // A click on the frame takes the cursor off the Amount column.
    if (grdInput->CurrentColumn() == ColAmount)
        grdInput->setCurrentColumn(ColCode);
}

void frmCommunication::txtRequestEntry_KeyPress(int index, int& key)
{
    // Upper-cases the character; KeyTap then sends the changed one in place of the typed one.
    // Codes below 32, such as Enter and Escape, are left alone.
    if (key >= 32)
        key = QString(QChar(key)).toUpper().at(0).unicode();
    if (key != 13)
        return;
    // Zero makes KeyTap swallow the Enter in either box. Only the second box, when filled, goes on
    // to look up a doctor.
    key = 0;
    if (index != 1 || txtRequestEntry[1]->text().trimmed().isEmpty())
        return;
    try {
        // The ward keeps the doctor's code, not in a box.
        if (const auto d = entry::lookUpDoctor(txtRequestEntry[1]->text(), nullptr, txtRequestEntry[1],
                                               {.name = entry::DoctorLookupRules::Name::LastSpaceFirst, .cancelSays = false}, this))
            DoctorID = d->code.trimmed();  // trimmed: it compares as a code
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Critical, this);
    }
}

void frmCommunication::txtRemarks_KeyPress(int& key) { key = BlockApostrophe(key); }

void frmCommunication::ToggleHelpPicture()
{
    // The state runs from 0 to 1 and then alternates between 1 and 2, so the picture index below,
    // state minus 1, is 0 or 1.
    HelpPictureState = HelpPictureState == 1 ? 2 : 1;
    const QStyle::StandardPixmap pictures[2] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    imgHelpFile_0->setPixmap(style()->standardIcon(pictures[HelpPictureState - 1]).pixmap(32, 32));
}

// ---- specimens and readers ----------------------------------------------

EntryGrid* frmCommunication::gridNamed(const QString& gridName) const
{
    // Every name other than "grdInput", the empty one included, means the editable grid.
    return gridName == QLatin1String("grdInput") ? grdInput : grdNewInput;
}

void frmCommunication::LoadSpecimens(const QString& examCode, const QString& specimen, const QString& gridName)
{
    EntryGrid* g = gridNamed(gridName);
    const int row = g->CurrentRow();
    pricing::SpecimenChoice choice;
    try {
        // The last argument tells the choice whether the request grid is asking.
        choice = pricing::chooseSpecimens(examCode, specimen, g == grdInput);
    } catch (const db::DbError&) {
        entry::sayNoSpecimen(this);
        return;
    }
    ward::RequestLine* l = lineAt(g, row);
    // When there is nothing to pick from a list, the specimen is taken at once: into the line if
    // the row has one, and into the cells either way.
    if (choice.kind != pricing::SpecimenChoice::List) {
        const pricing::Specimen s = choice.taken();
        if (l) {
            l->specimenId = s.code;
            l->specimen = s.name;
        }
        g->SetCellText(row, ColSpecimenId, s.code);
        g->SetCellText(row, ColSpecimen, s.name);
        g->setCurrentCellRC(row, ColSpecimen);
        return;
    }
    // The grid and row are remembered for lvwSpecimen_KeyPress, which runs later and must fill the
    // row that asked. The frame is disabled meanwhile so that its cursor cannot be moved by the
    // user.
    m_specimenGrid = g;
    m_specimenRow = row;
    (g == grdInput ? fraTable : fraNewTable)->setEnabled(false);
    entry::showSpecimenList(lvwSpecimen, fraSpecimen, choice.specimens);
}

void frmCommunication::lvwSpecimen_KeyPress(int key)
{
    EntryGrid* g = m_specimenGrid ? m_specimenGrid : grdNewInput;
    if (key == 13) {
        const QTreeWidgetItem* item = lvwSpecimen->currentItem();
        const int row = m_specimenRow;
        // Without a selected entry, Enter closes the list and leaves the specimen as it was.
        if (item && row >= 1) {
            if (ward::RequestLine* l = lineAt(g, row)) {
                l->specimenId = item->text(0);
                l->specimen = item->text(1);
            }
            g->SetCellText(row, ColSpecimen, item->text(1));
            g->SetCellText(row, ColSpecimenId, item->text(0));
            // The cells were filled by code and not typed, so the grid is told of the edit
            // explicitly.
            g->setEditedFlag(true);
        }
        fraSpecimen->hide();
        fraTable->setEnabled(true);
        if (row >= 1)
            g->setCurrentCellRC(row, ColSpecimen);
    }
    // Every key gives the grid back; the amount stays the engine's.
    fraNewTable->setEnabled(true);
    // After Enter the row was set just above, and this moves along it to Qty, the next cell to
    // complete.
    if (g->CurrentRow() >= 1)
        g->setCurrentColumn(ColQty);
    if (key == 13)
        g->setFocus();
}

// Picks a reader for the cursor row of the named grid. On success readerText comes back as the
// reader's code; when nobody is picked, the text, cells and line stay as they were.
void frmCommunication::SearchReader(QString& readerText, const QString& examCode, const QString& gridName)
{
    EntryGrid* g = gridNamed(gridName);
    const int row = g->CurrentRow();
    ward::RequestLine* l = lineAt(g, row);
    try {
        // The row's own exam decides whether a pathologist is picked first.
        const auto d = entry::pickReader(readerText, l ? l->settings.pathoSelection : QString(), {}, this);
        if (!d)
            return;
        readerText = d->code;
        // The line is looked up again because the earlier pointer would be stale if the list had
        // changed while the reader was being picked.
        l = lineAt(g, row);
        const QString name = entry::inpatientDoctorName(d->lastName, d->firstName);
        g->SetCellText(row, ColReaderId, d->code);
        g->SetCellText(row, ColReader, name);
        // On a row without a line just the two cells are filled; there is nothing to price.
        if (!l)
            return;
        // The fee of the line's exam for the admission, by its quantity.
        Entry.patientKey = txtRequestEntry[0]->text();
        // The admission key has to be set before this call, since the reader's fee is worked out
        // for that admission.
        Entry.setReader(row - 1, d->code, name);
        InitMarkUps();
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Critical, this);
    }
}

QString frmCommunication::GetDefaultPathologist() { return entry::GetDefaultPathologist(); }

bool frmCommunication::ListPendingRequests()
{
    const db::Recordset rs = ward::searchPending(*modMain().Connection, QStringLiteral("1"), QString());
    // False means that nothing is pending; an open list then keeps what it shows.
    if (rs.isEmpty())
        return false;
    // Looks for an open pending list among the application's top-level windows and refreshes the
    // first one found. The answer is true even when no such window is open, because it tells of
    // pending requests and not of a refresh.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* list = qobject_cast<frmPendingList*>(w)) {
            list->rstPending = rs;
            list->FillPendingGrid();
            // A current cell is set only when the grid has rows to select.
            if (list->grdPendingList->rowCount() > 0)
                list->grdPendingList->setCurrentCell(0, 0);
            QFont bold = list->grdPendingList->horizontalHeader()->font();
            bold.setBold(true);
            list->grdPendingList->horizontalHeader()->setFont(bold);
            break;
        }
    }
    return true;
}

} // namespace lab
