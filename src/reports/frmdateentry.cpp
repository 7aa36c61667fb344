/*
 * Collects a report's parameters in one dialog whose four frames lie on the same spot, one of them
 * meant to show at a time. The constructor builds the controls, hides what the plain date range
 * does not need and loads the defaults; SetUp() then swaps frames or shows extra controls. OK
 * reads the first frame that is not hidden and writes its values as text to the shared results in
 * modMain(), while cancelling goes through reject(), which leaves a mark there instead. Hiding or
 * showing a frame therefore also changes which answer is stored.
 */
#include "reports/frmdateentry.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "reports/reportdialogs.h"
#include "reports/reportdialogtext.h"
#include "session/modmain.h"
#include "platform/ui/calendarrange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace lab {

namespace {

using ui::twips;

const QString kCaption = QStringLiteral("Date Entry");
const QString kCancel = QStringLiteral("CANCEL");

// Places a child at a position and size given in twips.
template <class W>
W* place(W* w, const char* name, int left, int top, int width, int height)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width = 1300)
{
    return place(new QLabel(caption, parent), name, left, top, width, 285);
}

QFrame* frame(QWidget* parent, const char* name)
{
    // The four frames share this rectangle. It ends at 2700 twips (600 + 2100), just above the
    // check box at 2760 and the buttons at 3000.
    auto* f = place(new QFrame(parent), name, 120, 600, 4080, 2100);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

QDateEdit* datePicker(QWidget* parent, const char* name, int left, int top)
{
    auto* d = place(new QDateEdit(parent), name, left, top, 2300, 345);
    d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    d->setCalendarPopup(true);
    ui::holdToCalendar(d);
    return d;
}

QComboBox* list(QWidget* parent, const char* name, const QStringList& items, int left, int top)
{
    auto* c = place(new QComboBox(parent), name, left, top, 2300, 345);
    c->addItems(items);
    // Adding items to an empty combo box selects the first one, so the choice is taken back and
    // the text stays empty until the user picks.
    c->setCurrentIndex(-1);
    return c;
}

const QStringList kDivisions{QStringLiteral("ACP"), QStringLiteral("HTM"), QStringLiteral("IMM")};

} // namespace

frmDateEntry::frmDateEntry(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDateEntry"));
    setWindowTitle(kCaption);
    setFixedSize(twips(4320), twips(3660));

    lblTitle = place(new QLabel(QStringLiteral("Report Date"), this), "lblTitle", 120, 120, 4080, 405);
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont tf = lblTitle->font();
    tf.setBold(true);
    lblTitle->setFont(tf);

    // The date range.
    fraNoTime = frame(this, "fraNoTime");
    lblEntry_0 = label(fraNoTime, "lblEntry_0", QStringLiteral("Start Date"), 120, 240);
    dtStart = datePicker(fraNoTime, "dtStart", 1470, 200);
    lblEntry_1 = label(fraNoTime, "lblEntry_1", QStringLiteral("End Date"), 120, 690);
    dtEnd = datePicker(fraNoTime, "dtEnd", 1470, 650);
    lblSection = label(fraNoTime, "lblSection", QStringLiteral("Section Id"), 120, 1140);
    cboSection = list(fraNoTime, "cboSection", {}, 1470, 1100);
    lblDiv = label(fraNoTime, "lblDiv", QStringLiteral("Division Code"), 120, 1590);
    cboDiv = list(fraNoTime, "cboDiv", kDivisions, 1470, 1550);
    // A refused date names its box by its label.
    lblEntry_0->setBuddy(dtStart);
    lblEntry_1->setBuddy(dtEnd);
    // These four are hidden one by one, so showing their frame does not bring them up; SetUp()
    // shows the pair it needs.
    lblSection->hide();
    cboSection->hide();
    lblDiv->hide();
    cboDiv->hide();

    // The date-and-time range.
    fraWithTime = frame(this, "fraWithTime");
    // The numbers run against the order here: lblEntry_3 is the start and lblEntry_2 the end.
    lblEntry_3 = label(fraWithTime, "lblEntry_3", QStringLiteral("Start Date"), 120, 240, 1000);
    dtStartWithTime = place(new QDateTimeEdit(fraWithTime), "dtStartWithTime", 1150, 200, 2800, 345);
    lblEntry_2 = label(fraWithTime, "lblEntry_2", QStringLiteral("End Date"), 120, 690, 1000);
    dtEndWithTime = place(new QDateTimeEdit(fraWithTime), "dtEndWithTime", 1150, 650, 2800, 345);
    lblEntry_3->setBuddy(dtStartWithTime);
    lblEntry_2->setBuddy(dtEndWithTime);
    for (QDateTimeEdit* d : {dtStartWithTime, dtEndWithTime}) {
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy hh:mm AP"));
        d->setCalendarPopup(true);
        ui::holdToCalendar(d);
    }
    // The explicit hide matters even before the dialog is shown: OK asks isHidden(), which for a
    // child widget tells its own flag and not whether it can be seen.
    fraWithTime->hide();

    // The warding period.
    frmWarding = frame(this, "frmWarding");
    lblEntry_7 = label(frmWarding, "lblEntry_7", QStringLiteral("Select Date:"), 120, 240);
    dtWardingDate = datePicker(frmWarding, "dtWardingDate", 1470, 200);
    dtWardingDateEnd = datePicker(frmWarding, "dtWardingDateEnd", 1470, 650);
    // One caption serves both dates, so each picker gets a name of its own instead of a buddy
    // label.
    dtWardingDate->setAccessibleName(QStringLiteral("Start Date"));
    dtWardingDateEnd->setAccessibleName(QStringLiteral("End Date"));
    Label1 = label(frmWarding, "Label1", QStringLiteral("Warding Time:"), 120, 1140);
    dtWardingTimeStart = place(new QTimeEdit(frmWarding), "dtWardingTimeStart", 1470, 1100, 1100, 345);
    Label2 = label(frmWarding, "Label2", QStringLiteral("to"), 2620, 1140, 200);
    dtWardingTimeEnd = place(new QTimeEdit(frmWarding), "dtWardingTimeEnd", 2870, 1100, 1100, 345);
    for (QTimeEdit* t : {dtWardingTimeStart, dtWardingTimeEnd})
        t->setDisplayFormat(QStringLiteral("hh:mm AP"));
    frmWarding->hide();

    // The report year.
    fraYear = frame(this, "fraYear");
    lblEntry_4 = label(fraYear, "lblEntry_4", QStringLiteral("Report Year"), 120, 240);
    dtYear = datePicker(fraYear, "dtYear", 1470, 200);
    // The value is still a full date, but only its year is shown, edited and, at OK, read.
    dtYear->setDisplayFormat(QStringLiteral("yyyy"));
    dtYear->setCalendarPopup(false);
    lblEntry_4->setBuddy(dtYear);
    lblEntry_5 = label(fraYear, "lblEntry_5", QStringLiteral("Division Code"), 120, 730);
    cboDivision = list(fraYear, "cboDivision", kDivisions, 1470, 690);
    // Built one row (450 twips) below the division list; SetUp() moves it up to 690 when it takes
    // that list's place.
    cboSemester = list(fraYear, "cboSemester", {QStringLiteral("1st Semester"), QStringLiteral("2nd Semester")}, 1470, 1140);
    cboSemester->hide();
    fraYear->hide();

    chkAllData = place(new QCheckBox(QStringLiteral("&All Requests"), this), "chkAllData", 240, 2760, 2000, 285);
    chkAllData->hide();

    cmdDate_0 = place(new QPushButton(QStringLiteral("&Ok"), this), "cmdDate_0", 1560, 3000, 1215, 405);
    cmdDate_1 = place(new QPushButton(QStringLiteral("&Cancel"), this), "cmdDate_1", 2880, 3000, 1215, 405);
    for (QPushButton* b : {cmdDate_0, cmdDate_1})
        b->setFlat(true);
    cmdDate_0->setDefault(true);
    connect(cmdDate_0, &QPushButton::clicked, this, [this] { cmdDate_Click(0); });
    connect(cmdDate_1, &QPushButton::clicked, this, [this] { cmdDate_Click(1); });

    Form_Load();
}

void frmDateEntry::Form_Load()
{
    // One reading of the clock for every picker, so that none straddles midnight.
    const ClockAtLoad clock = readClockAtLoad();
    // The failure is only kept here and handed on by ShowModal(), so building the dialog shows no
    // message.
    m_loadError = clock.error;
    m_loadedAt = clock.at;
    const QDateTime now = clock.at;
    const QDate today = now.date();
    // Seconds are cut off, since the pickers show none: 14:37:52 becomes 14:37:00.
    const QTime minute(now.time().hour(), now.time().minute());
    // An invalid reading leaves the pickers as they were built, since Qt's date and time editors
    // ignore invalid values.
    dtStart->setDate(today);
    dtEnd->setDate(today);
    dtStartWithTime->setDateTime(QDateTime(today, minute));
    dtEndWithTime->setDateTime(QDateTime(today, minute));
    dtWardingDate->setDate(today);
    dtWardingDateEnd->setDate(today);
    dtWardingTimeStart->setTime(minute);
    dtWardingTimeEnd->setTime(minute);
    dtYear->setDate(today);

    // Unlike cboDiv, this list starts on its first entry, ACP, so a year report has a division
    // even when the user picks none.
    cboDivision->setCurrentIndex(0);
    LoadSections();
}

void frmDateEntry::LoadSections()
{
    cboSection->clear();
    try {
        // A missing connection takes the same way out as a failed query: no message, and the fixed
        // list below.
        if (!modMain().Connection)
            throw db::DbError(QStringLiteral("Not connected."));
        cboSection->addItems(reports::readReportSections(*modMain().Connection));
        cboSection->setCurrentIndex(-1);
    } catch (const db::DbError&) {
        // The list still offers the two sections that report by section.
        cboSection->clear();
        cboSection->insertItem(0, QStringLiteral("Histopath"));
        cboSection->insertItem(1, QStringLiteral("Microbiology"));
        // The fixed list starts on its first entry, where a loaded one starts with no choice.
        cboSection->setCurrentIndex(0);
    }
}

void frmDateEntry::SetUp(DateEntrySetup setup)
{
    // The cases start from the constructor's defaults and do not restore them: after YearOnly, for
    // instance, DateRangeWithDivision would show its list inside a fraNoTime that is still hidden.
    switch (setup) {
    case DateEntrySetup::DateRange:
        break;
    case DateEntrySetup::DateRangeWithSection:
        fraWithTime->hide();
        fraNoTime->show();
        frmWarding->hide();
        lblSection->show();
        cboSection->show();
        break;
    case DateEntrySetup::DateRangeWithDivision:
        lblDiv->show();
        cboDiv->show();
        break;
    case DateEntrySetup::EndDateLocked:
        // A disabled picker is still read at OK, so ReportEndDate is the date set at load.
        dtEnd->setEnabled(false);
        break;
    case DateEntrySetup::YearAndDivision:
    case DateEntrySetup::YearOnly:
    case DateEntrySetup::YearAndSemester:
        fraYear->show();
        fraNoTime->hide();
        if (setup == DateEntrySetup::YearOnly) {
            cboDivision->hide();
            lblEntry_5->hide();
            // The year is the only row left in the frame, so the picker and its label move down
            // from 200 and 240 to 540.
            dtYear->move(dtYear->x(), twips(540));
            lblEntry_4->move(lblEntry_4->x(), twips(540));
        } else if (setup == DateEntrySetup::YearAndSemester) {
            lblEntry_5->setText(QStringLiteral("Semester"));
            cboDivision->hide();
            cboSemester->move(twips(1470), twips(690));
            cboSemester->show();
        }
        break;
    case DateEntrySetup::DateAndTimeRange:
        fraWithTime->show();
        fraNoTime->hide();
        break;
    case DateEntrySetup::WardingPeriod:
        frmWarding->show();
        fraNoTime->hide();
        break;
    }
}

int frmDateEntry::ShowModal() { return showReportDialog(this, m_loadError); }

void frmDateEntry::cmdDate_Click(int index)
{
    if (index != 0) {
        reject();
        return;
    }
    ModMain& m = modMain();
    // The first frame that is not hidden answers.
    if (!fraWithTime->isHidden()) {
        m.ReportStartDate = reports::reportDateTimeText(dtStartWithTime->dateTime());
        m.ReportEndDate = reports::reportDateTimeText(dtEndWithTime->dateTime());
        // cboDivision sits in fraYear, but isHidden() looks at the list's own flag, so a hidden
        // fraYear does not keep the division from being stored here.
        if (!cboDivision->isHidden())
            m.ReportDivision = cboDivision->currentText();
    } else if (!fraNoTime->isHidden()) {
        m.ReportStartDate = reports::reportDateText(dtStart->date());
        m.ReportEndDate = reports::reportDateText(dtEnd->date());
        m.ReportSection = cboSection->currentText();
    } else if (!frmWarding->isHidden()) {
        // The date and the time come from separate pickers and are joined by one space into a
        // single text.
        m.ReportStartDate = reports::reportDateText(dtWardingDate->date()) + QLatin1Char(' ') + reports::reportTimeText(dtWardingTimeStart->time());
        m.ReportEndDate = reports::reportDateText(dtWardingDateEnd->date()) + QLatin1Char(' ') + reports::reportTimeText(dtWardingTimeEnd->time());
    } else if (!fraYear->isHidden()) {
        // A year answer stores no start date, so the mark of an earlier cancelled dialog would
        // survive it and is cleared below; the other branches overwrite it.
        m.ReportYear = QString::number(dtYear->date().year());
        // Read even when SetUp() has hidden the list; its text is then the entry selected at load.
        m.ReportDivision = cboDivision->currentText();
        // The semester is stored counted from 1: the first entry (index 0) gives 1, the second
        // gives 2, and no choice (index -1) gives 0.
        if (!cboSemester->isHidden())
            m.ReportSemester = QString::number(cboSemester->currentIndex() + 1);
        // OK never leaves an earlier cancel mark behind.
        if (m.ReportStartDate == kCancel)
            m.ReportStartDate.clear();
    }
    accept();
}

void frmDateEntry::reject()
{
    // Written before the base class ends the dialog, so that the mark is in place when the caller
    // goes on.
    modMain().ReportStartDate = kCancel;
    QDialog::reject();
}

} // namespace lab
