// Procedures of the patients: the registered out-patient and ER lists, the
// posting check of a registration, the walk-in and regular patient searches,
// the admission information, the doctor search, and the filing, listing and
// upkeep of walk-in patients.
#include "databases/databases.h"
#include "platform/core/doctorname.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"
#include "platform/db/textlimits.h"

#include <QRegularExpression>

namespace lab::databases {

using namespace lab::db;

namespace {

// Names are typed last name first, the parts separated by commas
// ("DELA CRUZ, JUAN, P"); each given part must begin the stored part.
QString nameCondition(const QString& alias, const QString& typed, QVariantList& params)
{
    // The place in the typed text picks the column: part 0 is LastName, part 1 FirstName, part 2
    // MiddleName. Conditions and parameters grow together, so each marker added to the text needs
    // its value appended to params at the same step; callers may already have put earlier values
    // in the list.
    static const char* const columns[] = {"LastName", "FirstName", "MiddleName"};
    const QStringList parts = typed.split(QLatin1Char(','));
    QStringList where;
    // Parts after the third are ignored, so "CRUZ, JUAN, P, JR" searches as "CRUZ, JUAN, P".
    for (int i = 0; i < parts.size() && i < 3; ++i) {
        // A blank part is skipped but still holds its place: ", JUAN" sets no condition on the
        // last name and looks for JUAN among the first names.
        if (parts.at(i).trimmed().isEmpty())
            continue;
        where << nameFolded(QStringLiteral("COALESCE(%1.%2, '')").arg(alias, QLatin1String(columns[i]))) + QStringLiteral(" LIKE ? ESCAPE '!'");
        params << nameStartsWith(parts.at(i));
        // Only the last name gets the range besides its LIKE. Both conditions must hold, so the
        // range narrows what is read and the LIKE still decides on the folded name.
        if (i == 0) {
            // The last name leads the name index: a range finds the patients
            // among a million without reading them all.
            const PrefixRange range = namePrefixRange(parts.at(i));
            where << QStringLiteral("%1.LastName >= ? AND %1.LastName < ?").arg(alias);
            // The range adds two markers after the LIKE marker, so the values for a last name go
            // in as pattern, from, to. Another order would bind the pattern to a range bound.
            params << range.from << range.to;
        }
    }
    // With nothing typed the condition is always true rather than empty, so callers can put it
    // after WHERE or join it with AND without a test. The lists built on it then show the first
    // 500 patients by name.
    return where.isEmpty() ? QStringLiteral("1 = 1") : where.join(QStringLiteral(" AND "));
}

// Works out the age through the registered procedure fn_LabComputeAge. The caller passes the time
// in, so that all rows of one list are reckoned against the same server time and not against the
// clock of the workstation.
QString ageAt(Connection& c, const QVariant& birth, const QDateTime& now)
{
    const QDateTime b = variantToDateTime(birth);
    // Without a usable birth date the answer is an empty text, not an error. patientList and
    // Lab_Get_PatientInformation take that empty text as the sign to use the stored age instead.
    if (!b.isValid())
        return QString();
    const Recordset rs = c.call(QStringLiteral("LABORATORY.fn_LabComputeAge"), {b, now});
    return rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("Age"));
}

// A birth date as the registration windows send it: empty for none,
// "MM/dd/yyyy" (or M/d/yyyy, or yyyy-MM-dd) otherwise.
QVariant birthDateValue(const QString& typed)
{
    // Gives back a null value for no date, or the date at midnight; any other text ends in a
    // DbError. The procedures that save a walk-in call this before they write, so a mistyped date
    // stops the save before the patient's row is touched.
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return QVariant();
    // The formats are tried in this order and the first that fits wins. The month comes first in
    // both slash formats, so 03/04/2001 is the 4th of March.
    for (const char* format : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (const QString outside = refusedDate(d, QStringLiteral("birth date")); !outside.isEmpty())
            throw DbError(outside);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    throw DbError(QStringLiteral("The birth date \"%1\" is not a date (month/day/year).").arg(t));
}

// Needs the columns LastName, FirstName and MiddleName in the row. A missing middle name leaves no
// trailing blank: "CRUZ, JUAN". A missing last name would leave ", JUAN", which is why
// Lab_Get_PatientInformation tests the last name before calling this.
QString fullName(const Row& r)
{
    const QString first = (r.text(QStringLiteral("FirstName")) + QLatin1Char(' ') + r.text(QStringLiteral("MiddleName"))).trimmed();
    return (r.text(QStringLiteral("LastName")) + QStringLiteral(", ") + first).trimmed();
}

// The prefix tells apart several doctors joined into one row: "Doc" reads DocLastName and
// DocFirstName, "Dr", "Rd" and "At" likewise. A doctor that the LEFT JOIN did not find has no last
// name and gives an empty text, which lets the caller fall back on another source.
QString doctorName(const Row& r, const QString& prefix)
{
    const QString last = r.text(prefix + QStringLiteral("LastName"));
    return last.isEmpty() ? QString() : text::doctorName(r.text(prefix + QStringLiteral("FirstName")), last);
}

// The out-patient registrations of the registered-patient lists.
// current "1": only registrations not yet discharged; type "0" last name,
// "1" registration number, "5" either (the cash assessment's search).
Recordset registeredList(Connection& c, const ProcArgs& a, bool erOnly)
{
    const QString current = a.text(0).trimmed();
    const QString type = a.text(1).trimmed();
    const QString typed = a.text(2).trimmed();
    // Conditions are collected in a list and joined with AND. The search type below adds one in
    // each of its branches, so the list is never empty when it follows WHERE.
    QVariantList params;
    QStringList where;
    if (erOnly)
        where << QStringLiteral("o.ER = 1");
    if (current == QLatin1String("1"))
        where << QStringLiteral("o.DcrDate IS NULL");
    // Types "1" and "5" are tested by name; any other value, "0" included, searches by patient
    // name.
    if (type == QLatin1String("1")) {
        where << QStringLiteral("o.IdNum = ?");
        params << typed;
    } else if (type == QLatin1String("5")) {
        // The IdNum marker stands before the name markers in the combined condition, so the name
        // values are gathered apart and appended after the typed number. The outer brackets keep
        // the OR from undoing the ER and not-discharged conditions that are joined to it with AND.
        QVariantList nameParams;
        const QString byName = nameCondition(QStringLiteral("m"), typed, nameParams);
        where << QStringLiteral("(o.IdNum = ? OR (%1))").arg(byName);
        params << typed << nameParams;
    } else {
        where << nameCondition(QStringLiteral("m"), typed, params);
    }
    // A registration without a row in the patient master is left out by the plain JOIN, while one
    // without an account or a known zip code stays and shows those fields empty. Where a patient
    // has several registrations the newest comes first.
    const Recordset rs = c.query(
        QStringLiteral("SELECT o.ER, o.IdNum, m.LastName, m.FirstName, m.MiddleName, o.AdmDate, o.HospNum, o.AccountNum, "
                       "acc.Company, o.DcrDate, o.BillingDate, m.CivilStatus, m.Sex, m.BirthDate, m.HouseStreet, m.Barangay, "
                       "z.Town, z.Province, o.PatientType "
                       "FROM PATIENT_DATA..tbOutPatient o "
                       "JOIN PATIENT_DATA..tbMaster m ON m.HospNum = o.HospNum "
                       "LEFT JOIN PATIENT_DATA..tbAccount acc ON acc.AccountNum = o.AccountNum "
                       "LEFT JOIN BUILD_FILE..tbCoZipCode z ON z.ZipCode = m.ZipCode "
                       "WHERE %1 ORDER BY m.LastName, m.FirstName, o.AdmDate DESC LIMIT 500")
            .arg(where.join(QStringLiteral(" AND "))),
        params);
    const QDateTime now = c.serverNow();
    // The values appended below must follow this column order exactly, since a row is a plain list
    // matched to the names by position. Marker and Age are not stored columns: the first is made
    // from ER, the second from BirthDate.
    Recordset out({QStringLiteral("Marker"), QStringLiteral("IdNum"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
                   QStringLiteral("MiddleName"), QStringLiteral("AdmDate"), QStringLiteral("HospNum"), QStringLiteral("AccountNum"),
                   QStringLiteral("Company"), QStringLiteral("DcrDate"), QStringLiteral("BillingDate"), QStringLiteral("CivilStatus"),
                   QStringLiteral("Sex"), QStringLiteral("BirthDate"), QStringLiteral("Age"), QStringLiteral("HouseStreet"),
                   QStringLiteral("Barangay"), QStringLiteral("Town"), QStringLiteral("Province"), QStringLiteral("PatientType")});
    for (const Row r : rs) {
        // Turns a date that is missing or unreadable into a null value, so the lists receive
        // either a real date or nothing, never an invalid date object.
        const auto date = [&](const char* col) {
            const QDateTime d = r.dateTime(QLatin1String(col));
            return d.isValid() ? QVariant(d) : QVariant();
        };
        // The asterisk marks an ER registration. It matters in the out-patient list, which does
        // not filter on ER and so shows both kinds together.
        out.appendRow({r.flag(QStringLiteral("ER")) ? QStringLiteral("*") : QString(), r.text(QStringLiteral("IdNum")),
                       r.text(QStringLiteral("LastName")), r.text(QStringLiteral("FirstName")), r.text(QStringLiteral("MiddleName")),
                       date("AdmDate"), r.text(QStringLiteral("HospNum")), r.value(QStringLiteral("AccountNum")),
                       r.value(QStringLiteral("Company")), date("DcrDate"), date("BillingDate"), r.value(QStringLiteral("CivilStatus")),
                       r.value(QStringLiteral("Sex")), date("BirthDate"), ageAt(c, r.value(QStringLiteral("BirthDate")), now),
                       r.value(QStringLiteral("HouseStreet")), r.value(QStringLiteral("Barangay")), r.value(QStringLiteral("Town")),
                       r.value(QStringLiteral("Province")), r.text(QStringLiteral("PatientType"))});
    }
    return out;
}

// The walk-in and regular patient lists: the hospital number first, the
// name parts, the birth date, then the rest of the patient's fields.
Recordset patientList(Connection& c, const QString& table, const QString& extraWhere, const ProcArgs& a, bool storedAge)
{
    // The first value, the current-registration switch, is not read here; a caller that honours it
    // turns it into extraWhere. Type "1" wants the complete hospital number, and any other type
    // searches by name.
    const QString type = a.text(1).trimmed();
    const QString typed = a.text(2).trimmed();
    QVariantList params;
    QString where;
    if (type == QLatin1String("1")) {
        where = QStringLiteral("p.HospNum = ?");
        params << typed;
    } else {
        where = nameCondition(QStringLiteral("p"), typed, params);
    }
    // The condition before this is never empty, as nameCondition answers "1 = 1" for no name, so
    // AND can be added directly. The extra text must use the alias p and hold no markers of its
    // own, because no values are added to params for it.
    if (!extraWhere.isEmpty())
        where += QStringLiteral(" AND ") + extraWhere;
    // The Age column is asked for only when storedAge is set. The later lookup of Age is guarded
    // by the same flag, so the two have to change together.
    const Recordset rs = c.query(
        QStringLiteral("SELECT p.HospNum, p.LastName, p.FirstName, p.MiddleName, p.BirthDate, p.Sex, %1 p.CivilStatus, "
                       "p.HouseStreet, p.Barangay, z.Town, z.Province "
                       "FROM %2 p LEFT JOIN BUILD_FILE..tbCoZipCode z ON z.ZipCode = p.ZipCode "
                       "WHERE %3 ORDER BY p.LastName, p.FirstName, p.MiddleName LIMIT 500")
            .arg(storedAge ? QStringLiteral("p.Age,") : QString(), table, where),
        params);
    const QDateTime now = c.serverNow();
    Recordset out({QStringLiteral("HospNum"), QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("MiddleName"),
                   QStringLiteral("BirthDate"), QStringLiteral("Sex"), QStringLiteral("Age"), QStringLiteral("CivilStatus"),
                   QStringLiteral("HouseStreet"), QStringLiteral("Barangay"), QStringLiteral("Town"), QStringLiteral("Province")});
    for (const Row r : rs) {
        const QDateTime birth = r.dateTime(QStringLiteral("BirthDate"));
        // An age typed at registration stands when no birth date was given.
        QString age = ageAt(c, r.value(QStringLiteral("BirthDate")), now);
        // The age from the birth date wins because it moves on with time, while a stored age stays
        // as it was typed.
        if (age.isEmpty() && storedAge)
            age = r.text(QStringLiteral("Age"));
        out.appendRow({r.text(QStringLiteral("HospNum")), r.value(QStringLiteral("LastName")), r.value(QStringLiteral("FirstName")),
                       r.value(QStringLiteral("MiddleName")), birth.isValid() ? QVariant(birth) : QVariant(), r.value(QStringLiteral("Sex")),
                       age, r.value(QStringLiteral("CivilStatus")), r.value(QStringLiteral("HouseStreet")),
                       r.value(QStringLiteral("Barangay")), r.value(QStringLiteral("Town")), r.value(QStringLiteral("Province"))});
    }
    return out;
}

// Draws the next walk-in hospital number: the counter's prefix letter and
// its number part plus one, in one statement; repeated until no walk-in
// holds the number (every number drawn stays used).
QString drawWalkInNumber(Connection& c)
{
    // With transnum 1041 and lastopd "W1041" the first pass makes 1042, builds "W1042" and writes
    // it back to lastopd. If a walk-in already has W1042 the next pass tries W1043, and so on
    // until a number is free. The caller must then insert the patient itself; nothing here
    // reserves the number in tbCashPatient.
    for (;;) {
        const Recordset rs = c.query(QStringLiteral("UPDATE PATIENT_DATA..tbLastWalkInNum SET transnum = COALESCE(transnum, 0) + 1 "
                                                    "RETURNING transnum, lastopd"));
        // The UPDATE returns a row only if the counter table has one. Without this test the code
        // below would read from an empty result, and no number could ever be drawn.
        if (rs.isEmpty())
            throw DbError(QStringLiteral("The walk-in number counter (Patient_Data..tbLastWalkInNum) has no row."));
        // Only the first character of lastopd is used; the digits come from transnum alone. An
        // empty lastopd starts the series with "W".
        const QString last = rs.first().text(QStringLiteral("lastopd")).trimmed();
        const QString prefix = last.isEmpty() ? QStringLiteral("W") : last.left(1);
        const QString number = prefix + QString::number(rs.first().integer(QStringLiteral("transnum")));
        // The number is stored as the last one given before it is known to be free. A number that
        // turns out to be taken is overwritten by the next pass, so on return lastopd holds the
        // number handed out.
        c.execute(QStringLiteral("UPDATE PATIENT_DATA..tbLastWalkInNum SET lastopd = ?"), {number});
        // The counter can meet a number already in use because sp_LabAddcashpatient files patients
        // under a number chosen by its caller and does not move the counter.
        if (c.query(QStringLiteral("SELECT HospNum FROM PATIENT_DATA..tbCashPatient WHERE HospNum = ?"), {number}).isEmpty())
            return number;
    }
}

// Reduces whatever was sent to one capital letter: " female" becomes "F". An empty text stays
// empty, and the letter is not checked against a list.
QString sexLetter(const QString& s)
{
    return s.trimmed().left(1).toUpper();
}

} // namespace

// Adds the patient procedures to the shared registry, where other code calls them by name. Each
// entry gives the name, the least and greatest number of values, a flag that is true on the
// entries that write to the database and false on those that only read, and the function itself.
// Values are read by position, so their order is part of the agreement with callers.
void registerPatientProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // Both registered lists share one function. This one sets no condition on ER and therefore
    // includes the ER registrations; the next one keeps only those.
    r.add({QStringLiteral("LABORATORY.spGlobal_RegisteredOPD"), 3, 3, false,
           [](Connection& c, const ProcArgs& a) { return registeredList(c, a, false); }});
    r.add({QStringLiteral("LABORATORY.spGlobal_RegisteredER"), 3, 3, false,
           [](Connection& c, const ProcArgs& a) { return registeredList(c, a, true); }});

    // Whether charges may still be posted to a registration or admission:
    // "Y" while its account is not billed, "N" once it is, null when there
    // is no such registration. One column, CancelBilled.
    r.add({QStringLiteral("LABORATORY.fn_LabCanPost"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               // The same number is bound twice, once for the out-patient table and once for the
               // admissions. Only the first row found is used below.
               const Recordset rs = c.query(
                   QStringLiteral("SELECT BillingDate FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ? "
                                  "UNION ALL SELECT BillingDate FROM PATIENT_DATA..tbPatient WHERE IdNum = ?"),
                   {a.text(0).trimmed(), a.text(0).trimmed()});
               // There is exactly one row in every case, so a caller can read CancelBilled without
               // first testing for an empty answer and needs to tell apart only "Y", "N" and null.
               Recordset out({QStringLiteral("CancelBilled")});
               if (rs.isEmpty())
                   out.appendRow({QVariant()});
               else
                   out.appendRow({rs.first().isNull(QStringLiteral("BillingDate")) ? QStringLiteral("Y") : QStringLiteral("N")});
               return out;
           }});

    // Walk-in patients by last name (type "0") or hospital number ("1").
    // The current-registration switch does not apply: walk-ins have none.
    r.add({QStringLiteral("LABORATORY.Lab_SearchCashPatients"), 3, 3, false, [](Connection& c, const ProcArgs& a) {
               // The last argument lets the age typed at registration stand in for a missing birth
               // date. The registration switch in the first value is passed along but has no
               // effect.
               return patientList(c, QStringLiteral("PATIENT_DATA..tbCashPatient"), QString(), a, true);
           }});

    // Regular patients of the patient master; switch "1" keeps those with an
    // out-patient registration that is still open.
    r.add({QStringLiteral("LABORATORY.spGlobal_RegularPatients"), 3, 3, false, [](Connection& c, const ProcArgs& a) {
               // EXISTS keeps one line per patient. A join to the registrations would repeat a
               // patient who has two of them open.
               const QString current = a.text(0).trimmed() == QLatin1String("1")
                   ? QStringLiteral("EXISTS (SELECT 1 FROM PATIENT_DATA..tbOutPatient o WHERE o.HospNum = p.HospNum AND o.DcrDate IS NULL)")
                   : QString();
               return patientList(c, QStringLiteral("PATIENT_DATA..tbMaster"), current, a, false);
           }});

    // The patient and admission data of one admission or out-patient
    // registration. PackageID and Package are empty, never null, without a
    // package; an out-patient's room is "OPD" at the first class's rates.
    r.add({QStringLiteral("LABORATORY.Lab_Get_PatientInfo"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const QString id = a.text(0).trimmed();
               // One statement serves both kinds of registration: %1 takes the columns that
               // differ, %2 the table and %3 the extra joins. Both uses must supply the same
               // column names, because the loop below reads the rows without knowing which table
               // they came from.
               const QString select = QStringLiteral(
                   "SELECT m.HospNum, m.LastName, m.FirstName, m.MiddleName, m.Sex, m.BirthDate, m.CivilStatus, m.HouseStreet, "
                   "m.Barangay, m.ZipCode, z.Province, acc.Company, d.DoctorID AS DocID, d.LastName AS DocLastName, "
                   "d.FirstName AS DocFirstName, d.MiddleName AS DocMiddleName, x.AdmDate, %1 "
                   "FROM %2 x JOIN PATIENT_DATA..tbMaster m ON m.HospNum = x.HospNum "
                   "LEFT JOIN PATIENT_DATA..tbAccount acc ON acc.AccountNum = x.AccountNum "
                   "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = x.DoctorID "
                   "LEFT JOIN BUILD_FILE..tbCoZipCode z ON z.ZipCode = m.ZipCode %3 "
                   "WHERE x.IdNum = ?");
               // Admissions are tried first. The package join gives one row for each package row
               // of the admission, so an admission with two packages is answered with two rows
               // that differ only in PackageID and Package.
               Recordset rs = c.query(select.arg(QStringLiteral("x.RoomID, rm.RoomClassID, rm.StationID, pk.PackageID, pk.Package"),
                                                 QStringLiteral("PATIENT_DATA..tbPatient"),
                                                 QStringLiteral("LEFT JOIN BUILD_FILE..tbCoRoom rm ON rm.RoomID = x.RoomID "
                                                                "LEFT JOIN PATIENT_DATA..tbPatientPackage pk ON pk.IdNum = x.IdNum")),
                                      {id});
               // The out-patient table is read only when no admission has the number. It is given
               // fixed values for room, class, station and package under the names that the
               // admission query uses, so the rows have the same shape.
               if (rs.isEmpty())
                   rs = c.query(select.arg(QStringLiteral("'OPD' AS RoomID, 'A' AS RoomClassID, '' AS StationID, '' AS PackageID, '' AS Package"),
                                           QStringLiteral("PATIENT_DATA..tbOutPatient"), QString()),
                                {id});
               Recordset out({QStringLiteral("HospNum"), QStringLiteral("PatientName"), QStringLiteral("Sex"), QStringLiteral("Age"),
                              QStringLiteral("CivilStatus"), QStringLiteral("RoomID"), QStringLiteral("RoomClass"), QStringLiteral("HouseStreet"),
                              QStringLiteral("Barangay"), QStringLiteral("ZipCode"), QStringLiteral("Province"), QStringLiteral("Physician"),
                              QStringLiteral("StationID"), QStringLiteral("Company"), QStringLiteral("PhysicianID"), QStringLiteral("PackageID"),
                              QStringLiteral("Package"), QStringLiteral("Birthday"), QStringLiteral("AdmDate"), QStringLiteral("RefNum"),
                              QStringLiteral("ORNum")});
               // One time for all rows, as an admission with several packages should not show
               // different ages.
               const QDateTime now = c.serverNow();
               // The registration's latest charge slip and its receipt.
               const Recordset slip = c.query(QStringLiteral("SELECT RefNum, ORNum FROM LABORATORY..tbLabMaster WHERE IdNum = ? "
                                                             "ORDER BY TransDate DESC, RequestNum DESC LIMIT 1"),
                                              {id});
               // A registration with no charge slip yet still gets its row, with RefNum and ORNum
               // empty.
               const QString refNum = slip.isEmpty() ? QString() : slip.first().text(QStringLiteral("RefNum"));
               const QString orNum = slip.isEmpty() ? QString() : slip.first().text(QStringLiteral("ORNum"));
               for (const Row row : rs) {
                   const QDateTime birth = row.dateTime(QStringLiteral("BirthDate"));
                   // The values follow the column order of out. PackageID and Package are read as
                   // text so that the null of an unmatched package join is answered as an empty
                   // text; fields taken with value() are passed on as the query returned them.
                   out.appendRow({row.text(QStringLiteral("HospNum")), fullName(row), row.value(QStringLiteral("Sex")),
                                  ageAt(c, row.value(QStringLiteral("BirthDate")), now), row.value(QStringLiteral("CivilStatus")),
                                  row.text(QStringLiteral("RoomID")), row.text(QStringLiteral("RoomClassID")),
                                  row.value(QStringLiteral("HouseStreet")), row.value(QStringLiteral("Barangay")),
                                  row.value(QStringLiteral("ZipCode")), row.value(QStringLiteral("Province")),
                                  doctorName(row, QStringLiteral("Doc")), row.value(QStringLiteral("StationID")),
                                  row.value(QStringLiteral("Company")), row.value(QStringLiteral("DocID")),
                                  row.text(QStringLiteral("PackageID")), row.text(QStringLiteral("Package")),
                                  birth.isValid() ? QVariant(birth) : QVariant(), row.value(QStringLiteral("AdmDate")),
                                  refNum, orNum});
               }
               return out;
           }});

    // Doctors (mode "1") or pathologists only (mode "2") whose code is the
    // text or whose name holds it: code, specialization, last, first and
    // middle name.
    r.add({QStringLiteral("LABORATORY.Lab_SearchDoctor"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               const QString typed = a.text(1).trimmed();
               // The pattern is compared with the three names joined as "LAST, FIRST MIDDLE",
               // while the doctor's code must equal the typed text exactly.
               const QString contains = nameContains(typed);
               // Any mode but "2" searches all doctors. The brackets around the two alternatives
               // make the pathologist condition apply to a match by code as well as by name. The
               // quoted aliases keep the column names in mixed case, since this result goes to the
               // caller as it is.
               return c.query(QStringLiteral("SELECT DoctorID AS \"DoctorID\", COALESCE(Specialization, '') AS \"Specialization\", "
                                             "LastName AS \"LastName\", FirstName AS \"FirstName\", COALESCE(MiddleName, '') AS \"MiddleName\" "
                                             "FROM BUILD_FILE..tbCoDoctor WHERE 1 = 1 %1 AND (DoctorID = ? OR "
                                             "%2 LIKE ? ESCAPE '!') ORDER BY LastName, FirstName LIMIT 500")
                                  .arg(a.text(0).trimmed() == QLatin1String("2") ? QStringLiteral("AND Pathologist = 1") : QString(),
                                       nameFolded(QStringLiteral("COALESCE(LastName, '') || ', ' || COALESCE(FirstName, '') || ' ' || "
                                                                 "COALESCE(MiddleName, '')"))),
                              {typed, contains});
           }});

    // The charge-slip number picker's search: mode, text, section.
    //  "4" a charge slip with that number; "7" / "8" an in-patient admission /
    //  out-patient registration with that number (only the count matters);
    //  "0", "3", "9" charge slips by patient name (last name first, parts
    //  separated by commas): number, name, hospital number, [registration
    //  for "3",] date, total; "3" leaves out slips whose every line is
    //  cancelled, "9" keeps the paid (cash) slips;
    //  "5" / "6" admissions / out-patient registrations by patient name:
    //  number, hospital number, name, date, room or patient type.
    // A section limits the charge slips to those with a specimen of it.
    r.add({QStringLiteral("LABORATORY.sp_Lab_Get_RefNum"), 2, 3, false, [](Connection& c, const ProcArgs& a) {
               const QString mode = a.text(0).trimmed();
               const QString typed = a.text(1).trimmed();
               // The section may be left out of the call, as two values are accepted. An empty
               // section sets no condition.
               const QString section = a.text(2).trimmed();
               // The name comes from the patient master, or from the walk-in file when the master
               // has none. It relies on the aliases m and cp of the joins below, and those join on
               // x.HospNum, so whatever is selected as x has to offer that column.
               const QString name = QStringLiteral(
                   "COALESCE(m.LastName, cp.LastName, '') || ', ' || COALESCE(m.FirstName, cp.FirstName, '') || ' ' || "
                   "COALESCE(m.MiddleName, cp.MiddleName, '')");
               const QString nameJoins = QStringLiteral("LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = x.HospNum "
                                                        "LEFT JOIN PATIENT_DATA..tbCashPatient cp ON cp.HospNum = x.HospNum ");
               QVariantList params;
               // This resembles nameCondition, but each name part may come from either of two
               // tables, so the comparison is made on the COALESCE of both. The range on LastName
               // is absent because a range on one table's column would drop the patients known
               // only in the other.
               QStringList nameWhere;
               {
                   const QStringList parts = typed.split(QLatin1Char(','));
                   static const char* const cols[] = {"LastName", "FirstName", "MiddleName"};
                   for (int i = 0; i < parts.size() && i < 3; ++i) {
                       if (parts.at(i).trimmed().isEmpty())
                           continue;
                       nameWhere << nameFolded(QStringLiteral("COALESCE(m.%1, cp.%1, '')").arg(QLatin1String(cols[i])))
                                        + QStringLiteral(" LIKE ? ESCAPE '!'");
                       params << nameStartsWith(parts.at(i));
                   }
                   // Keeps the joined condition valid when no name was typed; the search is then
                   // limited only by its other conditions and by the 500 rows.
                   if (nameWhere.isEmpty())
                       nameWhere << QStringLiteral("1 = 1");
               }
               // The four registration modes are answered here and never reach the charge-slip
               // query. "5" and "7" read the admissions, "6" and "8" the out-patient
               // registrations; "7" and "8" look for an exact number, "5" and "6" for a name.
               if (mode == QLatin1String("7") || mode == QLatin1String("8") || mode == QLatin1String("5") || mode == QLatin1String("6")) {
                   const bool inPatient = mode == QLatin1String("7") || mode == QLatin1String("5");
                   const bool byNumber = mode == QLatin1String("7") || mode == QLatin1String("8");
                   const QString table = inPatient ? QStringLiteral("PATIENT_DATA..tbPatient") : QStringLiteral("PATIENT_DATA..tbOutPatient");
                   const QString last = inPatient ? QStringLiteral("x.RoomID") : QStringLiteral("x.PatientType");
                   // The name values were gathered above for every mode, but a search by number
                   // has a single marker. Passing the name values there would give more values
                   // than markers.
                   QVariantList p = byNumber ? QVariantList{typed} : params;
                   // The fifth column changes its name with the table, RoomID for an admission and
                   // PatientType for an out-patient, so callers that read it by name must know the
                   // mode they asked for.
                   return c.query(QStringLiteral("SELECT x.IdNum AS \"IdNum\", x.HospNum AS \"HospNum\", %1 AS \"PatientName\", "
                                                 "x.AdmDate AS \"AdmDate\", %2 AS \"%3\" FROM %4 x %5 WHERE %6 "
                                                 "ORDER BY x.AdmDate DESC LIMIT 500")
                                      .arg(name, last, inPatient ? QStringLiteral("RoomID") : QStringLiteral("PatientType"), table, nameJoins,
                                           byNumber ? QStringLiteral("x.IdNum = ?") : nameWhere.join(QStringLiteral(" AND "))),
                                  p);
               }
               // Lines not yet on a slip have no RefNum. Without this condition they would all be
               // grouped into one false slip with an empty number.
               QStringList slipWhere{QStringLiteral("COALESCE(l.RefNum, '') <> ''")};
               QVariantList slipParams;
               // The lines are filtered before they are grouped. A slip with one line of status R
               // and one of another status therefore stays in the list, and only a slip whose
               // lines all have status R disappears.
               if (mode == QLatin1String("3"))
                   slipWhere << QStringLiteral("COALESCE(l.RequestStatus, '') <> 'R'");
               // This too works on single lines: the total shown in mode "9" adds up the lines
               // that carry a receipt number.
               if (mode == QLatin1String("9"))
                   slipWhere << QStringLiteral("COALESCE(l.ORNum, '') <> ''");
               if (mode == QLatin1String("4")) {
                   slipWhere << QStringLiteral("l.RefNum = ?");
                   slipParams << typed;
               }
               if (!section.isEmpty()) {
                   // EXISTS is used so that a slip with several barcodes in the section does not
                   // have its lines repeated, which would multiply the total. Its value is
                   // appended after the slip number, matching the order of the markers in
                   // slipWhere.
                   slipWhere << QStringLiteral("EXISTS (SELECT 1 FROM LABORATORY..tbLabBarcode b WHERE b.RefNum = l.RefNum AND b.SectionID = ?)");
                   slipParams << section;
               }
               // The %1 in these lists is filled with the name expression before the list goes
               // into the whole statement. Mode "3" has the registration number as fourth column,
               // so date and total move one place to the right there.
               const QString columns = mode == QLatin1String("3")
                   ? QStringLiteral("x.RefNum AS \"RefNum\", %1 AS \"PatientName\", x.HospNum AS \"HospNum\", x.IdNum AS \"IdNum\", "
                                    "x.TransDate AS \"TransDate\", x.Total AS \"Total\"")
                   : QStringLiteral("x.RefNum AS \"RefNum\", %1 AS \"PatientName\", x.HospNum AS \"HospNum\", "
                                    "x.TransDate AS \"TransDate\", x.Total AS \"Total\"");
               // The inner query makes one row per slip from its lines, and MAX picks one value
               // where the lines of a slip should agree. Lines with status R or C count as 0:
               // amounts of 200 and 150, the second with status C, give a total of 200. The
               // patient names are joined outside the grouping, so they cannot multiply the
               // amounts.
               return c.query(QStringLiteral("SELECT %1 FROM (SELECT l.RefNum, MAX(l.HospNum) AS HospNum, MAX(l.IdNum) AS IdNum, "
                                             "MAX(l.TransDate) AS TransDate, SUM(CASE WHEN COALESCE(l.RequestStatus, '') IN ('R', 'C') THEN 0 ELSE l.Amount END) AS Total "
                                             "FROM LABORATORY..tbLabMaster l "
                                             "WHERE %2 GROUP BY l.RefNum) x %3 WHERE %4 ORDER BY x.TransDate DESC LIMIT 500")
                                  .arg(columns.arg(name), slipWhere.join(QStringLiteral(" AND ")), nameJoins,
                                       mode == QLatin1String("4") ? QStringLiteral("1 = 1") : nameWhere.join(QStringLiteral(" AND "))),
                              slipParams + (mode == QLatin1String("4") ? QVariantList{} : params));
           }});

    // The patient, admission and exam of one laboratory request line, by its
    // request number. Every column is filled (empty text where there is
    // nothing to say) except ORNum, Specimen, BirthDate and RequestDate,
    // which are null when unknown. Rush is "STAT" for a rush line, else
    // "ROUTINE"; ResultVerified is 1 once the result is verified.
    r.add({QStringLiteral("LABORATORY.Lab_Get_PatientInformation"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               // These names and the values appended in the loop must stay in the same order. Some
               // names differ from the stored column: Class is the room's RoomClassID, Ward its
               // StationID, and Code the ItemID of the request line.
               QStringList columns{QStringLiteral("HospNum"), QStringLiteral("IdNum"), QStringLiteral("PatientName"), QStringLiteral("Sex"),
                                   QStringLiteral("Age"), QStringLiteral("CivilStatus"), QStringLiteral("RoomID"), QStringLiteral("Class"),
                                   QStringLiteral("Ward"), QStringLiteral("RequestDate"), QStringLiteral("Doctor"), QStringLiteral("Rush"),
                                   QStringLiteral("RefNum"), QStringLiteral("Transplant"), QStringLiteral("Dialysis"), QStringLiteral("ORNum"),
                                   QStringLiteral("ExamName"), QStringLiteral("LabSection"), QStringLiteral("ResultVerified"),
                                   QStringLiteral("Specimen"), QStringLiteral("BirthDate"), QStringLiteral("SectionID"), QStringLiteral("Code"),
                                   QStringLiteral("FormType"), QStringLiteral("ValueType"), QStringLiteral("Pathologist"),
                                   QStringLiteral("SpecimenID"), QStringLiteral("Reader"), QStringLiteral("ReaderID"),
                                   QStringLiteral("Physician"), QStringLiteral("PhysicianID")};
               Recordset out(columns);
               bool isNumber = false;
               // A text that is not a whole number cannot name a request line, so the answer is
               // the empty list with its columns, the same as for a number that is not found, and
               // not an error.
               const qint64 requestNum = a.text(0).trimmed().toLongLong(&isNumber);
               if (!isNumber)
                   return out;
               // LEFT JOINs throughout keep the request line even when its patient, room, exam or
               // doctor is not on file. The doctor table is joined three times: rd for the reader,
               // dr for the doctor on the request line, and att for the doctor of the admission
               // or, failing that, of the out-patient registration.
               const Recordset rs = c.query(
                   QStringLiteral(
                       "SELECT l.HospNum, l.IdNum, l.RoomID, l.RequestDate, l.DoctorID, l.DoctorName, l.Stat, l.RefNum, l.Transplant, "
                       "l.Dialysis, l.ORNum, l.ItemID, l.RequestStatus, l.SpecimenID, l.ReaderID, "
                       "COALESCE(m.LastName, cp.LastName) AS LastName, COALESCE(m.FirstName, cp.FirstName) AS FirstName, "
                       "COALESCE(m.MiddleName, cp.MiddleName) AS MiddleName, COALESCE(m.Sex, cp.Sex) AS Sex, "
                       "COALESCE(m.BirthDate, cp.BirthDate) AS BirthDate, COALESCE(m.CivilStatus, cp.CivilStatus) AS CivilStatus, "
                       "cp.Age AS StoredAge, rm.RoomClassID, rm.StationID, e.LabExam, e.SectionID, e.FormType, e.ValueType, "
                       "sec.LabSection, sec.PathologistName, sp.Specimen, "
                       "rd.LastName AS RdLastName, rd.FirstName AS RdFirstName, rd.MiddleName AS RdMiddleName, "
                       "dr.LastName AS DrLastName, dr.FirstName AS DrFirstName, dr.MiddleName AS DrMiddleName, "
                       "COALESCE(pa.DoctorID, op.DoctorID) AS PhysicianID, "
                       "att.LastName AS AtLastName, att.FirstName AS AtFirstName, att.MiddleName AS AtMiddleName "
                       "FROM LABORATORY..tbLabMaster l "
                       "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = l.HospNum "
                       "LEFT JOIN PATIENT_DATA..tbCashPatient cp ON cp.HospNum = l.HospNum "
                       "LEFT JOIN PATIENT_DATA..tbPatient pa ON pa.IdNum = l.IdNum "
                       "LEFT JOIN PATIENT_DATA..tbOutPatient op ON op.IdNum = l.IdNum "
                       "LEFT JOIN BUILD_FILE..tbCoRoom rm ON rm.RoomID = l.RoomID "
                       "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = l.ItemID "
                       "LEFT JOIN BUILD_FILE..tbCoLabSection sec ON sec.LabSectionID = e.SectionID "
                       "LEFT JOIN BUILD_FILE..tbCoLabSpecimen sp ON sp.SpecimenID = l.SpecimenID "
                       "LEFT JOIN BUILD_FILE..tbCoDoctor rd ON rd.DoctorID = l.ReaderID "
                       "LEFT JOIN BUILD_FILE..tbCoDoctor dr ON dr.DoctorID = l.DoctorID "
                       "LEFT JOIN BUILD_FILE..tbCoDoctor att ON att.DoctorID = COALESCE(pa.DoctorID, op.DoctorID) "
                       "WHERE l.RequestNum = ?"),
                   {requestNum});
               // The position in this table is the stored civil-status code, so the order must not
               // change.
               static const char* const civil[] = {"Child", "Single", "Married", "Widow", "Separated", "Divorced"};
               const QDateTime now = c.serverNow();
               for (const Row r : rs) {
                   QString civilStatus = r.text(QStringLiteral("CivilStatus")).trimmed();
                   // No civil status counts as code "1" and is shown as "Single".
                   if (civilStatus.isEmpty())
                       civilStatus = QStringLiteral("1");
                   // Only a single digit from 0 to 5 is translated, which also keeps the index
                   // within the six names. Code "2" becomes "Married"; a status already stored as
                   // a word, or a code such as "7", is passed on unchanged.
                   if (civilStatus.size() == 1 && civilStatus.at(0) >= QLatin1Char('0') && civilStatus.at(0) <= QLatin1Char('5'))
                       civilStatus = QLatin1String(civil[civilStatus.at(0).unicode() - '0']);
                   QString age = ageAt(c, r.value(QStringLiteral("BirthDate")), now);
                   // The stored age comes from the walk-in file alone, so a patient of the master
                   // without a birth date has an empty age here.
                   if (age.isEmpty())
                       age = r.text(QStringLiteral("StoredAge"));
                   // The name in the doctor table is preferred; the name written on the request
                   // line serves for a doctor who has no entry there.
                   QString doctor = doctorName(r, QStringLiteral("Dr"));
                   if (doctor.isEmpty())
                       doctor = r.text(QStringLiteral("DoctorName"));
                   // Three spellings of a rush line are recognised, "Y", "STAT" and "1", in either
                   // case and with blanks around them. Anything else, an empty value included, is
                   // routine.
                   const QString stat = r.text(QStringLiteral("Stat")).trimmed().toUpper();
                   const bool rush = stat == QLatin1String("Y") || stat == QLatin1String("STAT") || stat == QLatin1String("1");
                   const QString roomId = r.text(QStringLiteral("RoomID"));
                   const QDateTime requested = r.dateTime(QStringLiteral("RequestDate"));
                   const QDateTime birth = r.dateTime(QStringLiteral("BirthDate"));
                   // Receipt number and specimen are first read as text so that an empty one can
                   // be answered as null, like a missing one.
                   const QString orNum = r.text(QStringLiteral("ORNum"));
                   const QString specimen = r.text(QStringLiteral("Specimen"));
                   const QString name = r.text(QStringLiteral("LastName")).isEmpty() ? QString() : fullName(r);
                   // A room that has no class on file, such as the "OPD" of an out-patient, is
                   // given class "A"; with no room at all the class stays empty. Transplant and
                   // Dialysis go out as number texts, and ResultVerified is 1 only for request
                   // status V.
                   out.appendRow({r.text(QStringLiteral("HospNum")), r.text(QStringLiteral("IdNum")), name, r.text(QStringLiteral("Sex")), age,
                                  civilStatus, roomId,
                                  r.isNull(QStringLiteral("RoomClassID")) ? (roomId.isEmpty() ? QString() : QStringLiteral("A"))
                                                                          : r.text(QStringLiteral("RoomClassID")),
                                  r.text(QStringLiteral("StationID")), requested.isValid() ? QVariant(requested) : QVariant(), doctor,
                                  rush ? QStringLiteral("STAT") : QStringLiteral("ROUTINE"), r.text(QStringLiteral("RefNum")),
                                  QString::number(r.integer(QStringLiteral("Transplant"))),
                                  QString::number(r.integer(QStringLiteral("Dialysis"))), orNum.isEmpty() ? QVariant() : QVariant(orNum),
                                  r.text(QStringLiteral("LabExam")), r.text(QStringLiteral("LabSection")),
                                  r.text(QStringLiteral("RequestStatus")).trimmed().toUpper() == QLatin1String("V") ? 1 : 0,
                                  specimen.isEmpty() ? QVariant() : QVariant(specimen), birth.isValid() ? QVariant(birth) : QVariant(),
                                  r.text(QStringLiteral("SectionID")), r.text(QStringLiteral("ItemID")), r.text(QStringLiteral("FormType")),
                                  r.text(QStringLiteral("ValueType")), r.text(QStringLiteral("PathologistName")),
                                  r.text(QStringLiteral("SpecimenID")), doctorName(r, QStringLiteral("Rd")), r.text(QStringLiteral("ReaderID")),
                                  doctorName(r, QStringLiteral("At")), r.text(QStringLiteral("PhysicianID"))});
               }
               return out;
           }});

    // Files a new walk-in patient under the next walk-in number: last, first
    // and middle name, house and street, purok, zip code, birth date
    // ("MM/dd/yyyy" or empty), age, sex letter, civil-status code. Answers
    // the number given (HospNum).
    r.add({QStringLiteral("LABORATORY.LAB_AddNewCashPatient"), 10, 10, true, [](Connection& c, const ProcArgs& a) {
               // The name and the birth date are both checked before a number is drawn, so a
               // refused registration does not move the walk-in counter.
               if (a.text(0).trimmed().isEmpty())
                   throw DbError(QStringLiteral("A walk-in patient needs a last name."));
               const QVariant birth = birthDateValue(a.text(6));
               const QString number = drawWalkInNumber(c);
               // The values follow the column list of the statement. The fifth value sent, the
               // purok, is stored in Barangay, the column that the other walk-in procedures fill
               // and read as the barangay.
               c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName, MiddleName, HouseStreet, "
                                        "Barangay, ZipCode, BirthDate, Age, Sex, CivilStatus, TransDate) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, getdate())"),
                         {number, a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed(), a.text(3).trimmed(), a.text(4).trimmed(),
                          a.text(5).trimmed(), birth, a.text(7).trimmed(), sexLetter(a.text(8)), a.text(9).trimmed()});
               Recordset out({QStringLiteral("HospNum")});
               out.appendRow({number});
               return out;
           }});

    // The last walk-in number given (lastopd).
    r.add({QStringLiteral("LABORATORY.LAB_Get_LastOPDNum"), 0, 0, false, [](Connection& c, const ProcArgs&) {
               // This only reads the counter. It reserves nothing, so the number shown must not be
               // used to work out the next one; LAB_AddNewCashPatient answers the number it really
               // gave.
               return c.query(QStringLiteral("SELECT lastopd FROM PATIENT_DATA..tbLastWalkInNum LIMIT 1"));
           }});

    // Files (mode "0") or rewrites (mode "1") the walk-in patient with the
    // number given: mode, number, last, first, middle, house, barangay, zip
    // code, sex, birth date, civil-status code, age.
    r.add({QStringLiteral("LABORATORY.sp_LabAddcashpatient"), 12, 12, true, [](Connection& c, const ProcArgs& a) {
               const QString number = a.text(1).trimmed();
               if (number.isEmpty())
                   throw DbError(QStringLiteral("A walk-in patient needs a hospital number."));
               const QVariant birth = birthDateValue(a.text(9));
               // One list serves both statements below. The hospital number is last because it
               // fills the WHERE of the UPDATE and the last marker of the INSERT; a new field must
               // go before it, at the same place in both statements.
               QVariantList values{a.text(2).trimmed(), a.text(3).trimmed(), a.text(4).trimmed(), a.text(5).trimmed(), a.text(6).trimmed(),
                                   a.text(7).trimmed(), sexLetter(a.text(8)), birth, a.text(10).trimmed(), a.text(11).trimmed(), number};
               // Only "1" rewrites; every other mode files a new row. The filing date TransDate is
               // set by the INSERT alone, so rewriting a patient leaves it as it was.
               if (a.text(0).trimmed() == QLatin1String("1")) {
                   c.execute(QStringLiteral("UPDATE PATIENT_DATA..tbCashPatient SET LastName = ?, FirstName = ?, MiddleName = ?, HouseStreet = ?, "
                                            "Barangay = ?, ZipCode = ?, Sex = ?, BirthDate = ?, CivilStatus = ?, Age = ? WHERE HospNum = ?"),
                             values);
               } else {
                   c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (LastName, FirstName, MiddleName, HouseStreet, Barangay, "
                                            "ZipCode, Sex, BirthDate, CivilStatus, Age, HospNum, TransDate) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, getdate())"),
                             values);
               }
               return Recordset();
           }});

    // Walk-in patients by last name (kind "0") or hospital number ("1").
    r.add({QStringLiteral("PATIENT_DATA.spGlobal_ListWalkIn"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               QVariantList params;
               QString where;
               if (a.text(0).trimmed() == QLatin1String("1")) {
                   where = QStringLiteral("p.HospNum LIKE ? ESCAPE '!'");
                   // Unlike Lab_SearchCashPatients, which wants the whole number, this matches the
                   // beginning: "W10" finds W10, W104 and W1042.
                   params << likeStartsWith(a.text(1));
               } else {
                   where = nameCondition(QStringLiteral("p"), a.text(1), params);
               }
               // The quoted aliases fix the spelling of the column names, because the rows are
               // handed to the caller without being copied into a new Recordset.
               return c.query(QStringLiteral("SELECT p.HospNum AS \"HospNum\", p.LastName AS \"LastName\", p.FirstName AS \"FirstName\", "
                                             "p.MiddleName AS \"MiddleName\" FROM PATIENT_DATA..tbCashPatient p WHERE %1 "
                                             "ORDER BY p.LastName, p.FirstName, p.MiddleName LIMIT 500")
                                  .arg(where),
                              params);
           }});

    // One walk-in patient's file. Address3 is the town and province of the
    // zip code.
    r.add({QStringLiteral("PATIENT_DATA.spGlobal_LoadWalkIn"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               // The CASE leaves Address3 empty when the zip code is not on file; joining the two
               // parts without it would give a lone ", ". Birth date, age, sex and civil status
               // have no COALESCE and may come back null.
               return c.query(QStringLiteral("SELECT p.HospNum, COALESCE(p.LastName, '') AS LastName, COALESCE(p.FirstName, '') AS FirstName, "
                                             "COALESCE(p.MiddleName, '') AS MiddleName, p.BirthDate, p.Age, p.Sex, p.CivilStatus AS CivilStatusId, "
                                             "COALESCE(p.HouseStreet, '') AS address1, COALESCE(p.Barangay, '') AS Address2, "
                                             "CASE WHEN z.ZipCode IS NULL THEN '' ELSE COALESCE(z.Town, '') || ', ' || COALESCE(z.Province, '') END AS Address3, "
                                             "COALESCE(p.ZipCode, '') AS ZipCode "
                                             "FROM PATIENT_DATA..tbCashPatient p LEFT JOIN BUILD_FILE..tbCoZipCode z ON z.ZipCode = p.ZipCode "
                                             "WHERE p.HospNum = ?"),
                              {a.text(0).trimmed()});
           }});

    // Rewrites a walk-in patient's file: number, last, first, middle, birth
    // date ("MM/dd/yyyy" or empty), age, sex letter, civil-status code,
    // house and street, barangay, zip code.
    r.add({QStringLiteral("PATIENT_DATA.spGlobal_UpdateWalkIn"), 11, 11, true, [](Connection& c, const ProcArgs& a) {
               const QString number = a.text(0).trimmed();
               // An empty birth date is stored as null and so clears the one on file. Every field
               // in the statement is replaced, so the caller has to send the complete file and not
               // just what changed.
               const QVariant birth = birthDateValue(a.text(4));
               const int n = c.execute(QStringLiteral("UPDATE PATIENT_DATA..tbCashPatient SET LastName = ?, FirstName = ?, MiddleName = ?, "
                                                      "BirthDate = ?, Age = ?, Sex = ?, CivilStatus = ?, HouseStreet = ?, Barangay = ?, ZipCode = ? "
                                                      "WHERE HospNum = ?"),
                                       {a.text(1).trimmed(), a.text(2).trimmed(), a.text(3).trimmed(), birth, a.text(5).trimmed(),
                                        sexLetter(a.text(6)), a.text(7).trimmed(), a.text(8).trimmed(), a.text(9).trimmed(),
                                        a.text(10).trimmed(), number});
               // The number of changed rows is the only test that the patient exists. Without it,
               // saving under an unknown number would change nothing and still look like a success
               // to the caller.
               if (n != 1)
                   throw DbError(QStringLiteral("No walk-in patient has the hospital number \"%1\".").arg(number));
               return Recordset();
           }});
}

} // namespace lab::databases
