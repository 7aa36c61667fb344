// Procedures of late charges: the billed patients a late charge may be
// posted to, and the age of a birth date.
#include "databases/databases.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// Whole years from birth to the day; 0 for a baby, an unknown or a future
// birth date (the caller then asks Lab_GetAge for the months or days).
int wholeYears(const QDate& birth, const QDate& on)
{
    if (!birth.isValid() || !on.isValid() || birth > on)
        return 0;
    int years = on.year() - birth.year();
    if (on.month() < birth.month() || (on.month() == birth.month() && on.day() < birth.day()))
        --years;
    return years;
}

// One select per kind of stay: an admission keeps its room, a registration
// has none. The patient filter is appended by the caller.
QString billedStays(const char* table, const char* room)
{
    return QStringLiteral("SELECT x.HospNum, x.IdNum, m.LastName, m.FirstName, m.MiddleName, %2 AS RoomID, x.AdmDate, x.DcrDate, "
                          "x.BillingDate, m.CivilStatus, m.Sex, m.BirthDate, m.HouseStreet, m.Barangay, z.Town, z.Province, "
                          "x.AccountNum, ac.Company, m.BloodType, x.DoctorID, d.LastName AS DocLast, d.FirstName AS DocFirst "
                          "FROM PATIENT_DATA..%1 x "
                          "JOIN PATIENT_DATA..tbMaster m ON m.HospNum = x.HospNum "
                          "LEFT JOIN BUILD_FILE..tbCoZipCode z ON z.ZipCode = m.ZipCode "
                          "LEFT JOIN PATIENT_DATA..tbAccount ac ON ac.AccountNum = x.AccountNum "
                          "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = x.DoctorID "
                          "WHERE x.BillingDate IS NOT NULL ")
        .arg(QLatin1String(table), QLatin1String(room));
}

} // namespace

void registerLateChargeProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The billed patients (admissions and registrations whose bill is
    // produced) whose admission, registration or hospital number is the
    // text, or whose last name begins with it. 23 columns, in the order the
    // late-charge picker reads them: HospNum, IdNum, LastName, FirstName,
    // MiddleName, RoomID, AdmDate, DcrDate, BillingDate, CivilStatus, Sex,
    // BirthDate, Age (whole years, 0 under one year or without a birth
    // date), Street, Barangay, Town, Province, AccountNum, Company,
    // CompanyClassID, BloodType, DoctorCode, Doctor. An empty text finds
    // nobody: the list of every billed patient is no search.
    r.add({QStringLiteral("LABORATORY.spGlobal_BilledPatients"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               Recordset out({QStringLiteral("HospNum"), QStringLiteral("IdNum"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
                              QStringLiteral("MiddleName"), QStringLiteral("RoomID"), QStringLiteral("AdmDate"), QStringLiteral("DcrDate"),
                              QStringLiteral("BillingDate"), QStringLiteral("CivilStatus"), QStringLiteral("Sex"), QStringLiteral("BirthDate"),
                              QStringLiteral("Age"), QStringLiteral("Street"), QStringLiteral("Barangay"), QStringLiteral("Town"),
                              QStringLiteral("Province"), QStringLiteral("AccountNum"), QStringLiteral("Company"),
                              QStringLiteral("CompanyClassID"), QStringLiteral("BloodType"), QStringLiteral("DoctorCode"),
                              QStringLiteral("Doctor")});
               const QString typed = a.text(0).trimmed();
               if (typed.isEmpty())
                   return out;
               // The numbers match whole; the name by its beginning, through
               // the name index (the range) with the LIKE as the exact test.
               const PrefixRange range = namePrefixRange(typed);
               const QString filter = QStringLiteral("AND (x.IdNum = ? OR x.HospNum = ? "
                                                     "OR (m.LastName >= ? AND m.LastName < ? AND %1 LIKE ? ESCAPE '!')) ")
                                          .arg(nameFolded(QStringLiteral("m.LastName")));
               const QVariantList values{typed, typed, range.from, range.to, nameStartsWith(typed)};
               const Recordset rs = c.query(billedStays("tbPatient", "x.RoomID") + filter + QStringLiteral("UNION ALL ")
                                                + billedStays("tbOutPatient", "''") + filter
                                                + QStringLiteral("ORDER BY 3, 4, 2 LIMIT 500"),
                                            values + values);
               const QDate today = c.serverNow().date();
               // Dates travel typed, whatever the engine hands back.
               const auto date = [](const Row& row, const char* column) {
                   const QDateTime d = row.dateTime(QLatin1String(column));
                   return d.isValid() ? QVariant(d) : QVariant();
               };
               for (const Row row : rs) {
                   const QString docLast = row.text(QStringLiteral("DocLast"));
                   out.appendRow({row.value(QStringLiteral("HospNum")), row.value(QStringLiteral("IdNum")), row.value(QStringLiteral("LastName")),
                                  row.value(QStringLiteral("FirstName")), row.value(QStringLiteral("MiddleName")),
                                  row.value(QStringLiteral("RoomID")), date(row, "AdmDate"), date(row, "DcrDate"), date(row, "BillingDate"),
                                  row.value(QStringLiteral("CivilStatus")), row.value(QStringLiteral("Sex")), date(row, "BirthDate"),
                                  QString::number(wholeYears(row.date(QStringLiteral("BirthDate")), today)),
                                  row.value(QStringLiteral("HouseStreet")), row.value(QStringLiteral("Barangay")),
                                  row.value(QStringLiteral("Town")), row.value(QStringLiteral("Province")),
                                  row.value(QStringLiteral("AccountNum")), row.value(QStringLiteral("Company")), QString(),
                                  row.value(QStringLiteral("BloodType")), row.value(QStringLiteral("DoctorID")),
                                  docLast.isEmpty() ? QString() : docLast + QLatin1Char(',') + row.text(QStringLiteral("DocFirst"))});
               }
               return out;
           }});

    // The age of a birth date at the server's date, as fn_LabComputeAge
    // words it ("35", "5 MOS", "12 DAYS"); no row when the text is not a
    // date.
    r.add({QStringLiteral("LABORATORY.Lab_GetAge"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const QDateTime birth = a.dateTime(0);
               if (!birth.isValid())
                   return Recordset(QStringList{QStringLiteral("Age")});
               return c.call(QStringLiteral("LABORATORY.fn_LabComputeAge"), {birth, c.serverNow()});
           }});
}

} // namespace lab::databases
