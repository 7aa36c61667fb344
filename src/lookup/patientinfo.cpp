/*
 * Loads admission and request-line data through stored procedures and keeps the first row for the
 * getters. The two larger readers empty their fields, call the procedure, fill a local copy and
 * take it over whole at the end. The shared instances live in modMain, so a load by one window
 * changes what the others read from the same object.
 */
#include "lookup/patientinfo.h"
#include "lookup/patientrecord.h"
#include "platform/db/connection.h"
#include "session/modmain.h"

namespace lab {

namespace {
// The one way to the database here: a missing connection becomes a DbError, which callers handle
// like a failed query, instead of a null dereference.
db::Connection& conn()
{
    if (!modMain().Connection)
        throw db::DbError(QStringLiteral("The module is not connected to the databases."));
    return *modMain().Connection;
}
} // namespace

bool clsGetPatientInfo::GetPatientInfo(const QString& idNum)
{
    // Cleared before conn() is called, because conn() may throw; even without a connection no
    // earlier patient's values remain.
    f = Fields();
    const db::Recordset rs = conn().call(QStringLiteral("Lab_Get_PatientInfo"), {idNum.trimmed()});
    if (rs.isEmpty())
        return false;
    const db::Row r = rs.first();
    // Filled apart from f, so that an exception while reading a column leaves f empty and not half
    // loaded.
    Fields x;
    x.HospitalNumber = r.text(QStringLiteral("HospNum"));
    x.PatientName = r.text(QStringLiteral("PatientName"));
    x.Sex = r.text(QStringLiteral("Sex"));
    x.Age = r.text(QStringLiteral("Age"));
    x.CivilStatus = r.text(QStringLiteral("CivilStatus"));
    x.RoomID = r.text(QStringLiteral("RoomID"));
    x.RoomClass = r.text(QStringLiteral("RoomClass"));
    x.HouseStreet = r.text(QStringLiteral("HouseStreet"));
    x.Barangay = r.text(QStringLiteral("Barangay"));
    x.ZipCode = r.text(QStringLiteral("ZipCode"));
    x.Province = r.text(QStringLiteral("Province"));
    x.Physician = r.text(QStringLiteral("Physician"));
    x.StationID = r.text(QStringLiteral("StationID"));
    x.Company = r.text(QStringLiteral("Company"));
    x.PhysicianID = r.text(QStringLiteral("PhysicianID"));
    x.PackageID = r.text(QStringLiteral("PackageID"));
    x.Package = r.text(QStringLiteral("Package"));
    x.BirthDate = r.dateTime(QStringLiteral("Birthday"));
    x.AdmDate = r.dateTime(QStringLiteral("AdmDate"));
    f = x;
    return true;
}

QString clsGetPatientInfo::BirthDate() const { return lookup::generalDateText(f.BirthDate); }
QString clsGetPatientInfo::AdmDate() const { return lookup::generalDateText(f.AdmDate); }

bool clsGetPXRequestInfo::GetPatientRequestInfo(const QString& requestNum)
{
    f = Fields();
    db::Connection& c = conn();
    const db::Recordset rs = c.call(QStringLiteral("Lab_Get_PatientInformation"), {requestNum.trimmed()});
    if (rs.isEmpty())
        return false;
    const db::Row r = rs.first();
    Fields x;
    x.HospNum = r.text(QStringLiteral("HospNum"));
    x.IdNum = r.text(QStringLiteral("IdNum"));
    x.PatientName = r.text(QStringLiteral("PatientName"));
    x.Sex = r.text(QStringLiteral("Sex"));
    x.Age = r.text(QStringLiteral("Age"));
    x.CivilStatus = r.text(QStringLiteral("CivilStatus"));
    x.RoomID = r.text(QStringLiteral("RoomID"));
    // The columns are named differently in this procedure: Class and Ward supply what the
    // admission reader takes from RoomClass and StationID.
    x.RoomClass = r.text(QStringLiteral("Class"));
    x.StationID = r.text(QStringLiteral("Ward"));
    const QDateTime requested = r.dateTime(QStringLiteral("RequestDate"));
    // A line without a usable request date gets the server's present time, so after a successful
    // load the date is not simply left blank. The server is asked just in that case.
    x.RequestDate = requested.isValid() ? requested : c.serverNow();
    x.Physician = r.text(QStringLiteral("Doctor"));
    x.Stat = r.text(QStringLiteral("Rush"));
    x.CSNum = r.text(QStringLiteral("RefNum"));
    x.Transplant = r.text(QStringLiteral("Transplant"));
    x.Dialysis = r.text(QStringLiteral("Dialysis"));
    x.ORNum = r.text(QStringLiteral("ORNum"));
    x.ExamName = r.text(QStringLiteral("ExamName"));
    x.LabSection = r.text(QStringLiteral("LabSection"));
    x.Verified = r.flag(QStringLiteral("ResultVerified"));
    x.Specimen = r.text(QStringLiteral("Specimen"));
    // Kept as formatted text, unlike the admission reader, which stores the date and formats it in
    // its getter.
    x.BirthDate = lookup::dateText(r.value(QStringLiteral("BirthDate")));
    f = x;
    return true;
}

// The caller sets RequestNum first. The four results are emptied before the query, so a number
// that is not found, or a failed call, does not leave the previous request's values behind.
bool clsGetRequestInfo::Get_RequestInformation()
{
    m_requestDate = QDateTime();
    m_age.clear();
    m_civilStatus.clear();
    m_hospNum.clear();
    const db::Recordset rs = conn().call(QStringLiteral("Lab_Get_PatientInformation"), {RequestNum});
    if (rs.isEmpty())
        return false;
    const db::Row r = rs.first();
    m_hospNum = r.text(QStringLiteral("HospNum"));
    m_age = r.text(QStringLiteral("Age"));
    m_civilStatus = r.text(QStringLiteral("CivilStatus"));
    m_requestDate = r.dateTime(QStringLiteral("RequestDate"));
    return true;
}

namespace lookup {

// Creates the instance when there is none yet; it is empty until a caller loads it.
clsGetPatientInfo& sharedPatientInfo()
{
    if (!modMain().GetPatientInfo)
        modMain().GetPatientInfo = std::make_shared<clsGetPatientInfo>();
    return *modMain().GetPatientInfo;
}

clsGetPXRequestInfo& sharedPXRequestInfo()
{
    if (!modMain().GetPXRequestInfo)
        modMain().GetPXRequestInfo = std::make_shared<clsGetPXRequestInfo>();
    return *modMain().GetPXRequestInfo;
}

// Drops the module's hold on the instance, so a reference from sharedPXRequestInfo should not be
// kept across this call. The next use creates a new, empty one.
void releasePXRequestInfo() { modMain().GetPXRequestInfo.reset(); }

} // namespace lookup

} // namespace lab
