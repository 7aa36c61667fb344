// Procedures of the exam catalogue's remaining master files: laboratory
// sections, medical technologists, turnaround times, antibiotics, bacteria
// and the default pathologist of each weekday.
#include "databases/databases.h"
#include "platform/db/procedures.h"

#include <QSet>

namespace lab::databases {

using namespace lab::db;

namespace {

// Adds the row when the key is new, else changes it. Runs inside the
// caller's transaction (a writing procedure always has one).
void upsert(Connection& c, const QString& table, const QString& keyColumn, const QVariant& key,
            const QStringList& columns, const QVariantList& values)
{
    QStringList sets;
    for (const QString& col : columns)
        sets << col + QStringLiteral(" = ?");
    QVariantList params = values;
    params << key;
    const int changed = c.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), keyColumn), params);
    if (changed > 0)
        return;
    QStringList marks(columns.size() + 1, QStringLiteral("?"));
    QVariantList insert;
    insert << key << values;
    c.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                  .arg(table, keyColumn, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              insert);
}

// The weekday codes of a schedule text ("|2|4|6" → {2, 4, 6}).
QSet<QString> dayCodes(const QString& dateCode)
{
    QSet<QString> days;
    for (const QString& part : dateCode.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            days.insert(part.trimmed());
    return days;
}

// The list of a code list (antibiotics or bacteria), in code order.
Recordset listCodes(Connection& c, const QString& table, bool withPotency)
{
    const QString potency = withPotency ? QStringLiteral("DiscPotency, ") : QString();
    return c.query(QStringLiteral("SELECT Code, Description, Status, %1GramPositive, GramNegative FROM %2 "
                                  "ORDER BY CAST(CAST(Code AS TEXT) AS INTEGER), Code")
                       .arg(potency, table));
}

} // namespace

void registerMasterTableProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // --- laboratory sections ---

    // Code, name, head, active, employee code, verifier, pathologist code and
    // name. A code the table lacks makes a new section.
    r.add({QStringLiteral("LABORATORY.Lab_BF_SaveLabSection"), 8, 8, true, [](Connection& c, const ProcArgs& a) {
               const QString code = a.text(0).trimmed();
               if (code.isEmpty())
                   throw DbError(QStringLiteral("A section needs a code."));
               upsert(c, QStringLiteral("BUILD_FILE..tbCoLabSection"), QStringLiteral("LabSectionID"), code,
                      {QStringLiteral("LabSection"), QStringLiteral("SectionHead"), QStringLiteral("Active"),
                       QStringLiteral("EmployeeCode"), QStringLiteral("IncludeVerifier"), QStringLiteral("PathologistCode"),
                       QStringLiteral("PathologistName")},
                      {a.text(1), a.text(2), a.text(3), a.text(4), a.text(5), a.text(6), a.text(7)});
               return Recordset();
           }});

    // The sections by code: code, name, head, active, verifier, pathologist
    // name, pathologist code.
    r.add({QStringLiteral("LABORATORY.Lab_BF_SearchLabSection"), 0, 0, false, [](Connection& c, const ProcArgs&) {
               return c.query(QStringLiteral("SELECT LabSectionID, LabSection, SectionHead, Active, IncludeVerifier, "
                                             "PathologistName, PathologistCode FROM BUILD_FILE..tbCoLabSection ORDER BY LabSectionID"));
           }});

    // --- medical technologists ---

    // Mode ('1' add, '2' change), code, last, first, middle name, licence
    // number, initials, section name, section code.
    r.add({QStringLiteral("LABORATORY.Lab_SaveMedTech"), 9, 9, true, [](Connection& c, const ProcArgs& a) {
               const QString mode = a.text(0).trimmed();
               const QString code = a.text(1).trimmed();
               if (code.isEmpty())
                   throw DbError(QStringLiteral("A medical technologist needs a code."));
               const bool exists = !c.query(QStringLiteral("SELECT MedTechID FROM BUILD_FILE..tbCoMedTech WHERE MedTechID = ?"), {code}).isEmpty();
               const QVariantList values{a.text(2), a.text(3), a.text(4), a.text(5), a.text(6), a.text(7), a.text(8)};
               if (mode == QLatin1String("1")) {
                   QVariantList p{code};
                   p << values;
                   // Never an update: a row another workstation added since
                   // the test above stays as it is.
                   if (exists
                       || c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoMedTech (MedTechID, LastName, FirstName, MiddleName, LicenseNo, "
                                                   "Initial, SectionName, SectionID, DateUpdated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, getdate()) "
                                                   "ON CONFLICT (MedTechID) DO NOTHING"),
                                    p) == 0)
                       throw DbError(QStringLiteral("The medical technologist %1 is already on the list.").arg(code));
               } else if (mode == QLatin1String("2")) {
                   if (!exists)
                       throw DbError(QStringLiteral("The medical technologist %1 is not on the list.").arg(code));
                   QVariantList p = values;
                   p << code;
                   c.execute(QStringLiteral("UPDATE BUILD_FILE..tbCoMedTech SET LastName = ?, FirstName = ?, MiddleName = ?, LicenseNo = ?, "
                                            "Initial = ?, SectionName = ?, SectionID = ?, DateUpdated = getdate() WHERE MedTechID = ?"),
                             p);
               } else {
                   throw DbError(QStringLiteral("Unknown save mode '%1'.").arg(mode));
               }
               return Recordset();
           }});

    // The technologists to list: code, last, first, middle name, licence
    // number, initials, section name.
    // The technologist's name as print-outs sign it ("MARIA L. SANTOS"),
    // looked up by employee code; no row for an employee who is not one.
    r.add({QStringLiteral("LABORATORY.Lab_GetMedTech"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const Recordset found = c.query(QStringLiteral("SELECT FirstName, MiddleName, LastName FROM BUILD_FILE..tbCoMedTech "
                                                              "WHERE MedTechID = ?"),
                                               {a.text(0).trimmed()});
               Recordset rs({QStringLiteral("Medtech")});
               if (!found.isEmpty()) {
                   const Row f = found.first();
                   QStringList parts;
                   parts << f.text(QStringLiteral("FirstName")).trimmed();
                   const QString middle = f.text(QStringLiteral("MiddleName")).trimmed();
                   if (!middle.isEmpty())
                       parts << middle.left(1) + QLatin1Char('.');
                   parts << f.text(QStringLiteral("LastName")).trimmed();
                   parts.removeAll(QString());
                   rs.appendRow({parts.join(QLatin1Char(' '))});
               }
               return rs;
           }});

    r.add({QStringLiteral("LABORATORY.Lab_GetMedTech2"), 0, 0, false, [](Connection& c, const ProcArgs&) {
               return c.query(QStringLiteral("SELECT MedTechID AS Code, LastName, FirstName, MiddleName, LicenseNo AS LicenseNo, "
                                             "Initial AS LISInitial, SectionName AS Section FROM BUILD_FILE..tbCoMedTech "
                                             "ORDER BY LastName, FirstName, MedTechID"));
           }});

    // --- turnaround times ---

    // Exam, in-patient hours and minutes, out-patient hours and minutes,
    // active, employee, cut-off time, result cut-off time.
    r.add({QStringLiteral("LABORATORY.Lab_Save_TAT"), 9, 9, true, [](Connection& c, const ProcArgs& a) {
               const QString exam = a.text(0).trimmed();
               if (exam.isEmpty())
                   throw DbError(QStringLiteral("A turnaround time needs an exam."));
               upsert(c, QStringLiteral("LABORATORY..tbBuildTAT"), QStringLiteral("itemid"), exam,
                      {QStringLiteral("InHours"), QStringLiteral("InMinutes"), QStringLiteral("OutHours"), QStringLiteral("OutMinutes"),
                       QStringLiteral("Active"), QStringLiteral("EmployeeCode"), QStringLiteral("cutoff"), QStringLiteral("resultcutoff"),
                       QStringLiteral("DateUpdated")},
                      {a.text(1), a.text(2), a.text(3), a.text(4), a.text(5), a.text(6), a.text(7), a.text(8), c.serverNow()});
               return Recordset();
           }});

    // --- antibiotics and bacteria ---

    r.add({QStringLiteral("LABORATORY.Lab_BF_SearchAntibiotic"), 0, 0, false, [](Connection& c, const ProcArgs&) {
               return listCodes(c, QStringLiteral("BUILD_FILE..tbCoAntibiotic"), true);
           }});
    r.add({QStringLiteral("LABORATORY.Lab_BF_SearchBacteria"), 0, 0, false, [](Connection& c, const ProcArgs&) {
               return listCodes(c, QStringLiteral("BUILD_FILE..tbCoBacteria"), false);
           }});
    // The rows that already hold a description (letter case and trailing
    // blanks aside).
    r.add({QStringLiteral("LABORATORY.Lab_BF_CheckAntibiotic"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT Code, Description FROM BUILD_FILE..tbCoAntibiotic WHERE Description = ?"), {a.text(0).trimmed()});
           }});
    r.add({QStringLiteral("LABORATORY.Lab_BF_CheckBacteria"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT Code, Description FROM BUILD_FILE..tbCoBacteria WHERE Description = ?"), {a.text(0).trimmed()});
           }});
    // Code, description, disc potency, status, employee, gram positive,
    // gram negative: adds a new code, changes a known one.
    r.add({QStringLiteral("LABORATORY.Lab_BF_SaveAntibiotic"), 7, 7, true, [](Connection& c, const ProcArgs& a) {
               const QString code = a.text(0).trimmed();
               if (code.isEmpty())
                   throw DbError(QStringLiteral("An antibiotic needs a code."));
               upsert(c, QStringLiteral("BUILD_FILE..tbCoAntibiotic"), QStringLiteral("Code"), code,
                      {QStringLiteral("Description"), QStringLiteral("DiscPotency"), QStringLiteral("Status"), QStringLiteral("EmployeeCode"),
                       QStringLiteral("GramPositive"), QStringLiteral("GramNegative"), QStringLiteral("DateUpdated")},
                      {a.text(1), a.text(2), a.text(3), a.text(4), a.text(5), a.text(6), c.serverNow()});
               return Recordset();
           }});
    // Code, description, status, employee, gram positive, gram negative.
    r.add({QStringLiteral("LABORATORY.Lab_BF_SaveBacteria"), 6, 6, true, [](Connection& c, const ProcArgs& a) {
               const QString code = a.text(0).trimmed();
               if (code.isEmpty())
                   throw DbError(QStringLiteral("A bacterium needs a code."));
               upsert(c, QStringLiteral("BUILD_FILE..tbCoBacteria"), QStringLiteral("Code"), code,
                      {QStringLiteral("Description"), QStringLiteral("Status"), QStringLiteral("EmployeeCode"),
                       QStringLiteral("GramPositive"), QStringLiteral("GramNegative"), QStringLiteral("DateUpdated")},
                      {a.text(1), a.text(2), a.text(3), a.text(4), a.text(5), c.serverNow()});
               return Recordset();
           }});

    // --- default pathologist per weekday ---

    r.add({QStringLiteral("LABORATORY.Lab_SearchDefaultPathologist"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT doctorid, DateCode, DateName FROM LABORATORY..tbLab_DefaultPathologist WHERE doctorid = ?"),
                              {a.text(0).trimmed()});
           }});
    // DocCount: how many other doctors already hold one of the weekdays of
    // the schedule text. The doctor (optional second argument) never counts
    // against a new save of his own days.
    r.add({QStringLiteral("LABORATORY.Lab_CheckPatho"), 1, 2, false, [](Connection& c, const ProcArgs& a) {
               const QSet<QString> wanted = dayCodes(a.text(0));
               const Recordset rows = c.query(QStringLiteral("SELECT doctorid, DateCode FROM LABORATORY..tbLab_DefaultPathologist WHERE doctorid <> ?"),
                                              {a.text(1).trimmed()});
               int count = 0;
               for (const Row row : rows)
                   if (dayCodes(row.text(QStringLiteral("DateCode"))).intersects(wanted))
                       ++count;
               Recordset rs({QStringLiteral("DocCount")});
               rs.appendRow({count});
               return rs;
           }});
    // Doctor, schedule code text, schedule name text: one row per doctor,
    // replaced by each save.
    r.add({QStringLiteral("LABORATORY.Lab_SaveDefaultPathologist"), 3, 3, true, [](Connection& c, const ProcArgs& a) {
               const QString doctor = a.text(0).trimmed();
               if (doctor.isEmpty())
                   throw DbError(QStringLiteral("A default pathologist needs a doctor."));
               upsert(c, QStringLiteral("LABORATORY..tbLab_DefaultPathologist"), QStringLiteral("doctorid"), doctor,
                      {QStringLiteral("DateCode"), QStringLiteral("DateName")}, {a.text(1), a.text(2)});
               return Recordset();
           }});
}

} // namespace lab::databases
