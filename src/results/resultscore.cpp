/*
 * Answers the result windows' questions from exam codes, search texts and database rows, keeping
 * no state except a fixed layout table. The functions stand on their own, apart from
 * resultEntries, which chooses its procedure through searchesById. Nothing is caught here, so an
 * exception from a database call reaches the caller.
 */
#include "results/resultscore.h"
#include "lookup/patientrecord.h"

#include <QHash>

namespace lab::results {

qint16 resultLayout(const QString& examCode)
{
    // Filled once, on the first call, and only read afterwards.
    static const QHash<QString, qint16> table = [] {
        QHash<QString, qint16> t;
        const auto put = [&](std::initializer_list<const char*> codes, qint16 layout) {
            // A code listed twice keeps the layout of its first entry, so the order of the put
            // calls would matter for a duplicate.
            for (const char* code : codes)
                if (!t.contains(QLatin1String(code)))
                    t.insert(QLatin1String(code), layout);
        };
        put({"190", "475", "275"}, 0);
        put({"19", "387", "276"}, 1);
        put({"156", "380", "271", "154"}, 2);
        put({"4", "274"}, 3);
        put({"326"}, 4);
        put({"270"}, 5);
        put({"329"}, 6);
        put({"7"}, 7);
        put({"300", "301"}, 8);
        put({"290"}, 9);
        put({"634"}, 10);
        put({"278"}, 11);
        put({"160"}, 160);
        put({"204", "586", "587"}, 12);
        put({"605"}, 605);
        put({"284", "285", "288", "289", "589", "590", "591", "592", "593", "594", "585"}, 13);
        return t;
    }();
    // Codes are compared as text: "586" gives 12, but "04" is not "4" and gives 0. As 0 is also
    // the layout of "190", the result does not tell whether a code is listed.
    return table.value(examCode, 0);
}

Component componentFor(db::Connection& c, const QString& requestNum)
{
    const db::Recordset rs = c.call(QStringLiteral("LABORATORY..Lab_CheckInstrumentExam"), {requestNum.trimmed()});
    return rs.isEmpty() ? Component::ResultEntry : Component::AnalyserResultEntry;
}

bool useNewLauncher(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral("Select Isnull(NewResultEntry,'0') as NewResultEntry from Laboratory..tbLabSetUp"));
    // Only the first set-up row counts; with no row the answer is false.
    return !rs.isEmpty() && rs.first().text(QStringLiteral("NewResultEntry")).trimmed() == QLatin1String("1");
}

bool searchesById(const QString& searchText)
{
    // The text is not trimmed and only its first character is tested: "12A" searches by ID, " 12"
    // by name.
    return !searchText.isEmpty() && searchText.at(0) >= QLatin1Char('0') && searchText.at(0) <= QLatin1Char('9');
}

db::Recordset resultEntries(db::Connection& c, const QString& section, bool cancellationMode, const QString& searchText)
{
    const QString procedure = searchesById(searchText) ? QStringLiteral("laboratory..lab_get_byidnumresultentries")
                                                       : QStringLiteral("laboratory..lab_get_bynameresultentries");
    return c.call(procedure, {section, cancellationMode ? QStringLiteral("1") : QStringLiteral("0"), searchText});
}

Grid worklistGrid(const db::Recordset& rs)
{
    Grid g;
    g.headings = rs.columns();
    for (const db::Row r : rs) {
        QStringList cells;
        for (int i = 0; i < rs.columnCount(); ++i)
            cells << r.text(i);
        g.rows << cells;
    }
    // More than 19 headings means that index 19 exists in the headings and in each row, which the
    // exchange needs. A worklist without rows keeps its original headings.
    if (g.headings.size() > kTypeColumn && !g.rows.isEmpty()) {
        for (QStringList& cells : g.rows)
            cells.swapItemsAt(kRequestNumColumn, kTypeColumn);
        g.headings[kRequestNumColumn] = QStringLiteral("Type");
        g.headings[kTypeColumn] = QStringLiteral("Lab #");
    }
    return g;
}

QString patientIcon(const QString& admissionNum, const QString& hospNum)
{
    // Tested first, so an admitted patient shows "In" even when the hospital number holds a T.
    if (lookup::EndsWithDigits(admissionNum))
        return QStringLiteral("In");
    if (hospNum.trimmed().contains(QLatin1Char('T'), Qt::CaseInsensitive))
        return QStringLiteral("Cash");
    return QStringLiteral("Out");
}

db::Recordset searchPatients(db::Connection& c, const QString& searchType, const QString& lastName, const QString& hospNum,
                             const QString& admissionNum, int patientType, const QString& csNum, const QString& orNum)
{
    const QString type = QString::number(patientType);
    // The logbook procedure takes six arguments in an order of its own; the other two take five,
    // without the OR number, so the lists cannot be shared.
    if (searchType == QLatin1String("A"))
        return c.call(QStringLiteral("Laboratory..sp_LabLoadPatients_Logbook"),
                      {csNum.trimmed(), orNum.trimmed(), lastName.trimmed(), hospNum.trimmed(), admissionNum.trimmed(), type});
    // Any type other than "A" or "B", not just the empty one, ends in the exam search.
    const QString procedure = searchType == QLatin1String("B") ? QStringLiteral("Laboratory..sp_LabLoadPatients_WithCrossmatch")
                                                               : QStringLiteral("Laboratory..sp_LabLoadPatients_WithExam2");
    return c.call(procedure, {lastName.trimmed(), hospNum.trimmed(), admissionNum.trimmed(), type, csNum.trimmed()});
}

} // namespace lab::results
