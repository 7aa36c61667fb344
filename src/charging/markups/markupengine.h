#pragma once

// The markup engine of the charging windows (ward, counter entry, cash
// assessment): the STAT, ER-patient, holiday and beyond-regular-hours
// surcharges of priced lines, within the markup limit.
//
// Each kind has a rate and an operator ("+" q×R, "*" p×R×q, "-" −R×q,
// "/" p÷R×q). When two or more kinds that are not exempt from the limit apply
// to a line, one limit amount takes the place of their amounts; exempt kinds
// are added on top. The arithmetic is exact decimal (a "/" quotient is carried
// to a millionth of a millionth of a cent); a line's amount is rounded once,
// half away from zero, to the cent.
//
// Widget-free: a window keeps its lines in a line model, hands them to
// InitMarkUps and shows what comes back (the amounts, the operator messages,
// the total caption). The exemptions are module-wide (modMain().MarkUpEx…):
// every load of the options stores them, and every engine uses the latest.

#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace lab::markups {

// The message of an operator that is none of + * - /.
QString operatorMessage();

// One rate of the options: the decimal rate and its operator.
struct MarkupRate {
    Decimal rate;
    QString op;
    bool isZero() const { return rate.units == 0; }
    // A rate from its texts; a rate that is not a number reads 0.
    static MarkupRate of(const QString& rate, const QString& op);
};

// The markup options (Laboratory..Lab_MarkUpOptions_TALUN '0').
struct MarkupOptions {
    MarkupRate limit, beyond, stat, er, holiday;
    QTime regularFrom = QTime(0, 0);  // BRHStartTime
    QTime regularTo = QTime(0, 0);    // BRHEndTime

    // Reads the options row once. False when there is none (nothing changes).
    // The whole row is parsed before anything is kept: an empty or null rate
    // reads 0; a rate that is not a number throws DbError and leaves the
    // options and the module-wide exemptions as they were. On success the
    // four exemption switches go to modMain().
    bool load(db::Connection& c);
};

// How the hosts differ.
struct HostSettings {
    enum class TotalFormat { Grouped, Regional };
    // STAT is active on a row whose Type is "STAT" even with the box unticked.
    bool statFromRowType = true;
    // Under "*", "-" and "/" only rows whose Type is "STAT" get a STAT amount.
    bool statAmountOnlyOnStatRows = false;
    // "*" and "/" of the limit, beyond hours, STAT and ER use the item price;
    // holiday (and every kind when false) uses the price.
    bool itemPriceForProducts = false;
    // The click of the STAT box sets the Type of every line with a code.
    bool statBoxSetsRowType = true;
    // ValidateStat and ValidateER look at the station's request line.
    bool stationLookups = true;
    // "P " + "##,###.00" (".00" for zero) or the workstation's number format.
    TotalFormat totalFormat = TotalFormat::Grouped;

    static HostSettings ward();
    static HostSettings counterEntry();  // in-patient and out-patient request entry
    static HostSettings assessment();    // cash assessment entry
};

// One priced line of a charging window.
struct MarkupLine {
    QString code;        // lines without a code keep their amount
    QString type;        // "ROUTINE", "STAT", ...
    Decimal quantity;
    Money itemPrice;     // price before surcharge
    Money price;         // the price the line is charged at
    bool surcharged = false;  // the line's own price carries a surcharge: no STAT amount
    Money fee;           // the reader's fee (counts in the total)
    Money amount;        // written by InitMarkUps

    static Decimal quantityOf(qint64 q) { Decimal d; d.units = q; return d; }
};

// The markup line of an entry's own line (any line with code, type,
// quantity, itemPrice, price and fee). amount is what a line without a code
// keeps.
template <class Line>
MarkupLine markupLineOf(const Line& l, bool surcharged, Money amount = Money())
{
    MarkupLine m;
    m.code = l.code;
    m.type = l.type;
    m.quantity = MarkupLine::quantityOf(l.quantity);
    m.itemPrice = l.itemPrice;
    m.price = l.price;
    m.surcharged = surcharged;
    m.fee = l.fee;
    m.amount = amount;
    return m;
}

// The markup check boxes' state.
struct MarkupBoxes {
    bool stat = false;
    bool er = false;
    bool holiday = false;
};

// Amounts of each kind on one line (for display and tests); rounded to the
// cent for showing only, the line's amount is computed from the exact values.
struct KindAmounts {
    Money limit, beyond, stat, er, holiday;
};

class MarkupEngine {
public:
    explicit MarkupEngine(HostSettings host = HostSettings::counterEntry()) : m_host(host) {}

    const HostSettings& host() const { return m_host; }
    MarkupOptions options;
    MarkupBoxes boxes;
    bool isBeyondRegHrs = false;  // only ValidateTime sets it

    struct Result {
        QStringList messages;  // operator messages, in the order they arise
        Money total;           // the lines' amounts plus the readers' fees
        QString totalCaption;  // "P " + the total in the host's format
    };

    // Recomputes every line with a code and the total.
    Result InitMarkUps(QList<MarkupLine>& lines) const;
    // One line: its amount and each kind's amount; messages are appended.
    Money computeLine(const MarkupLine& line, QStringList& messages, KindAmounts* kinds = nullptr) const;

    QString totalCaption(Money total) const;
    // "##,###.00": ".00" for zero, "1,234.50".
    static QString groupedAmount(Money m);

private:
    HostSettings m_host;
};

} // namespace lab::markups
