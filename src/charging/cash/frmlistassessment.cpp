/*
 * Shows saved cash assessments in a grid that can be searched by patient name and sorted by
 * column, and holds the commands that reprint or revoke the current row. The constructor builds
 * the widgets and ends with Form_Load, which fills the grid through bindGrid; a search goes
 * through bindGrid again, but only when it found rows. The cells are SortItem objects, so a
 * double-click on a heading sorts by value and not by the shown characters. Both commands read
 * their assessment from the grid's current row, and database errors end as a message box over the
 * window.
 */
#include "charging/cash/frmlistassessment.h"
#include "charging/cash/assessmentlist.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"
#include "platform/ui/listgrid.h"
#include "platform/core/text.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

const QString kTitle = QStringLiteral("List of Assessment Entries");

// Text without regard to case, runs of digits compared by their value.
int naturalCompare(const QString& a, const QString& b)
{
    // Two positions walk the texts together. For C57L against C123L the C is equal, then the runs
    // 57 and 123 are compared as numbers, so C57L comes first although 5 is greater than 1 as a
    // character.
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            int ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // Leading zeros are dropped while at least one digit stays, so 007 equals 7 and 000
            // equals 0. After that the longer run is the larger number, and runs of equal length
            // compare digit by digit. Nothing is converted to an integer, so a long run cannot
            // overflow.
            QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
            while (da.size() > 1 && da.front() == QLatin1Char('0')) da = da.mid(1);
            while (db.size() > 1 && db.front() == QLatin1Char('0')) db = db.mid(1);
            if (da.size() != db.size())
                return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db); c != 0)
                return c < 0 ? -1 : 1;
            // Equal runs are skipped whole, each by its own length, since 007 and 7 take up
            // different numbers of characters.
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // At least one text has run out here. The one with characters left sorts later, so C5 comes
    // before C5A. Zero means equal in order, not identical, as with A07 and A7.
    return i < a.size() ? 1 : (j < b.size() ? -1 : 0);
}

// A cell that sorts as the list's generic sort does: numbers as numbers,
// dates as dates, other text as text (digits inside it by value, so that
// C57L comes before C123L).
class SortItem : public QTableWidgetItem {
public:
    SortItem(const QString& text, const QVariant& raw) : QTableWidgetItem(text)
    {
        // The kind is settled once, from the shown text first: 1,250.00 loses its comma and sorts
        // as 1250. A date value counts as a date only if its text did not already read as a
        // number. Blank text fails the conversion.
        QString t = text.trimmed();
        t.remove(QLatin1Char(','));
        bool ok = false;
        const double n = t.toDouble(&ok);
        if (ok && !t.isEmpty()) {
            m_kind = 0;
            m_number = n;
        } else if (raw.typeId() == QMetaType::QDateTime || raw.typeId() == QMetaType::QDate) {
            m_kind = 1;
            m_when = raw.toDateTime();
        } else {
            m_kind = 2;
        }
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        // Only another SortItem carries a kind and a value; for any other item Qt's own comparison
        // decides.
        const auto* o = dynamic_cast<const SortItem*>(&other);
        if (!o)
            return QTableWidgetItem::operator<(other);
        // Cells of different kinds keep a fixed order in a mixed column: numbers (0), then dates
        // (1), then text (2). The sort needs one consistent order over all cells of the column.
        if (m_kind != o->m_kind)
            return m_kind < o->m_kind;
        if (m_kind == 0)
            return m_number < o->m_number;
        if (m_kind == 1)
            return m_when < o->m_when;
        return naturalCompare(text(), other.text()) < 0;
    }

private:
    int m_kind = 2;
    double m_number = 0;
    QDateTime m_when;
};

QString displayText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return text::dateTimeText(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return text::dateText(v.toDate());
    return db::variantToText(v);
}

// Throws the same error type as the callers already catch, so a missing connection is shown to the
// user like a failed database call.
db::Connection& conn()
{
    if (!modMain().Connection)
        throw db::DbError(QStringLiteral("The module is not connected to the databases."));
    return *modMain().Connection;
}

} // namespace

frmListAssessment::frmListAssessment(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListAssessment"));
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("PATIENT NAME :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtAssesNo = new QLineEdit(this);
    txtAssesNo->setObjectName(QStringLiteral("txtAssesNo"));
    txtAssesNo->installEventFilter(this);
    // textEdited fires for typing but not for setText, so the handler does not set itself off
    // again. setText moves the cursor to the end, so its place is saved and put back; otherwise
    // typing in the middle of a name would jump.
    connect(txtAssesNo, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = txtAssesNo->cursorPosition();
            txtAssesNo->setText(t.toUpper());
            txtAssesNo->setCursorPosition(pos);
        }
    });
    cmdSearch = new QPushButton(QStringLiteral("..."), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    // An auto-default button in a dialog can be pressed by Enter from another widget.
    cmdSearch->setAutoDefault(false);
    top->addWidget(Label1);
    top->addWidget(txtAssesNo, 1);
    top->addWidget(cmdSearch);
    layout->addLayout(top);

    mfgrdPatient = new QTableWidget(0, 6, this);
    mfgrdPatient->setObjectName(QStringLiteral("mfgrdPatient"));
    mfgrdPatient->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mfgrdPatient->setSelectionBehavior(QAbstractItemView::SelectRows);
    mfgrdPatient->setSelectionMode(QAbstractItemView::SingleSelection);
    mfgrdPatient->setTextElideMode(Qt::ElideRight);
    mfgrdPatient->horizontalHeader()->setSectionsClickable(true);
    mfgrdPatient->horizontalHeader()->setSortIndicatorShown(false);
    layout->addWidget(mfgrdPatient, 1);

    Label2 = new QLabel(QStringLiteral("Double click on the column you want to be sorted."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label2, 1);
    cmdPrint = new QPushButton(QStringLiteral("Re-&Print Assessment"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdRevoke = new QPushButton(QStringLiteral("&Cancel Request(s)"), this);
    cmdRevoke->setObjectName(QStringLiteral("cmdRevoke"));
    cmdCancel = new QPushButton(QStringLiteral("E&xit"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdPrint, cmdRevoke, cmdCancel}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    // Nothing in the system shows these two.
    cmdPrint->hide();
    cmdRevoke->hide();
    layout->addLayout(bottom);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdRevoke, &QPushButton::clicked, this, [this] { cmdRevoke_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mfgrdPatient->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int column) {
        mfgrdPatient->setCurrentCell(mfgrdPatient->currentRow(), column);
        DoColumnSort(column);
    });

    // The six widths are those of bindGrid and add up to 11700 twips, so a change there belongs
    // here too. The 80 is added after the conversion and is not in twips.
    resize(ui::twips(3500 + 1000 + 2500 + 1500 + 1200 + 2000) + 80, 520);
    // Comes last because it fills the grid, which must exist by then.
    Form_Load();
}

void frmListAssessment::Form_Load()
{
    try {
        const db::Recordset rs = conn().call(QStringLiteral("Laboratory..lab_get_assessment"));
        // A day without assessments still shows the list's headings.
        if (rs.columnCount() > 0)
            bindGrid(rs);
    } catch (const db::DbError& e) {
        ui::message(e.description(), kTitle, ui::Icon::Exclamation, this);
    }
    m_loaded = true;
}

void frmListAssessment::bindGrid(const db::Recordset& rs)
{
    mfgrdPatient->setUpdatesEnabled(false);
    // clear drops the headings as well as the cells, so the headings are set again once the column
    // count is known. With sorting off, a row stays in its place while its cells are put in.
    mfgrdPatient->clear();
    mfgrdPatient->setSortingEnabled(false);
    mfgrdPatient->setColumnCount(rs.columnCount());
    mfgrdPatient->setHorizontalHeaderLabels(ui::plainHeadings(rs.columns()));
    mfgrdPatient->setRowCount(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < rs.columnCount(); ++c) {
            // The raw value goes along with its text: SortItem needs it to recognise a date, which
            // would otherwise sort by its characters.
            const QVariant raw = rs.rawRow(r).at(c);
            auto* item = new SortItem(displayText(raw), raw);
            if (c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            mfgrdPatient->setItem(r, c, item);
        }
    ui::showAmounts(mfgrdPatient, rs);
    // The set widths, widened where a heading would not show whole.
    const int widths[] = {3500, 1000, 2500, 1500, 1200, 2000};
    // A result with fewer columns ends the loop early; columns after the sixth get no width here.
    for (int c = 0; c < 6 && c < mfgrdPatient->columnCount(); ++c)
        mfgrdPatient->setColumnWidth(c, std::max(ui::twips(widths[c]), mfgrdPatient->horizontalHeader()->sectionSizeHint(c)));
    // The commands act on the current row, so a filled list starts with its first row chosen.
    if (rs.rowCount() > 0)
        mfgrdPatient->setCurrentCell(0, 0);
    mfgrdPatient->setUpdatesEnabled(true);
}

void frmListAssessment::cmdSearch_Click()
{
    try {
        const db::Recordset rs = conn().call(QStringLiteral("laboratory..lab_get_assessmentbyname"), {txtAssesNo->text()});
        // An empty answer leaves the earlier list and its current row in place.
        if (!rs.isEmpty())
            bindGrid(rs);
    } catch (const db::DbError& e) {
        ui::message(e.description(), kTitle, ui::Icon::Exclamation, this);
    }
}

void frmListAssessment::DoColumnSort(int column)
{
    // The order is ascending each time, so a second double-click on the same heading does not
    // reverse it. The cells are compared by SortItem::operator<.
    if (column < 0 || column >= mfgrdPatient->columnCount())
        return;
    mfgrdPatient->setUpdatesEnabled(false);
    mfgrdPatient->sortItems(column, Qt::AscendingOrder);
    mfgrdPatient->setUpdatesEnabled(true);
}

QString frmListAssessment::cell(int row, int column) const
{
    const QTableWidgetItem* item = mfgrdPatient->item(row, column);
    return item ? item->text() : QString();
}

void frmListAssessment::cmdPrint_Click()
{
    const int row = mfgrdPatient->currentRow();
    if (row < 0 || row >= mfgrdPatient->rowCount())
        return;
    ModMain& m = modMain();
    try {
        cash::AssessSlipValues v;
        v.serverNow = GetServerDate();
        v.number = cell(row, cash::kListNumberColumn);
        v.patientName = cell(row, cash::kListNameColumn);
        v.employeeCode = m.CurrentUser ? m.CurrentUser->Employeecode() : QString();
        // The call returns the package for the report's parameters, so it must come before
        // assessSlipParameters reads v. If it throws, no report is opened.
        v.package = cash::fillReprintWorkRows(conn(), v.number, v.employeeCode);
        v.medTechName = GetMedTechName();
        v.hospitalTitle = m.HospitalTitle;
        v.hospitalAddress = m.HospitalAddress;
        v.hospitalTin = m.HospitalTin;
        OpenReport(QStringLiteral("AssessSlip.RPT"), QStringLiteral("Laboratory"), cash::assessSlipParameters(v));
        ShowReport(false, QStringLiteral("Reprinting AssessmentSlip"), false);
    } catch (const db::DbError& e) {
        ui::message(e.description(), kTitle, ui::Icon::Exclamation, this);
    }
}

void frmListAssessment::cmdRevoke_Click()
{
    const int row = mfgrdPatient->currentRow();
    if (row < 0 || row >= mfgrdPatient->rowCount())
        return;
    if (!ui::ask(QStringLiteral("Are you sure you want to CANCEL request/s?"), QStringLiteral("REQUEST CANCELLATION"), true, this))
        return;
    const QString paid = QStringLiteral("Entry is already Paid.");
    const QString revoked = QStringLiteral("Entry is already Revoked.");
    // The row's own status settles the paid and revoked cases without a database call. The list
    // can be older than the database, so an entry shown as open is judged again by
    // revokeAssessment below, with the same two messages.
    switch (cash::paymentStateOf(cell(row, cash::kListStatusColumn))) {
    case cash::PaymentState::Paid: ui::message(paid, QStringLiteral("Message"), ui::Icon::None, this); return;
    case cash::PaymentState::Revoked: ui::message(revoked, QStringLiteral("Message"), ui::Icon::None, this); return;
    case cash::PaymentState::Open: break;
    }
    try {
        switch (cash::revokeAssessment(conn(), cell(row, cash::kListNumberColumn), cell(row, cash::kListPatientColumn))) {
        case cash::RevokeOutcome::AlreadyPaid: ui::message(paid, QStringLiteral("Message"), ui::Icon::None, this); return;
        case cash::RevokeOutcome::AlreadyRevoked: ui::message(revoked, QStringLiteral("Message"), ui::Icon::None, this); return;
        // Only this outcome goes on to the success message; the other two have returned and left
        // the window open.
        case cash::RevokeOutcome::Revoked: break;
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), kTitle, ui::Icon::Exclamation, this);
        return;
    }
    ui::message(QStringLiteral("Data is Successfully Revoked."), QStringLiteral("Message"), ui::Icon::None, this);
    accept();
}

bool frmListAssessment::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtAssesNo && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The main keyboard and the number pad send different codes for Enter. Returning true
        // keeps the key from the edit and from the dialog's own handling of Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdSearch_Click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
