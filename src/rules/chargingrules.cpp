/*
 * Works out after-hours pricing and room-class columns from the values passed in, without any
 * state. The text form of isAfterHours reads the hour through hourOf and hands it to the numeric
 * form, so both follow one test.
 */
#include "rules/chargingrules.h"

namespace lab::charging {

int lastRegularHour(ChargingWindow w)
{
    // With no default case, a compiler can warn about a window added later; until listed, it would
    // get 16.
    switch (w) {
    case ChargingWindow::CounterOutpatient:
    case ChargingWindow::CashAssessment:
    case ChargingWindow::PackageAssessment:
    case ChargingWindow::Backlog:
        return 18;
    case ChargingWindow::Ward:
    case ChargingWindow::WardEdited:
    case ChargingWindow::BloodBank:
    case ChargingWindow::CounterInpatient:
    case ChargingWindow::SendForPayment:
    case ChargingWindow::LateCharge:
        break;
    }
    return 16;
}

std::optional<int> hourOf(const QString& text)
{
    bool ok = false;
    const int hour = text.trimmed().toInt(&ok);
    if (!ok || hour < 0 || hour > 23)
        return std::nullopt;
    return hour;
}

bool isAfterHours(ChargingWindow w, bool holidayOrSunday, std::optional<int> hour)
{
    if (holidayOrSunday)
        return true;
    if (!hour)
        return false;
    // At 17 a Ward line is after hours (17 > 16), a CounterOutpatient line is not.
    return *hour > lastRegularHour(w) || *hour < 6;
}

bool isAfterHours(ChargingWindow w, bool holidayOrSunday, const QString& hourText)
{
    return isAfterHours(w, holidayOrSunday, hourOf(hourText));
}

std::optional<int> roomClassIndex(const QString& roomClass, QStringView classes)
{
    const QString c = roomClass.trimmed().toUpper();
    if (c.size() != 1)
        return std::nullopt;
    // Position in the list, not the alphabet: "i" in "ABCDEFGI" gives 7.
    const qsizetype i = classes.indexOf(c.at(0));
    if (i < 0)
        return std::nullopt;
    return int(i);
}

QString roomClassColumn(const QString& prefix, const QString& roomClass, QStringView classes)
{
    const std::optional<int> i = roomClassIndex(roomClass, classes);
    return i ? prefix + classes.at(*i) : QString();
}

} // namespace lab::charging
