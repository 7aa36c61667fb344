/*
 * Looks up admissions and patient master rows in the hospital databases and turns them into
 * AdmissionRecord and PatientRecord values. ValidateAdmission tries the typed text as an admission
 * number through openadmission, then as a name among patients not yet discharged, and lets the
 * user choose when several match. Each lookup clears its result member, Admission or
 * PatientMaster, before it queries, so a false return leaves a blank record rather than the
 * previous patient. The queries go through conn(), which opens a connection on first use if
 * InitConnection gave none.
 */
#include "suite/patientsearch.h"
#include "platform/core/doctorname.h"
#include "suite/picklist.h"
#include "platform/db/likepattern.h"

namespace lab::suite {

namespace {

const char* const kCivilStatus[] = {"Child", "Single", "Married", "Widow", "Separated", "Divorced"};

// Maps a stored one-digit code to its label: "2" gives {"2", "Married"}. A blank value is read as
// "1", Single. Anything without an entry, such as "7" or "12", comes back as both code and label,
// so an unknown code still shows.
CivilStatusRecord civilStatus(const QString& stored)
{
    const QString code = stored.trimmed().isEmpty() ? QStringLiteral("1") : stored.trimmed();
    // Only a single character can become an index. A letter gives a number outside 0 to 5, and the
    // range test on the next line keeps it from reading past the table.
    const int i = code.size() == 1 ? code.at(0).unicode() - '0' : -1;
    return {code, i >= 0 && i <= 5 ? QString::fromLatin1(kCivilStatus[i]) : code};
}

PatientRecord patientFrom(const db::Row& r)
{
    PatientRecord p;
    p.HospitalNumber = r.text(QStringLiteral("HospNum"));
    p.LastName = r.text(QStringLiteral("LastName"));
    p.FirstName = r.text(QStringLiteral("FirstName"));
    p.MiddleName = r.text(QStringLiteral("MiddleName"));
    p.Sex = r.text(QStringLiteral("Sex"));
    p.BirthDate = r.dateTime(QStringLiteral("BirthDate"));
    p.CivilStatus = civilStatus(r.text(QStringLiteral("CivilStatus")));
    p.BloodType = r.text(QStringLiteral("BloodType"));
    return p;
}

// The inner join drops an admission whose patient has no master row, while the left joins keep one
// without a room, account or doctor. The text ends in a space because callers append their WHERE
// clause directly.
const QString kAdmissionSelect = QStringLiteral(
    "SELECT a.IdNum, a.HospNum, a.AdmDate, a.DcrDate, a.BillingDate, a.OkeyLab, a.RoomID, rm.RoomDescription, rm.RoomClassID, "
    "rm.StationID, a.AccountNum, acc.Company, a.DoctorID, d.LastName AS DocLastName, d.FirstName AS DocFirstName, "
    "d.MiddleName AS DocMiddleName, m.LastName, m.FirstName, m.MiddleName, m.Sex, m.BirthDate, m.CivilStatus, m.BloodType "
    "FROM PATIENT_DATA..tbPatient a JOIN PATIENT_DATA..tbMaster m ON m.HospNum = a.HospNum "
    "LEFT JOIN BUILD_FILE..tbCoRoom rm ON rm.RoomID = a.RoomID "
    "LEFT JOIN PATIENT_DATA..tbAccount acc ON acc.AccountNum = a.AccountNum "
    "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = a.DoctorID ");

AdmissionRecord admissionFrom(const db::Row& r)
{
    AdmissionRecord a;
    a.Idnumber = r.text(QStringLiteral("IdNum"));
    a.HospitalNumber = r.text(QStringLiteral("HospNum"));
    a.AdmissionDate = r.dateTime(QStringLiteral("AdmDate"));
    a.DischargeDate = r.dateTime(QStringLiteral("DcrDate"));
    a.BillingDate = r.dateTime(QStringLiteral("BillingDate"));
    a.OkeyLab = r.flag(QStringLiteral("OkeyLab"));
    a.Room = {r.text(QStringLiteral("RoomID")), r.text(QStringLiteral("RoomDescription")), r.text(QStringLiteral("RoomClassID")),
              r.text(QStringLiteral("StationID"))};
    a.Account = {r.text(QStringLiteral("AccountNum")), r.text(QStringLiteral("Company"))};
    a.Patient = patientFrom(r);
    // An admission with no doctor's last name keeps its DoctorID but gets an empty name.
    const QString docLast = r.text(QStringLiteral("DocLastName"));
    a.AttendingDoctor1 = {r.text(QStringLiteral("DoctorID")),
                          docLast.isEmpty() ? QString() : text::doctorName(r.text(QStringLiteral("DocFirstName")), docLast)};
    return a;
}


} // namespace

db::Connection& clsPatientSearch::conn()
{
    if (!m_connection)
        m_connection = db::Connection::open(db::ConnectionSettings::configured());
    return *m_connection;
}

// A null connection is stored and answered with false, yet later lookups still work: conn() finds
// m_connection empty and opens the configured one.
bool clsPatientSearch::InitConnection(const db::ConnectionPtr& connection, const QString& serverName)
{
    m_connection = connection;
    m_serverName = serverName;
    return connection != nullptr;
}

bool clsPatientSearch::openadmission(const QString& idNum)
{
    Admission = AdmissionRecord();
    const db::Recordset rs = conn().query(kAdmissionSelect + QStringLiteral("WHERE a.IdNum = ?"), {idNum.trimmed()});
    if (rs.isEmpty())
        return false;
    Admission = admissionFrom(rs.first());
    return true;
}

bool clsPatientSearch::ValidateAdmission(const QString& searchText)
{
    const QString typed = searchText.trimmed();
    // A number match wins over a name and also finds discharged patients, since openadmission sets
    // no condition on DcrDate. Blank text skips this step and goes on to list every admitted
    // patient.
    if (!typed.isEmpty() && openadmission(typed))
        return true;
    Admission = AdmissionRecord();
    // By name: the patients still admitted, last name first ("CRUZ, JUAN").
    const QStringList parts = typed.split(QLatin1Char(','));
    static const char* const columns[] = {"m.LastName", "m.FirstName", "m.MiddleName"};
    QStringList where{QStringLiteral("a.DcrDate IS NULL")};
    QVariantList params;
    // Parts stand by position for last, first and middle name; a fourth part is ignored. An empty
    // part adds no condition but keeps its place, so ", JUAN" filters on the first name alone.
    for (int i = 0; i < parts.size() && i < 3; ++i) {
        if (parts.at(i).trimmed().isEmpty())
            continue;
        where << db::nameFolded(QLatin1String(columns[i])) + QStringLiteral(" LIKE ? ESCAPE '!'");
        params << db::nameStartsWith(parts.at(i));
    }
    const db::Recordset rs = conn().query(kAdmissionSelect + QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND ")) +
                                              QStringLiteral(" ORDER BY m.LastName, m.FirstName, a.AdmDate DESC"),
                                          params);
    if (rs.isEmpty())
        return false;
    // A single match is taken without asking. With more, choose() gives an index into this same
    // recordset, or a negative number when nothing was picked, and Admission then stays blank.
    int row = 0;
    if (rs.rowCount() > 1) {
        row = frmPickList::choose(QStringLiteral("Admitted Patients"), rs,
                                  {QStringLiteral("IdNum"), QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("MiddleName"),
                                   QStringLiteral("RoomID")},
                                  {QStringLiteral("Adm #"), QStringLiteral("Last Name"), QStringLiteral("First Name"),
                                   QStringLiteral("Middle Name"), QStringLiteral("Room")});
        if (row < 0)
            return false;
    }
    Admission = admissionFrom(rs.row(row));
    return true;
}

bool clsPatientSearch::LoadPatient(const QString& hospNum)
{
    PatientMaster = PatientRecord();
    // These are the column names patientFrom reads, so it converts master rows and admission rows
    // alike.
    const db::Recordset rs = conn().query(QStringLiteral("SELECT HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, CivilStatus, BloodType "
                                                         "FROM PATIENT_DATA..tbMaster WHERE HospNum = ?"),
                                          {hospNum.trimmed()});
    if (rs.isEmpty())
        return false;
    PatientMaster = patientFrom(rs.first());
    return true;
}

} // namespace lab::suite
