/*
 * Shows pending request rows in a coloured grid and lets the user open or acknowledge the current
 * one. The opener sets rstPending and the flags first, and showing the window binds those rows; a
 * search binds its own result and leaves rstPending alone. A change of current row runs
 * grdPendingList_Click, which settles whether Select or the acknowledgement button can be used.
 * Opening a request is modal; afterwards the list is read again and rebound, or the window closes
 * if nothing is left. Cells may show words in place of codes, so row values are read through
 * selectedText.
 */
#include "charging/ward/frmpendinglist.h"
#include "charging/ward/frmcommbbk.h"
#include "charging/ward/frmcommunication.h"
#include "charging/ward/pendingrequests.h"
#include "platform/core/patientkind.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "suite/components.h"
#include "platform/ui/listgrid.h"
#include "platform/core/text.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

// Columns the window reads by position.
enum Col { ColIdNum = 1, ColStat = 3, ColDoctor = 8, ColItem = 9, ColRequestNum = 11, ColNurse = 13, ColStation = 14,
           ColPatientType = 15, ColDialysis = 16, ColTransplant = 17, ColPrinted = 19 };

// A cell shown in words keeps the stored code here.
constexpr int kStoredRole = Qt::UserRole + 1;

// Widths in twips of columns 0 to 13; 0 hides a column.
const int kWidths[] = {2500, 0, 3000, 500, 0, 1500, 2000, 3500, 0, 0, 0, 1000, 0, 3000};

// The list's headings in words, by the procedure's field names.
QString headingOf(const QString& field)
{
    // Built once, on first use. The keys are in lower case because the lookup lowers the field
    // name first: RequestNum finds requestnum and is headed Request No.
    static const QHash<QString, QString> words{
        {QStringLiteral("patientname"), QStringLiteral("Patient Name")}, {QStringLiteral("idnum"), QStringLiteral("Adm. No.")},
        {QStringLiteral("exam"), QStringLiteral("Exam")}, {QStringLiteral("stat"), QStringLiteral("Stat")},
        {QStringLiteral("hospnum"), QStringLiteral("Hospital No.")}, {QStringLiteral("room"), QStringLiteral("Room")},
        {QStringLiteral("requestdate"), QStringLiteral("Request Date")}, {QStringLiteral("remarks"), QStringLiteral("Remarks")},
        {QStringLiteral("doctorid"), QStringLiteral("Doctor")}, {QStringLiteral("itemid"), QStringLiteral("Code")},
        {QStringLiteral("specimenid"), QStringLiteral("Specimen")}, {QStringLiteral("requestnum"), QStringLiteral("Request No.")},
        {QStringLiteral("sectionid"), QStringLiteral("Section")}, {QStringLiteral("requestingnurse"), QStringLiteral("Requesting Nurse")},
        {QStringLiteral("stationid"), QStringLiteral("Station")}, {QStringLiteral("patienttype"), QStringLiteral("Patient Type")},
        {QStringLiteral("dialysis"), QStringLiteral("Dialysis")}, {QStringLiteral("transplant"), QStringLiteral("Transplant")},
        {QStringLiteral("revenueid"), QStringLiteral("Revenue")}, {QStringLiteral("printed"), QStringLiteral("Printed")}};
    // A field without an entry is headed by its own name, in the case it came in.
    return words.value(field.toLower(), field);
}

// The number holds red in its low byte, then green, then blue: 255 gives QColor(255, 0, 0) and
// 65280 gives QColor(0, 255, 0).
QColor colourOf(int stored) { return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF); }

// Turns a raw value into the text used for display, for row colours and for comparing sections, so
// all three see the same form.
QString cellText(const QVariant& v)
{
    // An invalid QDateTime falls through to variantToText with the other types.
    if (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid())
        return text::dateTimeText(v.toDateTime());
    return db::variantToText(v);
}

// Holds the wait cursor for as long as the object lives. The destructor also runs when an
// exception leaves the scope, and Qt stacks override cursors, so each guard takes off just the one
// it put on.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Builds and wires the widgets but reads no data. The grid and lblFilter stay empty until
// showEvent, which gives the opener time to set the public fields.
frmPendingList::frmPendingList(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPendingList"));
    setWindowTitle(QStringLiteral("Nurse Pending Requests"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = new QLabel(QStringLiteral("Pending Requests"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader_0"));
    QFont big = lblHeader->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblHeader->setFont(big);
    lblCommType = new QLabel(QStringLiteral("Nurse Pending Requests"), this);
    lblCommType->setObjectName(QStringLiteral("lblCommType"));
    auto* top = new QHBoxLayout;
    top->addWidget(lblHeader);
    top->addStretch(1);
    top->addWidget(lblCommType);
    layout->addLayout(top);

    lblFilter = new QLabel(this);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    layout->addWidget(lblFilter);

    auto* search = new QGroupBox(QStringLiteral("Searc&h Patient"), this);
    auto* sl = new QHBoxLayout(search);
    auto* lblLast = new QLabel(QStringLiteral("&Last Name :"), search);
    txtSearch = new QLineEdit(search);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    lblLast->setBuddy(txtSearch);
    // Typing is turned to capitals in place. setText moves the cursor to the end, so its position
    // is put back: an "a" typed third in a six-letter name leaves the cursor at 3, not 6.
    // textEdited is not emitted by setText, so the handler does not call itself.
    connect(txtSearch, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = txtSearch->cursorPosition();
            txtSearch->setText(t.toUpper());
            txtSearch->setCursorPosition(pos);
        }
    });
    // The filter catches Enter and Down here, before the line edit or the dialog acts on them.
    txtSearch->installEventFilter(this);
    cmdSearch = new QPushButton(QStringLiteral("..."), search);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    // With autoDefault off, Enter does not press this button by way of the dialog; eventFilter
    // decides what Enter does.
    cmdSearch->setAutoDefault(false);
    connect(cmdSearch, &QPushButton::clicked, this, &frmPendingList::cmdSearch_Click);
    sl->addWidget(lblLast);
    sl->addWidget(txtSearch, 1);
    sl->addWidget(cmdSearch);
    layout->addWidget(search);

    grdPendingList = new QTableWidget(this);
    grdPendingList->setObjectName(QStringLiteral("grdPendingList"));
    grdPendingList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPendingList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPendingList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPendingList->verticalHeader()->hide();
    grdPendingList->setWordWrap(false);
    // Column widths follow the first rows of a long list, not all of them.
    grdPendingList->horizontalHeader()->setResizeContentsPrecision(500);
    grdPendingList->installEventFilter(this);
    connect(grdPendingList, &QTableWidget::cellClicked, this, [this] { grdPendingList_Click(); });
    // Covers moves by keyboard and the setCurrentCell calls in the code, which cellClicked does
    // not report.
    connect(grdPendingList, &QTableWidget::currentCellChanged, this, [this] { grdPendingList_Click(); });
    connect(grdPendingList, &QTableWidget::cellDoubleClicked, this, [this] { grdPendingList_DblClick(); });
    layout->addWidget(grdPendingList, 1);

    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("* Legend : "), this));
    // The swatches go through colourOf as the rows do, so a change to one of these constants shows
    // in the legend too.
    const struct { int colour; const char* text; } keys[] = {{ward::kStatColour, "- STAT REQUEST"},
                                                             {ward::kNoticeColour, "- CM REQUEST"},
                                                             {ward::kPrintedColour, " - PRINTED FORMS"}};
    for (const auto& k : keys) {
        auto* swatch = new QLabel(this);
        swatch->setFixedSize(24, 14);
        swatch->setAutoFillBackground(true);
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, colourOf(k.colour));
        swatch->setPalette(p);
        legend->addWidget(swatch);
        legend->addWidget(new QLabel(QLatin1String(k.text), this));
    }
    legend->addStretch(1);
    layout->addLayout(legend);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Choose Patient then click Select button or Double click the Patient."), this));
    bottom->addStretch(1);
    CmdAccept = new QPushButton(QStringLiteral("Recognize Credit Memo"), this);
    CmdAccept->setObjectName(QStringLiteral("CmdAccept"));
    // Stays hidden until a cancellation notice becomes the current row.
    CmdAccept->hide();
    connect(CmdAccept, &QPushButton::clicked, this, &frmPendingList::CmdAccept_Click);
    cmdPending = new QPushButton(QStringLiteral("&Select"), this);
    cmdPending->setObjectName(QStringLiteral("cmdPending"));
    connect(cmdPending, &QPushButton::clicked, this, &frmPendingList::cmdPending_Click);
    cmdClose = new QPushButton(QStringLiteral("E&xit"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : {CmdAccept, cmdPending, cmdClose}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);

    // Kept for the acknowledgement; nothing pops it up.
    mnuPop = new QMenu(QStringLiteral("Pop up Menu"), this);
    mnuPop->setObjectName(QStringLiteral("mnuPop"));
    mnuRecognized = mnuPop->addAction(QStringLiteral("Reconized Credit Memo"));
    mnuRecognized->setObjectName(QStringLiteral("mnuRecognized"));
    connect(mnuRecognized, &QAction::triggered, this, &frmPendingList::CmdAccept_Click);

    resize(1200, 640);
}

// Binds the rows already in rstPending and does not query for them, so the opener must have filled
// it before showing the window. A later show binds whatever rstPending holds by then.
void frmPendingList::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    EmbossHeader(this);
    const QString section = SectionFilter.trimmed();
    // The section is named once per opening; its code stands in when the
    // name cannot be read.
    if (!section.isEmpty() && m_sectionName.isEmpty()) {
        // A failed read is swallowed here, because the name only serves the label and the list
        // must still fill. The empty name also means the next show tries again.
        try {
            if (modMain().Connection)
                m_sectionName = modMain().Connection->scalar(QStringLiteral("SELECT LabSection FROM BUILD_FILE..tbCoLabSection WHERE LabSectionID = ?"),
                                                             {section}).toString().trimmed();
        } catch (const db::DbError&) {
            m_sectionName.clear();
        }
    }
    lblFilter->setText(section.isEmpty()           ? QStringLiteral("Showing the pending requests of every section.")
                       : m_sectionName.isEmpty()   ? QStringLiteral("Showing the pending requests of section %1 only.").arg(section)
                                                   : QStringLiteral("Showing the pending requests of the %1 section only.").arg(m_sectionName));
    FillPendingGrid();
}

// Rebuilds the whole grid from rs. Cells are placed and read by column position, so rs must bring
// its columns in the order that Col and kWidths expect. Passing colour as false leaves the rows in
// the default colours.
void frmPendingList::bindGrid(const db::Recordset& rs, bool colour)
{
    grdPendingList->setUpdatesEnabled(false);
    // This also drops the current cell, so the setCurrentCell at the end counts as a change and
    // refreshes the buttons even when row 0 was current before.
    grdPendingList->clear();
    grdPendingList->setColumnCount(rs.columnCount());
    grdPendingList->setRowCount(rs.rowCount());
    QStringList headings;
    for (int c = 0; c < rs.columnCount(); ++c)
        headings << headingOf(rs.columnName(c));
    grdPendingList->setHorizontalHeaderLabels(headings);
    QHeaderView* h = grdPendingList->horizontalHeader();
    for (int c = 0; c < rs.columnCount(); ++c) {
        // Columns past the table get -1 and the header's default width. With 14 entries, column 13
        // is the last with a width of its own, and column 15 takes the default.
        const int twips = c < int(std::size(kWidths)) ? kWidths[c] : -1;
        // Hidden columns are still filled, because selectedText reads the admission number, doctor
        // and item from them.
        grdPendingList->setColumnHidden(c, twips == 0);
        // A heading reads whole even where the column was drawn narrower.
        const int needed = h->fontMetrics().horizontalAdvance(headings.at(c)) + 12;
        if (twips > 0)
            grdPendingList->setColumnWidth(c, std::max(ui::twips(twips), needed));
        else if (twips < 0)
            grdPendingList->setColumnWidth(c, std::max(h->defaultSectionSize(), needed));
    }
    const int dateColumn = rs.columnIndex(QStringLiteral("RequestDate"));
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QVariantList& raw = rs.rawRow(r);
        // The colour is worked out from the raw values, before any code is turned into words. A
        // result of 0 leaves the row uncoloured.
        const int stored = colour ? ward::pendingRowColour(cellText(raw.value(ColStat)), cellText(raw.value(ColItem)),
                                                           cellText(raw.value(ColPrinted)))
                                  : 0;
        for (int c = 0; c < raw.size(); ++c) {
            QString text = c == dateColumn ? cellText(rs.row(r).dateTime(QStringLiteral("RequestDate"))) : cellText(raw.at(c));
            // Codes read as words; the stored value stays with the cell for
            // the colour and for the window the row opens.
            const QString code = text;
            // The test ignores case and outer spaces, so "y " is shown as Yes while the cell keeps
            // "y " as its code. Anything other than Y or N is shown as it came.
            if (c == ColStat) {
                const QString mark = text.trimmed().toUpper();
                if (mark == QLatin1String("Y"))
                    text = QStringLiteral("Yes");
                else if (mark == QLatin1String("N"))
                    text = QStringLiteral("No");
            } else if (c == ColPatientType) {
                text = patientkind::caption(text);
            } else if (c == ColDialysis) {
                text = patientkind::choiceText(patientkind::dialysisChoices(), text);
            } else if (c == ColTransplant) {
                text = patientkind::choiceText(patientkind::transplantChoices(), text);
            }
            auto* item = new QTableWidgetItem(text);
            // The code is stored only where the words differ from it; selectedText falls back to
            // the cell's text otherwise.
            if (text != code)
                item->setData(kStoredRole, code);
            if (stored) {
                item->setBackground(colourOf(stored));
                if (stored == ward::kNoticeColour)
                    item->setForeground(Qt::white);
            }
            grdPendingList->setItem(r, c, item);
        }
    }
    ui::showAmounts(grdPendingList, rs);
    // Names, exams and the words shown for codes read whole, however long.
    for (int c : {0, 2, 6, 7, 13, int(ColPatientType), int(ColDialysis), int(ColTransplant)}) {
        if (c >= rs.columnCount())
            continue;
        // Fitting to contents may shrink a column, so the earlier width is kept as the lower
        // limit: drawn at 200 and fitted to 150, it stays at 200.
        const int drawn = grdPendingList->columnWidth(c);
        grdPendingList->resizeColumnToContents(c);
        grdPendingList->setColumnWidth(c, std::max(drawn, grdPendingList->columnWidth(c)));
    }
    // Making the first row current fires currentCellChanged, which sets the buttons and the notice
    // fields for the new list. An empty list is left without a current row.
    if (rs.rowCount() > 0)
        grdPendingList->setCurrentCell(0, 0);
    grdPendingList->setUpdatesEnabled(true);
}

void frmPendingList::FillPendingGrid() { bindGrid(rstPending, true); }

// Replaces rstPending only; the caller must call FillPendingGrid to show the result. A DbError
// passes to the caller before the assignment, so the old rows are kept.
void frmPendingList::RequeryPending()
{
    rstPending = requery ? requery()
                         : ward::searchPending(*modMain().Connection, ward::pendingSearchMode(RetrieveOPD, BBKPending), QString());
}

// Returns the stored code where the cell shows words, so a cell reading Yes gives back Y. With no
// current row, a column past the last one or a cell without an item, the result is empty.
QString frmPendingList::selectedText(int column) const
{
    const int row = grdPendingList->currentRow();
    if (row < 0 || column >= grdPendingList->columnCount())
        return QString();
    const QTableWidgetItem* item = grdPendingList->item(row, column);
    if (!item)
        return QString();
    const QVariant stored = item->data(kStoredRole);
    return stored.isValid() ? stored.toString() : item->text();
}

// Searches by the typed last name and binds the result directly. The rows in rstPending stay as
// they were, so the list shown after a request is opened comes from RequeryPending, not from this
// search.
void frmPendingList::cmdSearch_Click()
{
    BusyCursor busy;
    try {
        db::Recordset rs = ward::searchPending(*modMain().Connection, ward::pendingSearchMode(RetrieveOPD, BBKPending), txtSearch->text());
        // The search keeps the list to the section shown above it.
        const int sectionColumn = rs.columnIndex(QStringLiteral("SectionID"));
        // Rows are compared without case or outer spaces, so "ch " matches a filter of "CH". A
        // result without a SectionID column is not narrowed.
        if (!SectionFilter.trimmed().isEmpty() && sectionColumn >= 0) {
            QList<QVariantList> kept;
            for (int r = 0; r < rs.rowCount(); ++r)
                if (cellText(rs.rawRow(r).value(sectionColumn)).trimmed().compare(SectionFilter.trimmed(), Qt::CaseInsensitive) == 0)
                    kept << rs.rawRow(r);
            // The same columns are passed on, so the positions in Col still hold for the narrowed
            // rows.
            rs = db::Recordset(rs.columns(), kept);
        }
        // A search that finds nothing leaves the previous list, and its current row, on screen.
        if (!rs.isEmpty())
            bindGrid(rs, true);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Nursing Communication"), ui::Icon::Exclamation, this);
    }
}

// Keeps the two actions exclusive: an ordinary row can be opened, a cancellation notice can only
// be acknowledged.
void frmPendingList::grdPendingList_Click()
{
    // bindGrid's clear() also leads here with no current row; the buttons then stay as they are
    // until a row is chosen.
    if (grdPendingList->currentRow() < 0)
        return;
    if (!ward::isCancellationNotice(selectedText(ColItem))) {
        CmdAccept->hide();
        cmdPending->setEnabled(true);
        return;
    }
    CmdAccept->show();
    cmdPending->setEnabled(false);
    // The acknowledgement works from these copies and not from the grid, so they must be taken
    // whenever a notice becomes current.
    m_noticeIdNum = selectedText(ColIdNum).trimmed();
    m_noticeItem = selectedText(ColItem).trimmed();
    m_noticeRequestNum = selectedText(ColRequestNum).trimmed();
}

// A double click on a notice does nothing; other rows open as with Select.
void frmPendingList::grdPendingList_DblClick()
{
    if (grdPendingList->currentRow() < 0 || ward::isCancellationNotice(selectedText(ColItem)))
        return;
    cmdPending_Click();
}

// Opens the current row's request window, waits for it to close, then reads the list again, since
// the window may have changed what is pending.
void frmPendingList::cmdPending_Click()
{
    // Nothing to open from the heading or an empty list.
    if (grdPendingList->currentRow() < 0 || !cmdPending->isEnabled())
        return;
    try {
        // BBKPending chooses the window. Only frmCommBBK is given the dialysis and transplant
        // codes, and only frmCommunication the station.
        if (BBKPending) {
            frmCommBBK w(this);
            w.IdNum = selectedText(ColIdNum);
            w.DoctorID = selectedText(ColDoctor);
            w.PatientType = selectedText(ColPatientType);
            w.RequestingNurse = selectedText(ColNurse);
            // This relies on selectedText giving the code: toInt turns text that is not a number,
            // such as a caption, into 0.
            w.Dialysis = selectedText(ColDialysis).trimmed().toInt();
            w.Transplant = selectedText(ColTransplant).trimmed().toInt();
            ui::runModal(&w);
        } else {
            frmCommunication w(this);
            w.IdNum = selectedText(ColIdNum);
            w.DoctorID = selectedText(ColDoctor);
            w.PatientType = selectedText(ColPatientType);
            w.RequestingNurse = selectedText(ColNurse);
            w.RequestDepartmentID = selectedText(ColStation);
            ui::runModal(&w);
        }
        // Made only after the modal window has closed, so the user does not work under a wait
        // cursor. It is gone again before either message below appears.
        BusyCursor busy;
        RequeryPending();
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Nursing Communication"), ui::Icon::Exclamation, this);
        return;
    }
    // With nothing left to choose from, the window closes itself instead of showing an empty grid.
    if (rstPending.isEmpty()) {
        ui::message(QStringLiteral("No Pending Request!"), QStringLiteral("Nursing Communication"), ui::Icon::Exclamation, this);
        reject();
        return;
    }
    FillPendingGrid();
}

// Acknowledges the notice last recorded by grdPendingList_Click, then refreshes the list. On a
// database error the recorded notice is kept, so the user can try again.
void frmPendingList::CmdAccept_Click()
{
    // An empty request number means that no notice is waiting, either because none was chosen or
    // because the last one is already acknowledged.
    if (m_noticeRequestNum.isEmpty())
        return;
    try {
        const QString employee = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
        ward::acknowledgeCancellation(*modMain().Connection, m_noticeIdNum, m_noticeItem, m_noticeRequestNum, employee);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Nursing Communication"), ui::Icon::Exclamation, this);
        return;
    }
    // Cleared before the search below, because rebinding may make another notice current and
    // record its number; clearing afterwards would lose it.
    m_noticeRequestNum.clear();
    ui::message(QStringLiteral(" Request for cancellation has been recognized !"), QString(), ui::Icon::None, this);
    // The buttons are reset by hand because a search that finds nothing does not rebind the grid,
    // and then no row change would reset them.
    CmdAccept->hide();
    cmdPending->setEnabled(true);
    cmdSearch_Click();
}

void frmPendingList::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Handles Enter and Down for the search box and the grid. Returning true consumes the key, so
// neither the widget nor the dialog acts on it as well.
bool frmPendingList::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == txtSearch) {
                cmdSearch_Click();
                // The patient is picked next, from the list the search
                // found; with nothing found the name is typed again.
                if (grdPendingList->rowCount() > 0 && grdPendingList->isVisible())
                    grdPendingList->setFocus();
                else
                    txtSearch->selectAll();
                return true;
            }
            if (o == grdPendingList) {
                // On a cancellation notice Select is disabled, so Enter opens nothing, yet the key
                // is still consumed.
                if (cmdPending->isEnabled())
                    cmdPending_Click();
                return true;
            }
        }
        // Down from the name goes down the list.
        if (key == Qt::Key_Down && o == txtSearch && grdPendingList->rowCount() > 0) {
            grdPendingList->setFocus();
            // A row that is already current is kept; the first row is taken only when there is
            // none.
            if (grdPendingList->currentRow() < 0)
                grdPendingList->setCurrentCell(0, 0);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
