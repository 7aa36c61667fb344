#pragma once

// The money rules that every charging window asks in the same words: when a
// line is priced after hours and which column of the exam table holds a room
// class's rate or reader's fee (the numbering scheme by window is the
// counters' own: posting/numberingscheme.h). Each window passes who it is;
// what differs between windows is written here once. Qt Core only, so that the database's
// pricing functions and the exam record answer by the same rule.

#include <QString>
#include <QStringView>
#include <optional>

namespace lab::charging {

// The charging windows, where a rule differs between them.
enum class ChargingWindow {
    Ward,               // the ward request window, its loaded grid
    WardEdited,         // the ward request window's edited grid
    BloodBank,
    CounterInpatient,
    CounterOutpatient,
    CashAssessment,
    PackageAssessment,
    SendForPayment,     // the ward window's lines sent to the cashier
    Backlog,
    LateCharge,
};

// ---- After hours ----------------------------------------------------------

// The last hour of regular work: 16 in the windows that charge admitted
// patients (ward, blood bank, in-patient counter, late charges), 18 in the
// out-patient counter, the cash assessment and the backlog.
int lastRegularHour(ChargingWindow w);

// The server's hour from its text ("17", " 5 "); none when it is not a
// whole number from 0 to 23.
std::optional<int> hourOf(const QString& text);

// After hours: a holiday or Sunday, or an hour beyond the window's regular
// work (from 17:00, or 19:00, to 05:59). An hour that could not be read is
// no evidence of night work and never surcharges a line by itself.
bool isAfterHours(ChargingWindow w, bool holidayOrSunday, std::optional<int> hour);
bool isAfterHours(ChargingWindow w, bool holidayOrSunday, const QString& hourText);

// ---- Room classes ---------------------------------------------------------

// The room classes that have an amount of their own, in column order.
inline constexpr QStringView kExamRateClasses = u"ABCDEFGI";  // RateA .. RateG, RateI
inline constexpr QStringView kLineRateClasses = u"ABCDEF";    // what a ward or counter line prices by
inline constexpr QStringView kPackageRateClasses = u"ABCD";   // a package member's and the backlog's
inline constexpr QStringView kReaderFeeClasses = u"ABCDE";    // ProfFeeA .. ProfFeeE

// The position of a room class (trimmed, any case) among `classes`; none for
// any other class, an empty one or one of several letters.
std::optional<int> roomClassIndex(const QString& roomClass, QStringView classes);

// The exam table's column of a room class among `classes` ("RateC",
// "ProfFeeB"); empty when the class has none.
QString roomClassColumn(const QString& prefix, const QString& roomClass, QStringView classes);

// The amount of a room class from the amounts in `classes` order (one per
// letter); none when the class has no amount of its own.
template <typename Amount, std::size_t N>
std::optional<Amount> amountOfClass(const Amount (&amounts)[N], const QString& roomClass, QStringView classes)
{
    const std::optional<int> i = roomClassIndex(roomClass, classes);
    if (!i || std::size_t(*i) >= N)
        return std::nullopt;
    return amounts[*i];
}

} // namespace lab::charging
