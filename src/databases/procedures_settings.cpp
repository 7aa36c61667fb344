// Procedures of the module settings, the laboratory's numbered rights and the
// analyser choice.
#include "databases/databases.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// The column list of the mark-up record, and also the order of the values a save takes: the field
// at index i is filled from argument i + 1, so HolidayRate comes from argument 1 and ExHoliday,
// the sixteenth, from argument 16. Moving, adding or removing a name therefore changes what
// callers must pass, and the argument limit of 17 in the registration has to follow.
const QStringList& markUpOptionFields()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const QStringList f = {
        QStringLiteral("HolidayRate"), QStringLiteral("HolidayOperator"), QStringLiteral("StatRate"), QStringLiteral("StatOperator"),
        QStringLiteral("ERRate"), QStringLiteral("EROperator"), QStringLiteral("MarkUpLimitRate"), QStringLiteral("MarkUpLimitOperator"),
        QStringLiteral("BeyondRegHrsRate"), QStringLiteral("BeyondRegHrsOperator"), QStringLiteral("BRHStartTime"), QStringLiteral("BRHEndTime"),
        QStringLiteral("ExStat"), QStringLiteral("ExBeyond"), QStringLiteral("ExER"), QStringLiteral("ExHoliday"),
    };
    return f;
}

// Only builds the error; the caller has to throw it.
DbError unknownMode(const QString& routine, const QString& mode)
{
    return DbError(QStringLiteral("%1 has no mode '%2'.").arg(routine, mode));
}

} // namespace

void registerSettingsProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The set-up row ('1').
    r.add({QStringLiteral("LABORATORY.Sp_LabSetup"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               // The mode is compared trimmed, so " 1 " is accepted, while the error quotes the
               // argument as it was given.
               if (a.text(0).trimmed() != QLatin1String("1"))
                   throw unknownMode(QStringLiteral("Sp_LabSetup"), a.text(0));
               return c.query(QStringLiteral("SELECT * FROM Laboratory..tbLabSetUp LIMIT 1"));
           }});

    // The mark-up options: '0' reads the record, '1' replaces it with the
    // sixteen values that follow, '2' deletes it.
    r.add({QStringLiteral("LABORATORY.Lab_MarkUpOptions_TALUN"), 1, 17, true, [](Connection& c, const ProcArgs& a) {
               const QString mode = a.text(0).trimmed();
               const QStringList& fields = markUpOptionFields();
               // Reading names the columns instead of using *, so a row comes back in the same
               // order in which a save expects its values.
               if (mode == QLatin1String("0"))
                   return c.query(QStringLiteral("SELECT %1 FROM Laboratory..tbLabMarkUpOptions LIMIT 1").arg(fields.join(QStringLiteral(", "))));
               if (mode == QLatin1String("2")) {
                   c.execute(QStringLiteral("DELETE FROM Laboratory..tbLabMarkUpOptions"));
                   return Recordset();
               }
               if (mode == QLatin1String("1")) {
                   // The registration has to let through 1 to 17 arguments because the other modes
                   // need only the mode, so the exact count is checked here. With 15 values
                   // a.count() is 16, not 17, and the call is refused before the delete below can
                   // remove the stored record.
                   if (a.count() != 1 + fields.size())
                       throw DbError(QStringLiteral("Lab_MarkUpOptions_TALUN '1' takes %1 values, not %2.").arg(fields.size()).arg(a.count() - 1));
                   QVariantList values;
                   QStringList marks;
                   for (int i = 0; i < fields.size(); ++i) {
                       // Argument 0 is the mode, hence the shift by one.
                       values << a.text(i + 1).trimmed();
                       marks << QStringLiteral("?");
                   }
                   // The record is one row: a save replaces it whole.
                   c.execute(QStringLiteral("DELETE FROM Laboratory..tbLabMarkUpOptions"));
                   // Columns, placeholders and values all come from the one field list, so their
                   // counts agree. Only the fixed column names become part of the SQL text; the
                   // callers' values are bound.
                   c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabMarkUpOptions (%1) VALUES (%2)")
                                 .arg(fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                             values);
                   return Recordset();
               }
               // Reached only with a mode other than '0', '1' and '2', since each branch above
               // returns or throws.
               throw unknownMode(QStringLiteral("Lab_MarkUpOptions_TALUN"), mode);
           }});

    // The named mark-ups ('0').
    r.add({QStringLiteral("LABORATORY.Lab_MarkUps"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               if (a.text(0).trimmed() != QLatin1String("0"))
                   throw unknownMode(QStringLiteral("Lab_MarkUps"), a.text(0));
               return c.query(QStringLiteral("SELECT MarkUpName, Rate, Operator, TimeEnabled, startTime, EndTime "
                                             "FROM Laboratory..tbLabMarkUps ORDER BY RowNo"));
           }});

    // '3' the rights list (Code, Rights); '2' an employee (EmployeeID,
    // EmployeeName); '0' an employee's rights (RightCode, Active).
    r.add({QStringLiteral("LABORATORY.Lab_GetLabUsers"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               const QString mode = a.text(0).trimmed();
               // The second argument is required by the registration but plays no part in this
               // mode.
               if (mode == QLatin1String("3"))
                   return c.query(QStringLiteral("SELECT Code, Rights FROM Laboratory..tbLabRights ORDER BY SortOrder, Code"));
               if (mode == QLatin1String("2"))
                   return c.query(QStringLiteral("SELECT EmployeeCode AS EmployeeID, EmployeeName FROM PASSWORD..tbEmployee "
                                                 "WHERE EmployeeCode = ?"),
                                  {a.text(1).trimmed()});
               // Switched-off rights are listed too, so a caller must look at Active and not just
               // at the presence of a row.
               if (mode == QLatin1String("0"))
                   return c.query(QStringLiteral("SELECT RightCode, Active FROM Laboratory..tbLabPasswordMain "
                                                 "WHERE EmployeeID = ? ORDER BY RightCode"),
                                  {a.text(1).trimmed()});
               throw unknownMode(QStringLiteral("Lab_GetLabUsers"), mode);
           }});

    // One right of one employee: id, right code, active flag (the two
    // trailing texts are kept for the callers' argument list and unused).
    r.add({QStringLiteral("LABORATORY.Lab_LabUserSave"), 3, 5, true, [](Connection& c, const ProcArgs& a) {
               const QString employee = a.text(0).trimmed();
               bool ok = false;
               // ok turns false for empty text, for text such as "11a" and for a number too large
               // for an int.
               const int code = a.text(1).trimmed().toInt(&ok);
               if (employee.isEmpty() || !ok)
                   throw DbError(QStringLiteral("Lab_LabUserSave needs an employee id and a right code."));
               // Zero passes as a code; only negative numbers are refused.
               if (code < 0)
                   throw DbError(QStringLiteral("A right code cannot be below zero (%1).").arg(code));
               // Deleting first lets one path serve both a new right and a changed one, and leaves
               // a single row for the pair. Switching a right off keeps its row with Active 0,
               // which the check for right 11 in Lab_ResultEntry_Verify does not count.
               c.execute(QStringLiteral("DELETE FROM Laboratory..tbLabPasswordMain WHERE EmployeeID = ? AND RightCode = ?"), {employee, code});
               c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES (?, ?, ?)"),
                         {employee, code, a.flag(2) ? 1 : 0});
               return Recordset();
           }});

    // The active analysers of a section (id, name, classification); a
    // non-empty first argument narrows them to names that begin with it.
    r.add({QStringLiteral("LABORATORY.sp_InstrumentGetMID"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               const QString search = a.text(0).trimmed();
               // A machine whose Active is NULL counts as active; only '0' hides it.
               QString sql = QStringLiteral("SELECT Code AS MachineID, Description AS MachineName, Classification "
                                            "FROM Laboratory..tbLabMachine WHERE SectionID = ? AND COALESCE(Active, '1') <> '0'");
               // The section is argument 1 but is bound first, because its placeholder comes first
               // in the statement.
               QVariantList params{a.text(1).trimmed()};
               if (!search.isEmpty()) {
                   // The condition and its parameter are added together, so placeholders and
                   // values stay matched: one of each without a search, two with it. The escape
                   // character named here has to agree with the one likeStartsWith writes into the
                   // pattern.
                   sql += QStringLiteral(" AND Description LIKE ? ESCAPE '!'");
                   params << likeStartsWith(search);
               }
               // The ordering is appended last because the optional condition must come before it.
               return c.query(sql + QStringLiteral(" ORDER BY Description"), params);
           }});
}

} // namespace lab::databases
