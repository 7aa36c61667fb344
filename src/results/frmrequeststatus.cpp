/*
 * Lists laboratory requests for a date range, section and last name, and lets the user reprint a
 * request form or tag results for release. LoadRequests queries with the current filters and
 * refills the grid, which then serves as the window's data: the other methods read rows back
 * through cell(). A click on a row fills the header and may tick the row; TATcheck_Click gathers
 * the ticked rows, asks for supervisor clearance, passes them to results::releaseLines and
 * reloads. Changing the current cell empties the header, so that must happen before a click fills
 * it.
 */
#include "results/frmrequeststatus.h"
#include "lookup/frmsearchrequestform.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "results/releasecore.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "suite/components.h"
#include "platform/ui/calendarrange.h"
#include "platform/core/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QCursor>

#include <optional>

namespace lab {

using namespace results::status;

namespace {
// Converts byte for byte as Latin-1, so characters outside that set need QStringLiteral, as the
// legend's dot does.
QString L(const char* s) { return QLatin1String(s); }
// Ticked rows are found by an exact comparison with this text, leading blank included, so write
// and test ticks through this constant.
const QString kTickMark = QStringLiteral(" /");
const QColor kTaggedColour(0x80, 0xFF, 0x80);
// The same grey as in the grid's style sheet, used for the text of a selected row until a click
// gives it a status colour.
const QColor kGridText(0x40, 0x40, 0x40);

QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(ui::twips(1500));
    return l;
}

// Word by word: first letter upper case, the rest lower case.
QString properCase(const QString& text)
{
    // Everything is lowered first, then a letter is raised only at the start or right after white
    // space: "BLOOD BANK" gives "Blood Bank", but "X-RAY" gives "X-ray" because a hyphen does not
    // start a word.
    QString out = text.toLower();
    bool start = true;
    for (QChar& ch : out) {
        if (start && ch.isLetter())
            ch = ch.toUpper();
        start = ch.isSpace();
    }
    return out;
}
} // namespace

// Holds one function shared by all windows of this class. It is returned by reference so that
// other code can install it, and it is empty until then, so callers test it before the call.
std::function<void(const QString&)>& frmRequestStatus::cancelRequestLoader()
{
    static std::function<void(const QString&)> loader;
    return loader;
}

// Takes the status letter, not the word shown in the grid. A letter without a colour gives an
// invalid QColor, which callers must check with isValid() before painting.
QColor frmRequestStatus::statusColour(const QString& letter)
{
    const QString s = letter.trimmed();
    if (s == L("R"))
        return QColor(0xFF, 0x00, 0x00);
    if (s == L("X"))
        return QColor(0x00, 0x00, 0xFF);
    if (s == L("W") || s == L("V"))
        return QColor(0x00, 0xC0, 0x00);
    return QColor();
}

frmRequestStatus::frmRequestStatus(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRequestStatus"));
    setWindowTitle(QStringLiteral("Check the Status of Laboratory Requests"));
    auto* layout = new QVBoxLayout(this);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Show all requests processed from..."), this));
    dtStartDate = new QDateEdit(this);
    dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
    DTEndDate = new QDateEdit(this);
    DTEndDate->setObjectName(QStringLiteral("DTEndDate"));
    for (QDateEdit* d : {dtStartDate, DTEndDate}) {
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        d->setCalendarPopup(true);
        ui::holdToCalendar(d);
    }
    search->addWidget(dtStartDate);
    search->addWidget(new QLabel(QStringLiteral("to"), this));
    search->addWidget(DTEndDate);
    search->addWidget(new QLabel(QStringLiteral("By section.."), this));
    cmbSection = new QComboBox(this);
    cmbSection->setObjectName(QStringLiteral("cmbSection"));
    cmbSection->setMinimumWidth(ui::twips(3000));
    search->addWidget(cmbSection);
    search->addWidget(new QLabel(QStringLiteral("Last Name"), this));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    search->addWidget(txtSearch, 1);
    cmdSearch = new QPushButton(QStringLiteral("Search"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    CmdToday = new QPushButton(QStringLiteral("TODAY"), this);
    CmdToday->setObjectName(QStringLiteral("CmdToday"));
    cmdYesterday = new QPushButton(QStringLiteral("YESTERDAY"), this);
    cmdYesterday->setObjectName(QStringLiteral("cmdYesterday"));
    search->addWidget(cmdSearch);
    search->addWidget(CmdToday);
    search->addWidget(cmdYesterday);
    layout->addLayout(search);

    grdRequest = new QTableWidget(this);
    grdRequest->setObjectName(QStringLiteral("grdRequest"));
    grdRequest->setToolTip(QStringLiteral("Right Click to show the option."));
    grdRequest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRequest->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRequest->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRequest->verticalHeader()->hide();
    grdRequest->setStyleSheet(QStringLiteral("QTableWidget { background: #FFFFFF; color: #404040; }"));
    QPalette pal = grdRequest->palette();
    // A selected row keeps a white background, so the selection shows through its text colour,
    // which grdRequest_Click sets from the row's status.
    pal.setColor(QPalette::Highlight, Qt::white);
    pal.setColor(QPalette::HighlightedText, kGridText);
    grdRequest->setPalette(pal);
    // A table's mouse events arrive at its viewport, so a filter on the table itself would not see
    // the presses on rows.
    grdRequest->viewport()->installEventFilter(this);
    layout->addWidget(grdRequest, 1);

    auto* legend = new QHBoxLayout;
    // The colours come from statusColour, so the legend stays in step with the rows when a colour
    // changes there.
    const struct { const char* caption; QColor colour; } swatches[] = {
        {"Processed", statusColour(L("X"))}, {"Result Released / Verified", statusColour(L("V"))}, {"Cancelled", statusColour(L("R"))}};
    for (const auto& s : swatches) {
        auto* dot = new QLabel(QStringLiteral("\u25CF"), this);
        dot->setStyleSheet(QStringLiteral("color: %1;").arg(s.colour.name()));
        legend->addWidget(dot);
        legend->addWidget(new QLabel(QLatin1String(s.caption), this));
    }
    legend->addStretch();
    layout->addLayout(legend);

    auto* header = new QGroupBox(this);
    auto* g = new QGridLayout(header);
    lblHospNum = valueLabel("lblHospNum", header);
    lblAdmNo = valueLabel("lblAdmNo", header);
    lblPatientName = valueLabel("lblPatientName", header);
    lblRoom = valueLabel("lblRoom", header);
    lblDoctor = valueLabel("lblDoctor", header);
    lblProcedure = valueLabel("lblProcedure", header);
    lblRefnum = valueLabel("lblRefnum", header);
    lblAge = valueLabel("lblAge", header);
    lblGender = valueLabel("lblGender", header);
    txtBdate = new QLineEdit(header);
    txtBdate->setObjectName(QStringLiteral("txtBdate"));
    txtBdate->setReadOnly(true);
    // Each entry gives the caption's place, and the value goes one column to its right. Captions
    // therefore need even columns: Birthdate at row 1, column 2 puts its box in column 3.
    const struct { const char* caption; QWidget* w; int row; int col; } fields[] = {
        {"Hospital # ", lblHospNum, 0, 0},  {"Admission # ", lblAdmNo, 0, 2}, {"Charge Slip #", lblRefnum, 0, 4},
        {"Patient Name", lblPatientName, 1, 0}, {"Birthdate", txtBdate, 1, 2}, {"Age", lblAge, 1, 4},
        {"Sex", lblGender, 1, 6},            {"Room", lblRoom, 2, 0},          {"Doctor", lblDoctor, 2, 2},
        {"Procedure", lblProcedure, 2, 4}};
    for (const auto& f : fields) {
        g->addWidget(new QLabel(QLatin1String(f.caption), header), f.row, f.col);
        g->addWidget(f.w, f.row, f.col + 1);
    }
    // Only the value columns stretch. The last one, which holds just the sex, gets half the share
    // of the others.
    for (int col : {1, 3, 5, 7})
        g->setColumnStretch(col, col == 7 ? 1 : 2);
    layout->addWidget(header);

    auto* buttons = new QHBoxLayout;
    Label1_22 = new QLabel(QStringLiteral("Station Result Tagging"), this);
    Label1_22->setObjectName(QStringLiteral("Label1_22"));
    TATcheck = new QCheckBox(QStringLiteral("For release"), this);
    TATcheck->setObjectName(QStringLiteral("TATcheck"));
    cmdSelectAll = new QPushButton(QStringLiteral("Select/Unselect All"), this);
    cmdSelectAll->setObjectName(QStringLiteral("cmdSelectAll"));
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdRevoke = new QPushButton(QStringLiteral("Revoke"), this);
    cmdRevoke->setObjectName(QStringLiteral("cmdRevoke"));
    cmdRevoke->setEnabled(false);
    cmdClose = new QPushButton(QStringLiteral("&Exit"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(Label1_22);
    buttons->addWidget(TATcheck);
    buttons->addWidget(cmdSelectAll);
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdRevoke);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);

    mnuFile = new QMenu(QStringLiteral("Pop up Menu"), this);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    QAction* requestForm = mnuFile->addAction(QStringLiteral("Request Form Printing"));
    requestForm->setObjectName(QStringLiteral("mnuRequestFormPrinting"));
    QAction* chargeSlip = mnuFile->addAction(QStringLiteral("Chargeslip Printing"));
    chargeSlip->setObjectName(QStringLiteral("mnuChargeslipPrinting"));
    chargeSlip->setVisible(false);
    connect(requestForm, &QAction::triggered, this, [this] { cmdPrint_Click(); });
    connect(chargeSlip, &QAction::triggered, this, [this] { PrintChargeSlip(); });

    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(CmdToday, &QPushButton::clicked, this, [this] { CmdToday_Click(); });
    connect(cmdYesterday, &QPushButton::clicked, this, [this] { cmdYesterday_Click(); });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdRevoke, &QPushButton::clicked, this, [this] { cmdRevoke_Click(); });
    // Only the user's click runs the release; a change made here does not.
    connect(TATcheck, &QCheckBox::clicked, this, [this] { TATcheck_Click(); });
    connect(grdRequest, &QTableWidget::cellClicked, this, [this](int row, int) { grdRequest_Click(row); });
    connect(grdRequest, &QTableWidget::cellDoubleClicked, this, [this] { grdRequest_DblClick(); });
    // However a row becomes the current one (click, arrow keys, Page Down),
    // its request form can be printed.
    connect(grdRequest, &QTableWidget::currentCellChanged, this, [this](int row) {
        // ClearHeader switches Print off, so it has to run before the next line decides on Print
        // again. Arrow keys leave the header empty, since only a click fills it.
        ClearHeader();
        cmdPrint->setEnabled(row >= 0 && cell(row, kStatus).trimmed() != L("R"));
    });
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { ClearHeader(); });
    connect(txtSearch, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Typing O'Neil gives O`Neil. One character replaces another, so the saved cursor position
        // still fits; it is restored because setText moves the cursor to the end. setText does not
        // emit textEdited, so this handler does not call itself.
        if (t.contains(QLatin1Char('\''))) {
            const int pos = txtSearch->cursorPosition();
            txtSearch->setText(QString(t).replace(QLatin1Char('\''), QLatin1Char('`')));
            txtSearch->setCursorPosition(pos);
        }
    });
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { cmdSearch_Click(); });
    resize(1300, 680);
    // Comes last because it fills the combo box, the dates and the grid, which must all exist by
    // then. The first list is thus loaded during construction.
    Form_Load();
}

void frmRequestStatus::Form_Load()
{
    // Makes a second call harmless to the user's filters: the dates and sections are set up once
    // per window.
    if (m_loaded)
        return;
    m_loaded = true;
    try {
        const QDate today = GetServerDate().date();
        dtStartDate->setDate(today);
        DTEndDate->setDate(today);
        LoadSections();
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
    // The first load passes "1", which reaches results::requestStatus as a true flag; the later
    // reloads pass an empty string and so false.
    LoadRequests(L("1"));
}

void frmRequestStatus::LoadSections()
{
    ModMain& m = modMain();
    cmbSection->clear();
    db::Connection& c = *m.Connection;
    // With the filter on, a user who has a section on record is offered that section alone. If no
    // section is found, control falls through to the full list below.
    if (m.MedTechFilter) {
        const db::Recordset mt = c.query(L("SELECT SectionID FROM BUILD_FILE..tbCoMedTech WHERE MedTechID = ?"),
                                         {m.CurrentUser ? m.CurrentUser->Employeecode() : QString()});
        // Both a missing record and a blank section end up as an empty string, so one test covers
        // the two cases.
        const QString section = mt.isEmpty() ? QString() : mt.first().text(L("SectionID")).trimmed();
        if (!section.isEmpty()) {
            for (const db::Row r : c.query(L("SELECT LabsectionID AS ID, LabSection AS Section FROM Build_file..tbcolabsection WHERE LabsectionID = ?"),
                                           {section}))
                cmbSection->addItem(r.text(L("ID")).trimmed() + L(". ") + properCase(r.text(L("Section")).trimmed()));
            cmbSection->setCurrentIndex(0);
            return;
        }
    }
    // Stands first so that index 0, chosen below, means no limit by section. The other entries
    // read as ID, point and name, such as "3. Blood Bank", and LoadRequests passes that whole text
    // to results::sectionArgument.
    cmbSection->addItem(QStringLiteral("All Sections"));
    for (const db::Row r : c.query(L("SELECT Labsectionid AS ID, labsection AS Section FROM Build_file..tbcolabsection ORDER BY Labsectionid")))
        cmbSection->addItem(r.text(L("ID")).trimmed() + L(". ") + properCase(r.text(L("Section")).trimmed()));
    cmbSection->setCurrentIndex(0);
}

void frmRequestStatus::FormatGrid()
{
    // Removes the headings along with the cells, so the headings have to be set again after this.
    grdRequest->clear();
    grdRequest->setRowCount(0);
    grdRequest->setColumnCount(kColumns);
    QStringList headings{L(" "), L("Hospital #"), L("Admission #"), L("Patient Name"), L("Item ID"), L("Item Description"),
                         L("Transaction Date")};
    // Pads the list with blanks up to kColumns, so the columns without a fixed name start with an
    // empty heading.
    while (headings.size() < kColumns)
        headings << QString();
    grdRequest->setHorizontalHeaderLabels(headings);
    // Widths in twips by column index. A 0 hides the column, here 4 and 8, but its cells are still
    // filled and can be read through cell(). Columns past the end of the list get 1200.
    const int widths[] = {500, 1300, 1000, 2800, 0, 3500, 4000, 2000, 0, 850};
    for (int i = 0; i < kColumns; ++i) {
        const int w = i < int(std::size(widths)) ? widths[i] : 1200;
        grdRequest->setColumnHidden(i, w == 0);
        if (w)
            grdRequest->setColumnWidth(i, ui::twips(w));
    }
    // Undoes the disabling that LoadRequests applies when a search finds nothing.
    grdRequest->setEnabled(true);
}

// Rebuilds the list from the filters as they stand, so callers set the dates first. Ticks are lost
// with the old rows. A non-empty result shows the tagging controls again, so a caller that wants
// them hidden must hide them after this call.
void frmRequestStatus::LoadRequests(const QString& mode)
{
    cmdRevoke->setEnabled(false);
    cmdPrint->setEnabled(false);
    // A reversed range stops before the grid is touched, so the previous list stays on screen.
    // Equal dates pass and ask for a single day.
    if (dtStartDate->date() > DTEndDate->date()) {
        ui::message(QStringLiteral("The start date is after the end date."), QString(), ui::Icon::Exclamation, this);
        return;
    }
    try {
        const QString section = results::sectionArgument(cmbSection->currentText(), cmbSection->currentIndex() >= 0);
        FormatGrid();
        const db::Recordset rs = results::requestStatus(*modMain().Connection, dtStartDate->date(), DTEndDate->date(), txtSearch->text(),
                                                        section, mode == L("1"));
        if (rs.isEmpty()) {
            grdRequest->clearContents();
            grdRequest->setRowCount(0);
            grdRequest->setEnabled(false);
            TATcheck->hide();
            Label1_22->hide();
            cmdSelectAll->hide();
            return;
        }
        // The grid has one column more than the recordset, at the left for the ticks, so recordset
        // column n lands in grid column n + 1.
        QStringList headings{L(" ")};
        headings << rs.columns();
        grdRequest->setHorizontalHeaderLabels(headings);
        grdRequest->setRowCount(rs.rowCount());
        int row = 0;
        for (const db::Row r : rs) {
            // Creates the item even though it is empty, because ColourRows sets the background on
            // the item directly and needs it to exist.
            setCell(row, 0, QString());
            // Two limits apply: the recordset may have fewer columns than the grid, and any beyond
            // kColumns are left out.
            for (int col = 0; col < rs.columns().size() && col + 1 < kColumns; ++col) {
                const QVariant v = r.value(rs.columns().at(col));
                QString text = db::variantToText(v);
                if (col + 1 == kTransDate)
                    text = text::dateTimeText(db::variantToDateTime(v));
                else if (col + 1 == kBirthDate)
                    text = text::dateText(db::variantToDateTime(v).date());
                setCell(row, col + 1, text);
                // The status shows as a word; the window's rules read its letter.
                if (col + 1 == kStatus) {
                    // setCell has just created the item, and text still holds the raw letter here.
                    // Storing it under UserRole is what lets cell() return the letter while the
                    // user sees the word.
                    grdRequest->item(row, kStatus)->setData(Qt::UserRole, text);
                    grdRequest->item(row, kStatus)->setText(results::requestStatusName(text));
                }
            }
            ++row;
        }
        // Must follow the filling loop, since it reads the status and tagged cells of every row.
        ColourRows();
        ui::fitColumns(grdRequest);
        TATcheck->show();
        Label1_22->show();
        // Select All is offered for lists of up to 39 rows: 39 shows the button, 40 hides it.
        cmdSelectAll->setVisible(rs.rowCount() >= 1 && rs.rowCount() <= 39);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

// The status colour goes on the tick cell and the tagged colour on the hospital number, so a row
// can show both at once.
void frmRequestStatus::ColourRows()
{
    for (int row = 0; row < grdRequest->rowCount(); ++row) {
        const QColor colour = statusColour(cell(row, kStatus));
        if (colour.isValid())
            grdRequest->item(row, kTick)->setBackground(colour);
        if (cell(row, kTagged).trimmed() == L("True"))
            grdRequest->item(row, kHospNum)->setBackground(kTaggedColour);
    }
}

// Disables Print and the release box along with emptying the header, as both depend on the chosen
// row. A caller that still wants Print must enable it afterwards.
void frmRequestStatus::ClearHeader()
{
    for (QLabel* l : {lblHospNum, lblAdmNo, lblPatientName, lblRoom, lblDoctor, lblProcedure, lblRefnum, lblAge, lblGender})
        l->clear();
    txtBdate->clear();
    cmdPrint->setEnabled(false);
    TATcheck->setEnabled(false);
}

// A missing item reads as empty text, so callers need no null test. For the status column the
// result is the stored letter, not the word on screen; the comparisons with "R" rely on this.
QString frmRequestStatus::cell(int row, int column) const
{
    const QTableWidgetItem* item = grdRequest->item(row, column);
    if (item && column == kStatus)
        return item->data(Qt::UserRole).toString();
    return item ? item->text() : QString();
}

// Reuses an existing item, which keeps its background colour and stored data; a new item passes
// into the table's ownership. On the status column this changes only the visible word, not the
// letter that cell() returns.
void frmRequestStatus::setCell(int row, int column, const QString& text)
{
    QTableWidgetItem* item = grdRequest->item(row, column);
    if (!item)
        grdRequest->setItem(row, column, new QTableWidgetItem(text));
    else
        item->setText(text);
}

void frmRequestStatus::grdRequest_Click(int row)
{
    if (row < 0 || row >= grdRequest->rowCount())
        return;
    // Changing the current cell fires the handler that clears the header, so it is done before
    // anything is filled in below.
    if (grdRequest->currentRow() != row)
        grdRequest->setCurrentCell(row, 1);
    ModMain& m = modMain();
    // Makes TATcheck_Click return at once while the box is being set from the database, so that
    // showing a row's state cannot start a release.
    m_loadingRow = true;
    TATcheck->show();
    try {
        // Four keys together pick the station's request: admission number, charge slip number,
        // station request number and section. A null flag counts as not tagged.
        const db::Recordset station =
            m.Connection->query(L("SELECT COALESCE(forLabRelease, 0) AS forLabRelease FROM STATION..tbNurseCommunicationFile "
                                  "WHERE IdNum = ? AND ReferenceNum = ? AND RequestNum = ? AND SectionID = ?"),
                                {cell(row, kIdNum), cell(row, kRefNum), cell(row, kStationRequestNum), cell(row, kSection)});
        if (!station.isEmpty() && !cell(row, kStationRequestNum).trimmed().isEmpty()) {
            TATcheck->setChecked(station.first().flag(L("forLabRelease")));
            TATcheck->setEnabled(true);
            // Clicking a tagged row wipes every tick and leaves this row as the only candidate.
            // TATcheck_Click then finds it unticked and tagged, and takes it as the line to untag.
            if (cell(row, kTagged).trimmed() == L("True")) {
                for (int r = 0; r < grdRequest->rowCount(); ++r)
                    setCell(r, kTick, QString());
                cmdSelectAll->hide();
            } else if (results::taggable(cell(row, kStatus), cell(row, kStationRequestNum), cell(row, kTagged))) {
                // Each click flips the tick, so a second click on the same row takes it off again.
                setCell(row, kTick, cell(row, kTick) == kTickMark ? QString() : kTickMark);
                cmdSelectAll->show();
            }
        }
    } catch (const db::DbError& e) {
        // The flag is lowered on this early exit too; left up, it would block the release box. The
        // header is cleared so that it does not show another row's patient beside the error.
        m_loadingRow = false;
        ClearHeader();
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    m_loadingRow = false;

    lblPatientName->setText(cell(row, kPatientName));
    lblAdmNo->setText(cell(row, kIdNum));
    lblRoom->setText(cell(row, kRoom));
    lblHospNum->setText(cell(row, kHospNum));
    txtBdate->setText(cell(row, kBirthDate));
    lblAge->setText(cell(row, kAge));
    lblGender->setText(cell(row, kSex));
    lblProcedure->setText(cell(row, kDescription));
    lblRefnum->setText(cell(row, kRefNum));
    const QString doctor = cell(row, kDoctor).trimmed();
    // The grid holds a doctor code, and the name is looked up from it. Without a code or a search
    // component, the doctor label is not filled.
    if (!doctor.isEmpty() && m.CodeSearch) {
        try {
            if (m.CodeSearch->SearchListing(doctor, suite::ICodeSearch::kDoctors) && !m.CodeSearch->DoctorRecord.isEmpty()) {
                const db::Recordset& d = m.CodeSearch->DoctorRecord;
                const db::Row r = d.first();
                // The middle name column is optional in the record; without it the name is built
                // with an empty middle part.
                const QString middle = d.hasColumn(L("MiddleName")) ? r.text(L("MiddleName")) : QString();
                lblDoctor->setText(L("DR. ") + r.text(L("FirstName")) + L(" ") + middle + L(" ") + r.text(L("LastName")));
            }
        } catch (const db::DbError&) {
            // The doctor's name is a courtesy of the header.
        }
    }
    const QColor colour = statusColour(cell(row, kStatus));
    if (colour.isValid()) {
        QPalette pal = grdRequest->palette();
        pal.setColor(QPalette::HighlightedText, colour);
        grdRequest->setPalette(pal);
    }
}

void frmRequestStatus::cmdSelectAll_Click()
{
    QList<int> rows;
    for (int r = 0; r < grdRequest->rowCount(); ++r)
        if (results::taggable(cell(r, kStatus), cell(r, kStationRequestNum), cell(r, kTagged)))
            rows << r;
    // The first taggable row decides for all: if it is unticked, all taggable rows get ticked,
    // otherwise all are cleared. With the first ticked and two others not, one press clears the
    // lot and the next ticks all three.
    const bool tick = !rows.isEmpty() && cell(rows.first(), kTick) != kTickMark;
    for (int r : rows)
        setCell(r, kTick, tick ? kTickMark : QString());
    TATcheck->setEnabled(tick);
    // The box starts unchecked, so the user's next click checks it and means "tag".
    TATcheck->setChecked(false);
}

void frmRequestStatus::TATcheck_Click()
{
    if (m_loadingRow)
        return;
    // Qt flips the box before it emits clicked, so this is the new state: checked asks to tag,
    // unchecked to untag.
    const bool tag = TATcheck->isChecked();
    QList<results::ReleaseLine> ticked;
    // Ticks are gathered from the whole grid, not just the selected row. ReleaseLine is filled by
    // position, so the order of the four cells must match its fields.
    for (int r = 0; r < grdRequest->rowCount(); ++r)
        if (cell(r, kTick) == kTickMark)
            ticked << results::ReleaseLine{cell(r, kHospNum), cell(r, kIdNum), cell(r, kRefNum), cell(r, kStationRequestNum)};
    const int sel = grdRequest->currentRow();
    std::optional<results::ReleaseLine> autoUntag;
    // An already tagged row that is selected but carries no tick is passed separately, so it can
    // be untagged without being ticked.
    if (sel >= 0 && cell(sel, kTick).isEmpty() && cell(sel, kTagged).trimmed() == L("True"))
        autoUntag = results::ReleaseLine{cell(sel, kHospNum), cell(sel, kIdNum), cell(sel, kRefNum), cell(sel, kStationRequestNum)};
    if (ticked.isEmpty() && !autoUntag) {
        // Nothing to tag or untag: no clearance, no message.
        LoadRequests(QString());
        // The reload may have shown both controls again, so hiding them has to come after it.
        TATcheck->hide();
        cmdSelectAll->hide();
        return;
    }

    ModMain& m = modMain();
    bool granted = false;
    // Without a supervisor component, granted stays false and the request is refused. The codes
    // and title are set before ShowMain, and Valid() is read after it.
    if (m.SupervisorCheck) {
        m.SupervisorCheck->PasswordDeptCode = QStringLiteral("3");
        m.SupervisorCheck->PasswordRightCode = QStringLiteral("14");
        m.SupervisorCheck->Passwordtitle = QStringLiteral("Releasing of Result");
        m.SupervisorCheck->ShowMain();
        granted = m.SupervisorCheck->Valid();
    }
    if (!granted) {
        ui::message(QStringLiteral("You don't have rights to tag or untag patient results."), QString(), ui::Icon::Exclamation, this);
        // No reload here, so the ticks survive a refusal.
        return;
    }
    results::ReleaseOutcome out;
    try {
        // granted can be true only if SupervisorCheck is set, so the pointer is not null here. The
        // employee code passed is the one from the clearance, not the logged-in user's.
        out = results::releaseLines(*m.Connection, ticked, tag, autoUntag ? &*autoUntag : nullptr, m.SupervisorCheck->Employeecode());
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Save Error"), ui::Icon::Exclamation, this);
        return;
    }
    QString closing;
    if (out.done > 0)
        closing = tag ? QStringLiteral("Selected patients have been tagged for release.") : QStringLiteral("Selected patients have been untagged.");
    // A single closing message is shown; when the selected line was untagged, its text replaces
    // the one for the ticked lines.
    if (out.autoUntagged)
        closing = QStringLiteral("Patient ") + autoUntag->hospNum + QStringLiteral(" result has been untagged.");
    if (!closing.isEmpty())
        ui::message(closing, QString(), ui::Icon::Information, this);
    if (!out.refused.isEmpty())
        ui::message((tag ? QStringLiteral("These lines were not tagged for release (no result, cancelled or no station request):\n")
                         : QStringLiteral("These lines were not untagged (no station request):\n")) +
                        out.refused.join(QLatin1Char('\n')),
                    QString(), ui::Icon::Exclamation, this);
    LoadRequests(QString());
    TATcheck->hide();
    cmdSelectAll->hide();
}

void frmRequestStatus::cmdPrint_Click()
{
    const int row = grdRequest->currentRow();
    if (row < 0)
        return;
    if (cell(row, kStatus).trimmed() == L("R")) {
        ui::message(QStringLiteral("Cannot print cancelled transaction!"), QString(), ui::Icon::None, this);
        return;
    }
    // The prefix decides which argument carries the number: "OR1234" goes in the second, "1234" in
    // the first, with the other left empty. The test is case-sensitive and ignores leading blanks.
    const QString number = cell(row, kRefNum);
    try {
        if (number.trimmed().left(2) != L("OR"))
            frmSearchRequestForm::SearchRequestForm(number, QString());
        else
            frmSearchRequestForm::SearchRequestForm(QString(), number);
    } catch (const db::DbError&) {
        // A reprint that fails leaves the list as it is.
    }
}

// Runs from the event filter, before the table handles the press, so it works on the row passed in
// and not on currentRow(). A press below the last row comes as -1 and gets no menu.
void frmRequestStatus::grdRequest_MouseDown(int row, bool rightButton)
{
    for (QAction* a : mnuFile->actions())
        if (a->objectName() == L("mnuChargeslipPrinting"))
            a->setVisible(false);
    if (row < 0)
        return;
    if (cell(row, kStatus).trimmed() == L("R")) {
        cmdPrint->setEnabled(false);
        return;
    }
    cmdPrint->setEnabled(true);
    // popup() returns at once, so the table can still process the press and make this row current
    // before a menu choice calls cmdPrint_Click, which reads the current row.
    if (rightButton)
        mnuFile->popup(QCursor::pos());
}

void frmRequestStatus::grdRequest_DblClick()
{
    // Relies on the Print button's state, so a double click obeys the same rule as the button.
    if (cmdPrint->isEnabled())
        cmdPrint_Click();
}

void frmRequestStatus::PrintChargeSlip()
{
    const int row = grdRequest->currentRow();
    if (row < 0)
        return;
    if (cell(row, kStatus).trimmed() == L("R"))
        ui::message(QStringLiteral("Can't print cancelled transaction!"), QString(), ui::Icon::None, this);
    else if (cell(row, kRefNum).trimmed().left(2) == L("OR"))
        ui::message(QStringLiteral("Can't print chargeslip for cash basis!"), QString(), ui::Icon::None, this);
}

void frmRequestStatus::cmdRevoke_Click()
{
    if (cancelRequestLoader())
        cancelRequestLoader()(lblRefnum->text());
    LoadRequests(QString());
}

void frmRequestStatus::CmdToday_Click()
{
    // Uses the server's date, so a wrong workstation clock does not shift the day. The section and
    // last name filters stay in force.
    const QDate today = GetServerDate().date();
    dtStartDate->setDate(today);
    DTEndDate->setDate(today);
    LoadRequests(QString());
}

void frmRequestStatus::cmdYesterday_Click()
{
    // addDays crosses month and year ends, so 1 January gives 31 December of the year before.
    const QDate yesterday = GetServerDate().date().addDays(-1);
    dtStartDate->setDate(yesterday);
    DTEndDate->setDate(yesterday);
    LoadRequests(QString());
}

void frmRequestStatus::cmdSearch_Click() { LoadRequests(QString()); }

bool frmRequestStatus::eventFilter(QObject* o, QEvent* e)
{
    if (o == grdRequest->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        // rowAt expects viewport coordinates, which is what an event sent to the viewport carries,
        // so the position needs no mapping.
        grdRequest_MouseDown(grdRequest->rowAt(int(me->position().y())), me->button() == Qt::RightButton);
    }
    // Passes the event on instead of consuming it, so the table still selects the row.
    return QDialog::eventFilter(o, e);
}

} // namespace lab
