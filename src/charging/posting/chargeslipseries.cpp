/*
 * Reads and stores the number an employee's own charge slip series has reached, and works out the
 * next one from it. A typed start passes from parseSeriesStart, which refuses bad text, to
 * firstFreeSeriesNumber, which skips used numbers, and on to storeSeries. The database keeps the
 * last number issued, not the next, so reading adds one and storing takes one off.
 */
#include "charging/posting/chargeslipseries.h"
#include "charging/posting/chargeslipnumbers.h"
#include "platform/db/transaction.h"

#include <QRegularExpression>

namespace lab::posting {

namespace {
// As for drawing: a run of used numbers this long means a series set wrong.
constexpr int kMaxProbes = 1000;
} // namespace

QString ChargeSlipSeriesState::nextNumber() const { return perUserSeriesNumber(next()); }

ChargeSlipSeriesState chargeSlipSeriesState(db::Connection& c, const QString& employeeCode)
{
    ChargeSlipSeriesState s;
    const db::Recordset rs = c.query(QStringLiteral("SELECT ChargeSlip FROM Laboratory..tbChargeslip WHERE EmployeeID = ?"),
                                     {employeeCode.trimmed()});
    if (rs.isEmpty())
        return s;
    // Without a row the state keeps its defaults, so hasSeries tells an absent series from one
    // that stands at 0.
    s.hasSeries = true;
    s.last = qint64(rs.first().number(QStringLiteral("ChargeSlip")));
    // nextNumber() works from last, so last has to be set first: with last 41 it is number 42 that
    // is looked up.
    s.nextUsed = isChargeSlipUsed(c, s.nextNumber());
    return s;
}

QString readChargeSlipSetup(db::Connection& c)
{
    const db::Recordset rs = c.call(QStringLiteral("Sp_LabSetup"), {QStringLiteral("1")});
    return rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("ChargeSlipSetup"));
}

bool chargeSlipSetupOn(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    // "1" and "-1" read on, "0.0" reads off, and text that is no number leaves ok false.
    return ok && d != 0;
}

std::optional<qint64> parseSeriesStart(const QString& typed)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,8}$"));
    const QString t = typed.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const qint64 n = t.toLongLong();
    // "00000000" passes the pattern but is 0, so it is refused here; "007" gives 7.
    if (n <= 0)
        return std::nullopt;
    return n;
}

qint64 firstFreeSeriesNumber(db::Connection& c, qint64 start)
{
    // A start of 500 tries 500 to 1499.
    for (qint64 n = start; n < start + kMaxProbes; ++n)
        if (!isChargeSlipUsed(c, perUserSeriesNumber(n)))
            return n;
    throw db::DbError(QStringLiteral("No free charge slip number was found from %1 on; choose another start.").arg(start));
}

void storeSeries(db::Connection& c, const QString& employeeCode, qint64 number)
{
    db::Transaction t(c);
    c.call(QStringLiteral("laboratory..Update_Chargeslip"), {employeeCode.trimmed(), QString::number(number - 1)});
    t.commit();
}

std::optional<QString> passwordMasterName(db::Connection& c, const QString& employeeCode)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT FirstName, MiddleName, LastName FROM PASSWORD..tbPAsswordMaster WHERE EMPLOYEEID = ?"),
        {employeeCode.trimmed()});
    if (rs.isEmpty())
        return std::nullopt;
    const db::Row r = rs.first();
    QString name = r.text(QStringLiteral("FirstName"));
    for (const char* part : {"MiddleName", "LastName"}) {
        const QVariant v = r.value(QLatin1String(part));
        // A null middle name adds no blank, so "Ana", null, "Cruz" gives "Ana Cruz".
        if (!v.isNull() && v.isValid())
            name += QLatin1Char(' ') + v.toString();
    }
    return name;
}

} // namespace lab::posting
