// Procedures of the culture results: saving the six report texts, the
// organism and the antibiotic readings of a culture line.
#include "databases/cultures.h"
#include "databases/databases.h"
#include "databases/resultchange.h"
#include "platform/db/procedures.h"

#include <QSet>

namespace lab::databases {

using namespace lab::db;

const QList<CulturePart>& cultureParts()
{
    static const QList<CulturePart> parts{
        {2, "Specimen", "Specimen"},           {3, "PreliminaryReport", "Preliminary Report"},
        {4, "FinalReport", "Final Report"},    {5, "Site", "Site"},
        {6, "ColonyCount", "Colony Count"},    {7, "Remarks", "Remarks"},
    };
    return parts;
}

bool isCultureExam(Connection& c, const QString& examId)
{
    const QString exam = examId.trimmed();
    if (exam.isEmpty())
        return false;
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ? AND FormType = 'J'"), {exam}).toInt() > 0)
        return true;
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLab_BuildInterpretations WHERE ExamID = ? "
                                   "AND Criteria1 BETWEEN 2 AND 7"),
                    {exam})
               .toInt()
           > 0;
}

bool isCultureReading(const QString& reading)
{
    const QString r = reading.trimmed().toUpper();
    return r == QLatin1String("S") || r == QLatin1String("I") || r == QLatin1String("R");
}

void registerCultureProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // Saves the culture of a request line: request number, employee code,
    // the six texts in the order of the report parts, the organism's
    // bacteria code (empty: nothing isolated), then pairs of antibiotic code
    // and reading ("S", "I" or "R"; a pair with an empty reading is left
    // out). The whole culture is replaced, and a change of a saved result
    // is recorded as any change of its values (its verification taken off,
    // its release withdrawn); a culture given as stored writes nothing. The
    // line must exist, must not be
    // cancelled or refunded and must be of a culture exam; readings need an
    // organism.
    r.add({QStringLiteral("LABORATORY.Lab_CultureResult_Save"), 9, 9 + 2 * 500, true, [](Connection& c, const ProcArgs& a) {
               bool ok = false;
               const qint64 requestNum = a.text(0).trimmed().toLongLong(&ok);
               if (!ok || requestNum <= 0)
                   throw DbError(QStringLiteral("\"%1\" is not a request number.").arg(a.text(0).trimmed()));
               const Recordset line = c.query(QStringLiteral("SELECT ItemID, RequestStatus, RequestDate FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"),
                                              {requestNum});
               if (line.isEmpty())
                   throw DbError(QStringLiteral("Request number %1 names no laboratory request line.").arg(requestNum));
               const QString status = line.first().text(QStringLiteral("RequestStatus")).trimmed().toUpper();
               if (status == QLatin1String("R") || status == QLatin1String("C"))
                   throw DbError(QStringLiteral("This request has been CANCELLED!"));
               if (!isCultureExam(c, line.first().text(QStringLiteral("ItemID"))))
                   throw DbError(QStringLiteral("Request number %1 is not a culture.").arg(requestNum));
               if ((a.count() - 9) % 2 != 0)
                   throw DbError(QStringLiteral("Each antibiotic needs its reading."));
               const QString organism = a.text(8).trimmed();
               if (!organism.isEmpty()
                   && c.scalar(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbCoBacteria WHERE Code = ?"), {organism}).toInt() == 0)
                   throw DbError(QStringLiteral("\"%1\" is not a bacteria code.").arg(organism));
               QList<QPair<QString, QString>> readings;
               QSet<QString> seen;
               for (int i = 9; i + 1 < a.count(); i += 2) {
                   const QString code = a.text(i).trimmed();
                   const QString reading = a.text(i + 1).trimmed().toUpper();
                   if (reading.isEmpty())
                       continue;
                   if (!isCultureReading(reading))
                       throw DbError(QStringLiteral("\"%1\" is not a reading: give S, I or R.").arg(a.text(i + 1).trimmed()));
                   if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbCoAntibiotic WHERE Code = ?"), {code}).toInt() == 0)
                       throw DbError(QStringLiteral("\"%1\" is not an antibiotic code.").arg(code));
                   if (seen.contains(code.toUpper()))
                       throw DbError(QStringLiteral("Antibiotic %1 is read twice.").arg(code));
                   seen.insert(code.toUpper());
                   readings << qMakePair(code, reading);
               }
               if (!readings.isEmpty() && organism.isEmpty())
                   throw DbError(QStringLiteral("Antibiotic readings need the organism isolated."));

               // A culture saved as it stands writes nothing: the result
               // keeps its date, its verification and its release.
               const Recordset stored = c.query(QStringLiteral("SELECT Specimen, PreliminaryReport, FinalReport, Site, ColonyCount, Remarks, "
                                                               "OrganismCode FROM LABORATORY..tbLabCultureResults WHERE RequestNum = ?"),
                                                {requestNum});
               QStringList given;
               for (int i = 2; i <= 8; ++i)
                   given << a.text(i).trimmed();
               QStringList before;
               if (!stored.isEmpty())
                   for (int i = 0; i < 7; ++i)
                       before << stored.first().text(i).trimmed();
               QSet<QString> storedReadings;
               for (const Row s : c.query(QStringLiteral("SELECT AntibioticCode, Reading FROM LABORATORY..tbLabCultureSensitivity WHERE RequestNum = ?"),
                                          {requestNum}))
                   storedReadings.insert(s.text(0).trimmed().toUpper() + QLatin1Char('=') + s.text(1).trimmed().toUpper());
               QSet<QString> givenReadings;
               for (const auto& [code, reading] : readings)
                   givenReadings.insert(code.toUpper() + QLatin1Char('=') + reading);
               const bool nothingGiven = given.join(QString()).isEmpty() && readings.isEmpty();
               if (givenReadings == storedReadings && (stored.isEmpty() ? nothingGiven : before == given))
                   return Recordset();
               const StoredResult state = storedResult(c, requestNum);

               c.execute(QStringLiteral("DELETE FROM LABORATORY..tbLabCultureSensitivity WHERE RequestNum = ?"), {requestNum});
               c.execute(QStringLiteral("DELETE FROM LABORATORY..tbLabCultureResults WHERE RequestNum = ?"), {requestNum});
               c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabCultureResults (RequestNum, Specimen, PreliminaryReport, FinalReport, "
                                        "Site, ColonyCount, Remarks, OrganismCode, EnteredBy, ResultDate, RequestDate) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, getdate(), ?)"),
                         {requestNum, a.text(2).trimmed(), a.text(3).trimmed(), a.text(4).trimmed(), a.text(5).trimmed(),
                          a.text(6).trimmed(), a.text(7).trimmed(), organism, a.text(1).trimmed(),
                          line.first().value(QStringLiteral("RequestDate"))});
               for (const auto& [code, reading] : readings)
                   c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabCultureSensitivity (RequestNum, AntibioticCode, Reading) "
                                            "VALUES (?, ?, ?)"),
                             {requestNum, code, reading});
               if (state.logged)
                   recordResultChange(c, requestNum, a.text(1).trimmed(), state);
               return Recordset();
           }});

    // The saved culture of a request line: one row (Specimen,
    // PreliminaryReport, FinalReport, Site, ColonyCount, Remarks,
    // OrganismCode), none when nothing is saved.
    r.add({QStringLiteral("LABORATORY.Lab_CultureResult_Get"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT Specimen, PreliminaryReport, FinalReport, Site, ColonyCount, Remarks, OrganismCode "
                                             "FROM LABORATORY..tbLabCultureResults WHERE RequestNum = ?"),
                              {a.text(0).trimmed().toLongLong()});
           }});
}

} // namespace lab::databases
