/*
 * Reads and replaces the sequence of a profile's exams on one instrument. Profile and instrument
 * codes are trimmed before they reach the database. Saving first runs the check that is also
 * offered on its own for its message, then deletes the pair's rows and writes the new ones.
 */
#include "formats/instrumentorder.h"
#include "platform/db/transaction.h"

namespace lab::formats {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

QStringList listInstruments(db::Connection& c)
{
    QStringList codes;
    const db::Recordset rs = c.query(L("select InstrumentID from LABORATORY..tbLabInstrumentname ORDER BY InstrumentID"));
    for (int r = 0; r < rs.rowCount(); ++r)
        codes << rs.row(r).text(L("InstrumentID"));
    return codes;
}

db::Recordset listProfileMembers(db::Connection& c, const QString& profileCode)
{
    return c.call(L("Lab_BF_SearchProfileExams"), {profileCode.trimmed()});
}

db::Recordset listInstrumentOrder(db::Connection& c, const QString& profileCode, const QString& instrument)
{
    return c.call(L("Lab_BF_SearchInstrumentValues"), {profileCode.trimmed(), instrument.trimmed()});
}

bool fixedSpecimenTicked(const QString& value)
{
    // Trimming first makes a value of blanks count as empty and " 0 " count as "0"; "00" still
    // ticks the box, since the comparison is by text.
    const QString t = value.trimmed();
    return !t.isEmpty() && t != QLatin1String("0");
}

QString instrumentOrderProblem(const QString& profileCode, const QString& instrument)
{
    if (profileCode.trimmed().isEmpty())
        return L("Please select a profile first.");
    if (instrument.trimmed().isEmpty())
        return L("Please choose an instrument first.");
    return QString();
}

void saveInstrumentOrder(db::Connection& c, const QString& profileCode, const QString& instrument, const QStringList& exams)
{
    const QString problem = instrumentOrderProblem(profileCode, instrument);
    if (!problem.isEmpty())
        throw db::DbError(problem);
    db::Transaction tx(c);
    // The new list is the whole order: exams taken off it leave the order too.
    c.execute(L("DELETE FROM LABORATORY..tbLabInstrumentValues WHERE ProfileID = ? AND InstrumentName = ?"),
              {profileCode.trimmed(), instrument.trimmed()});
    // The position is the index plus one, so a list of two exams is stored as "1" and "2". An
    // empty list skips the loop, and the commit then leaves the pair with no stored order.
    for (int i = 0; i < exams.size(); ++i)
        c.call(L("Lab_AddInstrumentValues"), {profileCode.trimmed(), exams.at(i).trimmed(), QString::number(i + 1), instrument.trimmed()});
    tx.commit();
}

} // namespace lab::formats
