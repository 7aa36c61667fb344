// Procedures of the session services.
#include "databases/databases.h"
#include "platform/db/procedures.h"

#include <QSysInfo>

namespace lab::databases {

using namespace lab::db;

namespace {

// The age the patient windows show: whole years from one year on ("34"),
// else whole months ("5 MOS"), else days ("12 DAYS").
QString ageText(const QDate& birth, const QDate& on)
{
    if (!birth.isValid() || !on.isValid() || birth > on)
        return QStringLiteral("0");
    int years = on.year() - birth.year();
    if (on.month() < birth.month() || (on.month() == birth.month() && on.day() < birth.day()))
        --years;
    if (years >= 1)
        return QString::number(years);
    int months = (on.year() - birth.year()) * 12 + on.month() - birth.month();
    if (on.day() < birth.day())
        --months;
    if (months >= 1)
        return QStringLiteral("%1 MOS").arg(months);
    return QStringLiteral("%1 DAYS").arg(birth.daysTo(on));
}

} // namespace

void registerSessionProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // One line of the user-action log: employee code, department code, remark.
    r.add({QStringLiteral("BUILD_FILE.spBuild_LogUserUpdate"), 3, 3, true, [](Connection& c, const ProcArgs& a) {
               c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks, HostName) "
                                        "VALUES (?, ?, getdate(), ?, ?)"),
                         {a.text(0), a.text(1), a.text(2), QSysInfo::machineHostName()});
               return Recordset();
           }});

    // Today's holiday, if any: HolidayGreeting, HolidayName.
    r.add({QStringLiteral("BUILD_FILE.global_HolidayTagging"), 0, 0, false, [](Connection& c, const ProcArgs&) {
               const QDate today = c.serverNow().date();
               return c.query(QStringLiteral("SELECT HolidayGreeting, HolidayName FROM BUILD_FILE..tbHoliday "
                                             "WHERE (HolidayDate >= ? AND HolidayDate < ?) OR (Recurring = 1 AND MonthDay = ?) "
                                             "ORDER BY HolidayID"),
                              {QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0)),
                               today.toString(QStringLiteral("MM/dd"))});
           }});

    // Age of a patient born on argument 1 at the date of argument 2.
    r.add({QStringLiteral("LABORATORY.fn_LabComputeAge"), 2, 2, false, [](Connection&, const ProcArgs& a) {
               Recordset rs({QStringLiteral("Age")});
               rs.appendRow({ageText(a.dateTime(0).date(), a.dateTime(1).date())});
               return rs;
           }});

    // The laboratory sections a station's users may work in: code, name.
    r.add({QStringLiteral("LABORATORY.Lab_GetUserRights"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT s.LabSectionID, s.LabSection FROM BUILD_FILE..tbCoLabSection s "
                                             "JOIN LABORATORY..tbLabStationSection x ON x.LabSectionID = s.LabSectionID "
                                             "WHERE x.StationCode = ? AND COALESCE(s.Active, '1') <> '0' ORDER BY s.LabSectionID"),
                              {a.text(0)});
           }});
}

} // namespace lab::databases
