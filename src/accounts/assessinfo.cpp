/*
 * Looks up cash patients through one stored procedure and keeps the last one found in an object
 * shared by its callers. PatientList leaves the fields alone and turns an empty result into
 * nullopt, on which PatientInformationFound resets them.
 */
#include "accounts/assessinfo.h"
#include "session/modmain.h"

namespace lab {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

std::optional<db::Recordset> clsAssessInfo::PatientList(int listOption, int form, const QString& text)
{
    db::Recordset rs = moduleConnection().call(L("RADIOLOGY..Radio_CashAssessmentInfo"), {listOption, form, text});
    if (rs.isEmpty())
        return std::nullopt;
    return rs;
}

bool clsAssessInfo::PatientInformationFound(int listOption, int form, const QString& text)
{
    const std::optional<db::Recordset> rs = PatientList(listOption, form, text);
    if (!rs) {
        // A look-up that finds nothing leaves no earlier patient behind.
        *this = clsAssessInfo();
        return false;
    }
    // Further rows are ignored, so a text that fits several patients takes the first one returned.
    const db::Row r = rs->first();
    Idnumber = r.text(L("IdNum"));
    HospNumber = r.text(L("HospNum"));
    FirstName = r.text(L("FirstName"));
    LastName = r.text(L("LastName"));
    MiddleName = r.text(L("MiddleName"));
    ZipCode = r.text(L("ZipCode"));
    Barangay = r.text(L("Barangay"));
    HouseStreet = r.text(L("HouseStreet"));
    Address = r.text(L("Address"));
    Sex = r.text(L("Sex"));
    const QDateTime birth = r.dateTime(L("BirthDate"));
    BirthDate = birth.isValid() ? birth.toString(L("MM/dd/yyyy")) : QString();
    CivilStatus = r.text(L("CivilStatusId"));
    Age = r.text(L("Age"));
    return true;
}

clsAssessInfo& AssessInfo()
{
    // Built on the first call. A reset assigns into this same object, so references held elsewhere
    // stay valid and see the emptied fields.
    static clsAssessInfo instance;
    return instance;
}

} // namespace lab
