// Procedures of the result store: the result items of a request line, saving
// and verifying its result (with the line's status moving "X" -> "W" -> "V"),
// and whether the line's exam runs on an analyser.
#include "databases/databases.h"
#include "databases/resultchange.h"
#include "databases/resultformats.h"
#include "platform/core/text.h"
#include "platform/db/procedures.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QRegularExpression>

namespace lab::databases {

using namespace lab::db;

namespace {

// The range of the sex's numeric limits; none when the limits are unset or
// all zero (a format that keeps no limits stores zeros).
QString limitRange(const Row& e, const QString& sex)
{
    const bool female = sex.trimmed().startsWith(QLatin1Char('F'), Qt::CaseInsensitive);
    const QString prefix = female ? QStringLiteral("FeMale") : QStringLiteral("Male");
    const QString low = prefix + QStringLiteral("MinValue");
    const QString high = prefix + QStringLiteral("MaxValue");
    if (e.isNull(low) && e.isNull(high))
        return QString();
    // Empty, or nothing but zeros ("0", "0.0000", "-0").
    static const QRegularExpression zero(QStringLiteral("^[-+]?0*(\\.0*)?$"));
    bool unset = true;
    for (const char* f : {"MaleMinValue", "MaleMaxValue", "FeMaleMinValue", "FeMaleMaxValue"})
        unset = unset && zero.match(e.text(QLatin1String(f)).trimmed()).hasMatch();
    if (unset)
        return QString();
    return text::rangeText(e.text(low), e.text(high));
}

// What a result item is reported with: one unit and the range that goes with
// it. Every layout that keeps limits keeps them in the unit of `cuUnit`
// (layout 8 heads it "SI Unit" and puts the converted unit, `siUnit`, beside
// its factor; layout 11 pairs `cuUnit` with DescriptiveMinValue and `siUnit`
// with DescriptiveMaxValue), so the result is entered and stored on that side:
// never a unit of one side with the range of the other.
struct ResultSide {
    QString units;
    QString range;
};

ResultSide resultSide(const Row& e, int layout, const QString& sex)
{
    const QString unit = e.text(QStringLiteral("cuUnit")).trimmed();
    const QString lowDesc = e.text(QStringLiteral("DescriptiveMinValue")).trimmed();
    const QString highDesc = e.text(QStringLiteral("DescriptiveMaxValue")).trimmed();
    const bool female = sex.trimmed().startsWith(QLatin1Char('F'), Qt::CaseInsensitive);
    switch (layout) {
    case 1:
    case 8:
        return {unit, limitRange(e, sex)};
    case 7:  // descriptive values by sex: "Male", "Female"
        return {unit, female ? highDesc : lowDesc};
    case 11:
        return {unit, lowDesc};
    case 10:
    case 13:  // a unit and no range
        return {unit, QString()};
    case 5:
    case 45:  // cuUnit holds the rate note here, not a unit
        return {QString(), e.text(QStringLiteral("DefaultValue")).trimmed()};
    case 4:
    case 6:
    case 42:  // free columns or a threshold: no unit, no range
        return {QString(), QString()};
    default:
        break;
    }
    // No entry layout: the descriptive values when there are any, else the
    // sex's limits, with the exam's unit.
    if (!lowDesc.isEmpty() || !highDesc.isEmpty())
        return {unit, lowDesc.isEmpty() || highDesc.isEmpty() ? lowDesc + highDesc : lowDesc + QStringLiteral(" - ") + highDesc};
    return {unit, limitRange(e, sex)};
}

} // namespace

QString formatLayoutKey(const QString& valueType, const QString& formType)
{
    return valueType.trimmed() + QLatin1Char('|') + formType.trimmed();
}

// The entry layout of each pair of format codes (value type, form type): the
// lowest format number of the pair, as the format look-up answers it.
QHash<QString, int> formatLayouts(Connection& c)
{
    QHash<QString, int> layouts;
    for (const Row f : c.query(QStringLiteral("SELECT FormCode, ValueType, FormType FROM LABORATORY..tbLab_BuildFormFormats"))) {
        const QString key = formatLayoutKey(f.text(QStringLiteral("ValueType")), f.text(QStringLiteral("FormType")));
        const int code = int(f.integer(QStringLiteral("FormCode")));
        if (!layouts.contains(key) || code < layouts.value(key))
            layouts.insert(key, code);
    }
    return layouts;
}

namespace {

// The request number of a procedure's argument; throws when it names no
// number (a request number is the line's whole-number key).
qint64 requestNumber(const ProcArgs& a, int i)
{
    bool ok = false;
    const qint64 n = a.text(i).trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        throw DbError(QStringLiteral("\"%1\" is not a request number.").arg(a.text(i).trimmed()));
    return n;
}

// The master line of a request number with the patient's sex; throws when
// there is no such line.
Row masterLine(Connection& c, qint64 requestNum, Recordset& holder)
{
    holder = c.query(QStringLiteral("SELECT l.RequestNum, l.ItemID, l.RefNum, l.HospNum, l.IdNum, l.RequestStatus, "
                                    "COALESCE(m.Sex, cp.Sex) AS Sex, e.SectionID, e.FormType "
                                    "FROM LABORATORY..tbLabMaster l "
                                    "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = l.HospNum "
                                    "LEFT JOIN PATIENT_DATA..tbCashPatient cp ON cp.HospNum = l.HospNum "
                                    "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = l.ItemID "
                                    "WHERE l.RequestNum = ?"),
                     {requestNum});
    if (holder.isEmpty())
        throw DbError(QStringLiteral("Request number %1 names no laboratory request line.").arg(requestNum));
    return holder.first();
}

bool cancelled(const QString& status)
{
    const QString s = status.trimmed().toUpper();
    return s == QLatin1String("R") || s == QLatin1String("C");
}

// The line a save or a verification works on: its request number, and the
// line itself, which must exist and not be cancelled.
Row workableLine(Connection& c, const ProcArgs& a, qint64& requestNum, Recordset& holder)
{
    requestNum = requestNumber(a, 0);
    const Row line = masterLine(c, requestNum, holder);
    if (cancelled(line.text(QStringLiteral("RequestStatus"))))
        throw DbError(QStringLiteral("This request has been CANCELLED!"));
    return line;
}

// The result items of a line: each member of the exam's profile in its
// order, or the exam itself; with the stored value when there is one.
Recordset resultItems(Connection& c, const Row& line)
{
    const qint64 requestNum = line.integer(QStringLiteral("RequestNum"));
    const QString exam = line.text(QStringLiteral("ItemID")).trimmed();
    const QString sex = line.text(QStringLiteral("Sex"));
    const QString examColumns = QStringLiteral("e.LabExamID, e.LabExam, e.cuUnit, e.DescriptiveMinValue, e.DescriptiveMaxValue, "
                                               "e.MaleMinValue, e.MaleMaxValue, e.FeMaleMinValue, e.FeMaleMaxValue, e.DefaultValue, "
                                               "e.FormType, e.ValueType");
    Recordset exams = c.query(QStringLiteral("SELECT %1 FROM BUILD_FILE..tbCoLabProfileDetail d "
                                             "JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = d.ExamID "
                                             "WHERE d.ProfileID = ? ORDER BY d.Counter")
                                  .arg(examColumns),
                              {exam});
    if (exams.isEmpty())
        exams = c.query(QStringLiteral("SELECT %1 FROM BUILD_FILE..tbCoLabExam e WHERE e.LabExamID = ?").arg(examColumns), {exam});
    const Recordset stored = c.query(QStringLiteral("SELECT ItemNo, ItemID, Result FROM LABORATORY..tbLabResultValues WHERE RequestNum = ? "
                                                    "ORDER BY ItemNo"),
                                     {requestNum});
    Recordset out({QStringLiteral("ItemNo"), QStringLiteral("ItemID"), QStringLiteral("ItemName"), QStringLiteral("Units"),
                   QStringLiteral("NormalRange"), QStringLiteral("Result")});
    const QHash<QString, int> layouts = formatLayouts(c);
    int no = 0;
    for (const Row e : exams) {
        ++no;
        QString value;
        for (const Row s : stored)
            if (s.integer(QStringLiteral("ItemNo")) == no)
                value = s.text(QStringLiteral("Result"));
        const QString formKey = formatLayoutKey(e.text(QStringLiteral("ValueType")), e.text(QStringLiteral("FormType")));
        const ResultSide side = resultSide(e, layouts.value(formKey, 0), sex);
        out.appendRow({no, e.text(QStringLiteral("LabExamID")), e.text(QStringLiteral("LabExam")), side.units, side.range, value});
    }
    return out;
}

// One line of the user-action log; a line that cannot be written never
// fails the save it reports.
void logAction(Connection& c, const QString& employee, const QString& remark)
{
    try {
        Transaction sp(c);
        c.call(QStringLiteral("BUILD_FILE..spBuild_LogUserUpdate"), {employee, QStringLiteral("LB"), remark});
        sp.commit();
    } catch (const DbError&) {
    }
}

// The values given to a save, one per result item ("" past the last given).
QStringList givenValues(const ProcArgs& a, int items)
{
    QStringList v;
    for (int i = 0; i < items; ++i)
        v << (i + 2 < a.count() ? a.text(i + 2).trimmed() : QString());
    return v;
}

} // namespace

StoredResult storedResult(Connection& c, qint64 requestNum)
{
    StoredResult s;
    const Recordset rs = c.query(QStringLiteral("SELECT l.RequestStatus, g.RequestNum AS Logged, g.VerifiedBy, g.VerifiedDate, emp.EmployeeName, "
                                                "(SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile n WHERE n.IdNum = l.IdNum "
                                                "AND n.ReferenceNum = l.RefNum AND n.RequestNum = l.NurseRequestNum "
                                                "AND COALESCE(n.forLabRelease, 0) = 1) AS Released "
                                                "FROM LABORATORY..tbLabMaster l "
                                                "LEFT JOIN LABORATORY..tbLabLogBook g ON g.RequestNum = l.RequestNum "
                                                "LEFT JOIN PASSWORD..tbEmployee emp ON emp.EmployeeCode = g.VerifiedBy "
                                                "WHERE l.RequestNum = ?"),
                                 {requestNum});
    if (rs.isEmpty())
        return s;
    const Row r = rs.first();
    s.found = true;
    s.logged = !r.isNull(QStringLiteral("Logged"));
    s.status = r.text(QStringLiteral("RequestStatus")).trimmed().toUpper();
    s.verifiedBy = r.text(QStringLiteral("VerifiedBy")).trimmed();
    s.verifiedByName = r.text(QStringLiteral("EmployeeName")).trimmed();
    if (s.verifiedByName.isEmpty())
        s.verifiedByName = s.verifiedBy;
    s.verifiedDate = r.dateTime(QStringLiteral("VerifiedDate"));
    s.released = r.integer(QStringLiteral("Released")) > 0;
    return s;
}

bool withdrawRelease(Connection& c, qint64 requestNum, const QString& employee)
{
    const Recordset line = c.query(QStringLiteral("SELECT IdNum, RefNum, NurseRequestNum FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"),
                                   {requestNum});
    if (line.isEmpty() || line.first().text(QStringLiteral("NurseRequestNum")).trimmed().isEmpty())
        return false;
    const Row l = line.first();
    return c.execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET forLabRelease = 0, LabReleaseDate = NULL, "
                                    "LabReleaseUser = COALESCE(NULLIF(?, ''), LabReleaseUser) WHERE IdNum = ? AND ReferenceNum = ? "
                                    "AND RequestNum = ? AND COALESCE(forLabRelease, 0) = 1"),
                     {employee, l.text(QStringLiteral("IdNum")).trimmed(), l.text(QStringLiteral("RefNum")).trimmed(),
                      l.text(QStringLiteral("NurseRequestNum")).trimmed()})
           > 0;
}

ResultChange recordResultChange(Connection& c, qint64 requestNum, const QString& employee, const StoredResult& before)
{
    ResultChange out;
    c.execute(QStringLiteral("UPDATE LABORATORY..tbLabLogBook SET ResultDate = getdate(), EnteredBy = ?, VerifiedBy = NULL, "
                             "VerifiedDate = NULL WHERE RequestNum = ?"),
              {employee, requestNum});
    c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'W' WHERE RequestNum = ? AND RequestStatus IN ('V', 'v')"),
              {requestNum});
    out.unverified = before.status == QLatin1String("V") || !before.verifiedBy.isEmpty();
    const Recordset line = c.query(QStringLiteral("SELECT RefNum, NurseRequestNum FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"),
                                   {requestNum});
    const QString refNum = line.isEmpty() ? QString() : line.first().text(QStringLiteral("RefNum")).trimmed();
    const QString stationNum = line.isEmpty() ? QString() : line.first().text(QStringLiteral("NurseRequestNum")).trimmed();
    out.withdrawn = withdrawRelease(c, requestNum, employee);
    if (out.unverified)
        logAction(c, employee,
                  QStringLiteral("CHANGED VERIFIED RESULT %1-%2, verified by %3 on %4")
                      .arg(refNum)
                      .arg(requestNum)
                      .arg(before.verifiedByName.isEmpty() ? QStringLiteral("?") : before.verifiedByName, text::dateTimeText(before.verifiedDate))
                      .trimmed());
    if (out.withdrawn)
        logAction(c, employee, QStringLiteral("Withdrew changed result from release %1/%2").arg(refNum, stationNum));
    return out;
}

void registerResultProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The result items of a request line with their units, normal range and
    // stored value: ItemNo, ItemID, ItemName, Units, NormalRange, Result.
    r.add({QStringLiteral("LABORATORY.Lab_ResultEntry_GetItems"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               Recordset holder;
               const Row line = masterLine(c, requestNumber(a, 0), holder);
               return resultItems(c, line);
           }});

    // Saves the result of a request line: request number, employee code, then
    // one value per result item in item order. The line must not be
    // cancelled and at least one value must be given. The first result
    // writes the line's logbook row and moves the line from "X" to "W". A
    // save that changes no stored value writes nothing: the result keeps
    // its date, its verification and its release. A changed result is
    // recorded by the one rule of a change (recordResultChange): a
    // verified result goes back to "W", unverified, and a release to the
    // ward is withdrawn. Answers one row: Changed, Unverified, Withdrawn
    // (1 or 0).
    r.add({QStringLiteral("LABORATORY.Lab_ResultEntry_Save"), 3, 402, true, [](Connection& c, const ProcArgs& a) {
               qint64 requestNum = 0;
               Recordset holder;
               const Row line = workableLine(c, a, requestNum, holder);
               const QString employee = a.text(1).trimmed();
               const Recordset items = resultItems(c, line);
               bool any = false;
               for (int i = 2; i < a.count(); ++i)
                   any = any || !a.text(i).trimmed().isEmpty();
               if (!any)
                   throw DbError(QStringLiteral("There is no result to save."));
               if (a.count() - 2 > items.rowCount())
                   throw DbError(QStringLiteral("The exam has %1 result items; %2 values were given.").arg(items.rowCount()).arg(a.count() - 2));
               Recordset outcome({QStringLiteral("Changed"), QStringLiteral("Unverified"), QStringLiteral("Withdrawn")});
               const StoredResult before = storedResult(c, requestNum);
               QStringList stored;
               for (const Row item : items)
                   stored << item.text(QStringLiteral("Result")).trimmed();
               const bool hasResult = before.logged && (before.status == QLatin1String("W") || before.status == QLatin1String("V"));
               if (hasResult && givenValues(a, int(items.rowCount())) == stored) {
                   outcome.appendRow({0, 0, 0});
                   return outcome;
               }
               // Claimed at the moment of writing: a cancellation that came
               // in since the line was read leaves nothing to update.
               if (c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'W' WHERE RequestNum = ? "
                                            "AND COALESCE(RequestStatus, '') NOT IN ('R', 'r', 'C', 'c')"),
                             {requestNum})
                   != 1)
                   throw DbError(QStringLiteral("This request has been CANCELLED!"));
               c.execute(QStringLiteral("DELETE FROM LABORATORY..tbLabResultValues WHERE RequestNum = ?"), {requestNum});
               int i = 2;
               for (const Row item : items) {
                   c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabResultValues (RequestNum, ItemNo, ItemID, ItemName, Result, Units, NormalRange) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {requestNum, item.integer(QStringLiteral("ItemNo")), item.text(QStringLiteral("ItemID")),
                              item.text(QStringLiteral("ItemName")), a.text(i).trimmed(), item.text(QStringLiteral("Units")),
                              item.text(QStringLiteral("NormalRange"))});
                   ++i;
               }
               ResultChange change;
               if (before.logged) {
                   change = recordResultChange(c, requestNum, employee, before);
               } else {
                   const QString section = line.text(QStringLiteral("SectionID")).trimmed();
                   c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabLogBook (RequestNum, LabExamID, RefNum, HospNum, IdNum, SectionID, "
                                            "ResultDate, EnteredBy, AccessionNum, FormType) VALUES (?, ?, ?, ?, ?, ?, getdate(), ?, ?, ?)"),
                             {requestNum, line.text(QStringLiteral("ItemID")).trimmed(), line.text(QStringLiteral("RefNum")).trimmed(),
                              line.text(QStringLiteral("HospNum")).trimmed(), line.text(QStringLiteral("IdNum")).trimmed(), section, employee,
                              section + QLatin1Char('-') + QString::number(requestNum), line.text(QStringLiteral("FormType")).trimmed()});
               }
               outcome.appendRow({1, change.unverified ? 1 : 0, change.withdrawn ? 1 : 0});
               return outcome;
           }});

    // The stored state of a line's result that a change acts on: Status,
    // Logged (1 once a result is saved), VerifiedBy (code), VerifiedByName,
    // VerifiedDate, Released (1 while the ward's line says released).
    r.add({QStringLiteral("LABORATORY.Lab_ResultEntry_State"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const StoredResult s = storedResult(c, requestNumber(a, 0));
               Recordset out({QStringLiteral("Status"), QStringLiteral("Logged"), QStringLiteral("VerifiedBy"), QStringLiteral("VerifiedByName"),
                              QStringLiteral("VerifiedDate"), QStringLiteral("Released")});
               if (s.found)
                   out.appendRow({s.status, s.logged ? 1 : 0, s.verifiedBy, s.verifiedByName,
                                  s.verifiedDate.isValid() ? QVariant(s.verifiedDate) : QVariant(), s.released ? 1 : 0});
               return out;
           }});

    // Verifies the saved result of a request line: request number, employee
    // code. Only a saved, unverified result ("W") of a line that is not
    // cancelled can be verified, and only by an employee with laboratory
    // right 11.
    r.add({QStringLiteral("LABORATORY.Lab_ResultEntry_Verify"), 2, 2, true, [](Connection& c, const ProcArgs& a) {
               qint64 requestNum = 0;
               Recordset holder;
               workableLine(c, a, requestNum, holder);  // refuses a line that cannot be verified
               const QString employee = a.text(1).trimmed();
               if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLabPasswordMain WHERE EmployeeID = ? AND RightCode = 11 "
                                           "AND Active = 1"),
                            {employee})
                       .toInt()
                   == 0)
                   throw DbError(QStringLiteral("You have no right to verify results."));
               if (c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'V' WHERE RequestNum = ? AND RequestStatus = 'W'"),
                             {requestNum})
                   != 1)
                   throw DbError(QStringLiteral("The result of request %1 is not waiting for verification.").arg(requestNum));
               if (c.execute(QStringLiteral("UPDATE LABORATORY..tbLabLogBook SET VerifiedBy = ?, VerifiedDate = getdate() WHERE RequestNum = ?"),
                             {employee, requestNum})
                   != 1)
                   throw DbError(QStringLiteral("The result of request %1 has not been saved.").arg(requestNum));
               return Recordset();
           }});

    // Rows when the exam of a request line runs on an analyser: the line's
    // exam, or the profile it was charged under, has an order on an
    // instrument other than the bench ("MANUAL").
    r.add({QStringLiteral("LABORATORY.Lab_CheckInstrumentExam"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               bool ok = false;
               const qint64 requestNum = a.text(0).trimmed().toLongLong(&ok);
               if (!ok)
                   return Recordset({QStringLiteral("InstrumentName")});
               return c.query(QStringLiteral("SELECT DISTINCT v.InstrumentName FROM LABORATORY..tbLabMaster l "
                                             "JOIN LABORATORY..tbLabInstrumentValues v ON (v.ExamID = l.ItemID OR v.ProfileID = l.ItemID "
                                             "OR v.ProfileID = l.ProfileID) "
                                             "WHERE l.RequestNum = ? AND v.InstrumentName <> 'MANUAL' ORDER BY v.InstrumentName"),
                              {requestNum});
           }});
}

} // namespace lab::databases
