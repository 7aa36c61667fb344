/*
 * Ties three check boxes and a button to a markup engine and to the line list and total label lent
 * through bind. A toggled box goes through boxClicked to InitMarkUps, which copies the box states
 * into the engine, lets it rewrite the line amounts, shows messages and total, and raises
 * recomputed. The day and station tests tick boxes and so take the same path; ValidateTime only
 * sets an engine flag that the next InitMarkUps reads.
 */
#include "charging/markups/markupcontrols.h"
#include "charging/markups/markupchecks.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab::markups {

MarkupControls::MarkupControls(const HostSettings& host, QWidget* window)
    : QObject(window)
    , engine(host)
    , m_window(window)
{
    fraMarkups = new QGroupBox(QStringLiteral("Markups"), window);
    fraMarkups->setObjectName(QStringLiteral("fraMarkups"));
    auto* layout = new QVBoxLayout(fraMarkups);
    auto box = [&](const char* name, const char* caption) {
        auto* b = new QCheckBox(QLatin1String(caption), fraMarkups);
        b->setObjectName(QLatin1String(name));
        layout->addWidget(b);
        // toggled: a value set in code raises it as a click does.
        connect(b, &QCheckBox::toggled, this, [this, b] { boxClicked(b); });
        return b;
    };
    chkERPatient = box("chkERPatient", "ER Patient");
    chkStat = box("chkStat", "Stat");
    chkHoliday = box("chkHoliday", "Holiday/Sundays");
    fraMarkups->hide();
    cmdMarkUpOption = new QPushButton(QStringLiteral("Markup Options"), window);
    cmdMarkUpOption->setObjectName(QStringLiteral("cmdMarkUpOption"));
    connect(cmdMarkUpOption, &QPushButton::clicked, this, &MarkupControls::cmdMarkUpOption_Click);
}

// Only the pointers are kept, so list and label must outlive their use here; nothing is recomputed
// until a box changes or InitMarkUps is called.
void MarkupControls::bind(QList<MarkupLine>* lines, QLabel* lblBatchTotal)
{
    m_lines = lines;
    m_total = lblBatchTotal;
}

void MarkupControls::GetMarkUps()
{
    if (!engine.options.load(moduleConnection()))
        return;
    // Disabling stops the operator's clicks but not setChecked in code, so loadForHost can still
    // tick a disabled holiday box.
    if (engine.options.er.isZero())
        chkERPatient->setEnabled(false);
    if (engine.options.holiday.isZero())
        chkHoliday->setEnabled(false);
    if (engine.options.stat.isZero())
        chkStat->setEnabled(false);
}

void MarkupControls::loadForHost()
{
    // The options must come first: ticking the box recomputes at once with whatever rates the
    // engine holds.
    GetMarkUps();
    tick(chkHoliday, modMain().HolidayFlag);
}

MarkupEngine::Result MarkupControls::InitMarkUps()
{
    // The order follows the members of MarkupBoxes (stat, er, holiday); as all are bool, a swap
    // would still compile.
    engine.boxes = {chkStat->isChecked(), chkERPatient->isChecked(), chkHoliday->isChecked()};
    QList<MarkupLine> none;
    MarkupEngine::Result r = engine.InitMarkUps(m_lines ? *m_lines : none);
    for (const QString& m : r.messages)
        ui::message(m, QString(), ui::Icon::None, m_window);
    if (m_total)
        m_total->setText(r.totalCaption);
    emit recomputed();
    return r;
}

void MarkupControls::boxClicked(QCheckBox* box)
{
    try {
        // The types are set before the recomputation because computeLine reads them. Unticking
        // turns every line with a code to "ROUTINE", whatever its type was before.
        if (box == chkStat && engine.host().statBoxSetsRowType && m_lines) {
            for (MarkupLine& l : *m_lines)
                if (!l.code.trimmed().isEmpty())
                    l.type = chkStat->isChecked() ? QStringLiteral("STAT") : QStringLiteral("ROUTINE");
        }
        InitMarkUps();
    } catch (const std::exception& e) {
        // InitMarkUps can throw when a markup is too large, and an exception must not escape into
        // Qt's signal delivery.
        ui::message(QString::fromUtf8(e.what()), QString(), ui::Icon::Critical, m_window);
    }
}

void MarkupControls::tick(QCheckBox* box, bool on)
{
    if (box->isChecked() != on)
        box->setChecked(on);  // raises the box's click
}

void MarkupControls::ValidateHoliday()
{
    // This can only tick the box; on an ordinary day a tick set earlier stays.
    if (isHolidayToday(moduleConnection()) || modMain().HolidayFlag)
        tick(chkHoliday, true);
}

void MarkupControls::ValidateSunday()
{
    if (isSundayToday(moduleConnection()))
        tick(chkHoliday, true);
}

void MarkupControls::ValidateStat(const QString& requestNum)
{
    if (!engine.host().stationLookups)
        return;
    const std::optional<bool> stat = stationRequestIsStat(moduleConnection(), requestNum);
    if (!stat)
        return;
    // Unlike the other tests, this one can also untick the box.
    tick(chkStat, *stat);
    // If the box was already ticked, tick did nothing and this is the only recomputation.
    if (*stat && !engine.host().statBoxSetsRowType)
        InitMarkUps();  // the ward window recomputes once more
}

void MarkupControls::ValidateER()
{
    if (engine.host().stationLookups && stationRequestFromER(moduleConnection(), requestNumber))
        tick(chkERPatient, true);
}

void MarkupControls::ValidateTime()
{
    // Cleared first, so that a failed read of the server's time leaves the flag false. The options
    // should be loaded before: with both bounds at their default 00:00, every time is beyond.
    engine.isBeyondRegHrs = false;
    engine.isBeyondRegHrs = isBeyondRegularHoursNow(moduleConnection(), engine.options.regularFrom, engine.options.regularTo);
}

// isHidden reads the frame's own hidden state, so the toggle does not depend on whether the window
// is on screen.
void MarkupControls::cmdMarkUpOption_Click() { fraMarkups->setHidden(!fraMarkups->isHidden()); }

} // namespace lab::markups
