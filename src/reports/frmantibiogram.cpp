/*
 * Lets the user pick an organism, a specimen and a date-time range, and prints a report from them
 * each time Ok is pressed. The constructor builds the controls first and calls Form_Load() last,
 * which sets both pickers from one clock reading and fills the two lists from the database. Ok
 * takes the controls' current values through reportValues() and hands them to the report engine,
 * which opens the report before showing it. A failed clock or query is told in a message, and the
 * dialog still comes up.
 */
#include "reports/frmantibiogram.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "reports/reportdialogs.h"
#include "reports/reportdialogtext.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "platform/ui/calendarrange.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace lab {

namespace {

using ui::twips;

// Positions count from the parent's corner, so a control inside a frame is placed relative to that
// frame. The widget comes back with its own type and can be stored in a member without a cast.
template <class W>
W* place(W* w, const char* name, int left, int top, int width, int height)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return w;
}

QFrame* frame(QWidget* parent, const char* name, int top, int height)
{
    // Left 120 plus width 5280 ends at 5400, which leaves the same 120 twips free on the right of
    // the 5520 wide dialog.
    auto* f = place(new QFrame(parent), name, 120, top, 5280, height);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

QDateTimeEdit* picker(QWidget* parent, const char* name, int top)
{
    auto* d = place(new QDateTimeEdit(parent), name, 1470, top, 3000, 345);
    d->setDisplayFormat(QStringLiteral("MM/dd/yyyy hh:mm AP"));
    d->setCalendarPopup(true);
    ui::holdToCalendar(d);
    return d;
}

} // namespace

frmAntiBiogram::frmAntiBiogram(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAntiBiogram"));
    setWindowTitle(QStringLiteral("Date Entry"));
    setFixedSize(twips(5520), twips(3960));

    lblTitle = place(new QLabel(QStringLiteral("AntiBiogram Generation Report"), this), "lblTitle", 120, 120, 5280, 405);
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont tf = lblTitle->font();
    tf.setBold(true);
    lblTitle->setFont(tf);

    QFrame* lists = frame(this, "fraLists", 600, 1110);
    place(new QLabel(QStringLiteral("Organism : "), lists), "lblOrganism", 120, 200, 1300, 285);
    cmbOrganism = place(new QComboBox(lists), "cmbOrganism", 1470, 160, 3600, 345);
    place(new QLabel(QStringLiteral("Specimen : "), lists), "lblSpecimen", 120, 650, 1300, 285);
    cmbSpecimen = place(new QComboBox(lists), "cmbSpecimen", 1470, 610, 3600, 345);

    QFrame* dates = frame(this, "fraDates", 1800, 1110);
    place(new QLabel(QStringLiteral("Start Date"), dates), "lblStart", 120, 200, 1300, 285);
    dtStart = picker(dates, "dtStart", 160);
    place(new QLabel(QStringLiteral("End Date"), dates), "lblEnd", 120, 650, 1300, 285);
    dtEnd = picker(dates, "dtEnd", 610);
    // The names a refused date is told by.
    dtStart->setAccessibleName(QStringLiteral("Start Date"));
    dtEnd->setAccessibleName(QStringLiteral("End Date"));

    cmdDate_0 = place(new QPushButton(QStringLiteral("&Ok"), this), "cmdDate_0", 2760, 3060, 1215, 405);
    cmdDate_1 = place(new QPushButton(QStringLiteral("&Cancel"), this), "cmdDate_1", 4080, 3060, 1215, 405);
    cmdDate_0->setDefault(true);
    connect(cmdDate_0, &QPushButton::clicked, this, [this] { cmdDate_Click(0); });
    connect(cmdDate_1, &QPushButton::clicked, this, [this] { cmdDate_Click(1); });

    Form_Load();
}

void frmAntiBiogram::Form_Load()
{
    // The whole of the server's day; a clock that cannot be read is said so.
    const ClockAtLoad clock = readClockAtLoad();
    if (!clock.error.isEmpty())
        ui::message(clock.error, windowTitle(), ui::Icon::Exclamation, this);
    // An invalid reading gives a null date, and both pickers then keep the values they were built
    // with.
    const QDate today = clock.at.isValid() ? clock.at.date() : QDate();
    if (today.isValid()) {
        dtStart->setDateTime(QDateTime(today, QTime(0, 0)));
        // The pickers show no seconds, so the day ends at 11:59 PM: a clock reading of 14:20 gives
        // 12:00 AM to 11:59 PM of that day.
        dtEnd->setDateTime(QDateTime(today, QTime(23, 59)));
    }
    LoadList(cmbSpecimen, 2);
    LoadList(cmbOrganism, 4);
}

// The criterion is bound to the query's placeholder and decides which texts come back: Form_Load()
// passes 2 for the specimens and 4 for the organisms.
void frmAntiBiogram::LoadList(QComboBox* list, int criterion)
{
    list->clear();
    try {
        // A missing connection is raised as a database error, so it ends in the same message and
        // empty list as a failed query.
        if (!modMain().Connection)
            throw db::DbError(QStringLiteral("Not connected."));
        const db::Recordset rows = modMain().Connection->query(
            QStringLiteral("SELECT Interpretation FROM LABORATORY..tbLab_BuildInterpretations WHERE Criteria1 = ? ORDER BY Code"), {criterion});
        for (const db::Row r : rows)
            list->addItem(r.text(QStringLiteral("Interpretation")));
        // Nothing chosen at first: an empty text prints every one.
        list->setCurrentIndex(-1);
    } catch (const db::DbError& e) {
        // Drops the rows added before the failure, so that no partial list is offered.
        list->clear();
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

QVariantList frmAntiBiogram::reportValues() const
{
    const ModMain& m = modMain();
    // The specimen goes before the organism, the reverse of their order on the dialog.
    return {reports::reportDateTimeText(dtStart->dateTime()), reports::reportDateTimeText(dtEnd->dateTime()), m.HospitalName,
            m.HospitalAddress, cmbSpecimen->currentText(), cmbOrganism->currentText()};
}

void frmAntiBiogram::cmdDate_Click(int index)
{
    if (index != 0) {
        reject();
        return;
    }
    OpenReport(QCoreApplication::applicationDirPath() + QStringLiteral("\\LabReport_Antibiogram.rpt"), QStringLiteral("Laboratory"),
               reportValues());
    ShowReport(false, QStringLiteral("Laboratory Antibiogram Report"), false);
}

} // namespace lab
