/*
 * Gathers the small database routines that the module's windows share, most of them one call or
 * query on moduleConnection(). Some also leave their result in ModMain, such as HolidayFlag and
 * CanVerifyFlag, for other code to read. They differ in how they fail: the greeting, the client
 * name, the stat surcharge and the log lines swallow errors and fall back, while the others let
 * the exception reach the caller. Set-up flags are read afresh on each call, not cached.
 */
#include "session/sharedroutines.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "session/modmain.h"
#include "platform/core/text.h"

#include <QRegularExpression>

namespace lab {

// Takes the server's clock, not the workstation's, so that a wrong local date does not matter. The
// month comes first: 7 March begins "03/07".
QString GetDateToday() { return moduleConnection().serverNow().date().toString(QStringLiteral("MM/dd/yyyy")); }
QDateTime GetServerDate() { return moduleConnection().serverNow(); }
bool IsSunday() { return moduleConnection().serverNow().date().dayOfWeek() == Qt::Sunday; }

// Sets modMain().HolidayFlag as well as returning the text. A holiday outranks a Sunday, and a
// holiday without a greeting falls back to its name. A Sunday gives a text but leaves the flag
// false; any failure gives an empty text and a false flag.
QString GetHolidayGreeting()
{
    try {
        const db::Recordset rs = moduleConnection().call(QStringLiteral("Build_File..global_HolidayTagging"));
        QString greeting;
        if (!rs.isEmpty()) {
            modMain().HolidayFlag = true;
            greeting = rs.first().text(QStringLiteral("HolidayGreeting"));
            if (greeting.isEmpty())
                greeting = QStringLiteral("Today is ") + rs.first().text(QStringLiteral("HolidayName")) + QLatin1Char('.');
        } else {
            modMain().HolidayFlag = false;
        }
        if (!modMain().HolidayFlag)
            greeting = IsSunday() ? QStringLiteral("Today is Sunday.") : QString();
        return greeting;
    } catch (...) {
        modMain().HolidayFlag = false;
        return QString();
    }
}

// The age is reckoned at the server's current time, with the birth date taken at midnight. No row
// gives "0".
QString ComputeAge(const QDate& birthDate)
{
    const QDateTime now = GetServerDate();
    const db::Recordset rs = moduleConnection().call(QStringLiteral("Laboratory.dbo.fn_LabComputeAge"),
                                         {QDateTime(birthDate, QTime(0, 0)), now});
    if (rs.isEmpty())
        return QStringLiteral("0");
    return rs.first().text(QStringLiteral("Age"));
}

void LogUserUpdate(const QString& employeeCode, const QString& remark)
{
    try {
        LogUserUpdate(moduleConnection(), employeeCode, remark);
    } catch (...) {
        // A log line that cannot be written never stops the caller's work.
    }
}

// Opens a Transaction of its own even when the caller already has one open, as saveModuleSettings
// does. The commit follows the call, so an error skips it and ends in the catch.
void LogUserUpdate(db::Connection& c, const QString& employeeCode, const QString& remark)
{
    try {
        db::Transaction sp(c);
        c.call(QStringLiteral("BUILD_FILE..spBuild_LogUserUpdate"), {employeeCode, QStringLiteral("LB"), remark});
        sp.commit();
    } catch (...) {
        // A log line that cannot be written never stops the caller's work.
    }
}

// Writes the flag both ways, so loading a user without the right clears what an earlier user left.
// If the query throws, the flag keeps its old value.
void LoadEnterExamRight(const QString& employeeCode)
{
    const db::Recordset rs = moduleConnection().query(
        QStringLiteral("SELECT 1 AS Found FROM Laboratory..tbLabPasswordMain WHERE EmployeeID = ? AND RightCode = 11"), {employeeCode});
    modMain().CanVerifyFlag = !rs.isEmpty();
}

// The answer lies in whether a row comes back; its contents are not read.
bool CheckClearance(const QString& idNum)
{
    return !moduleConnection().call(QStringLiteral("Laboratory..Lab_CheckClearance"), {idNum, modMain().UserDepartment}).isEmpty();
}

// A row alone is not enough here: its Total must be above zero.
bool CheckWithPending(const QString& idNum)
{
    const db::Recordset rs = moduleConnection().call(QStringLiteral("LABORATORY..Lab_CheckWithPending"), {idNum.trimmed(), QStringLiteral("LB")});
    return !rs.isEmpty() && rs.first().number(QStringLiteral("Total")) > 0;
}

bool VerifyChargeslip(const QString& chargeSlipNumber)
{
    return !moduleConnection().call(QStringLiteral("Verifiy_Chargeslip"), {chargeSlipNumber.trimmed()}).isEmpty();
}

QString GetMedTechName()
{
    const QString code = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    const db::Recordset rs = moduleConnection().call(QStringLiteral("Laboratory..Lab_GetMedTech"), {code});
    return rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("Medtech"));
}

QString GetClientName()
{
    try {
        const db::Recordset rs = moduleConnection().query(QStringLiteral("SELECT ClientName FROM patient_data..tbhospitalinfo LIMIT 1"));
        return rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("ClientName"));
    } catch (...) {
        return QString();
    }
}

bool IsClientSite(const QString& siteCode)
{
    return text::sameCode(modMain().ClientName.trimmed(), siteCode.trimmed());
}

bool IsWholeLaboratoryStation(const QString& station)
{
    const QString s = station.trimmed();
    return text::sameCode(s, QStringLiteral("ALL")) || text::sameCode(s, QStringLiteral("3"));
}

// Answers true when the row is missing or the read fails, unlike GetSetupFlag, which answers false
// without a row and lets errors through.
bool GetStatOnSurcharge()
{
    try {
        const db::Recordset rs = moduleConnection().query(QStringLiteral("SELECT StatOnSurcharge FROM Laboratory..tblabsetup LIMIT 1"));
        if (rs.isEmpty())
            return true;
        return rs.first().flag(QStringLiteral("StatOnSurcharge"));
    } catch (...) {
        return true;
    }
}

namespace {
// The column name becomes part of the SQL text without a check, so pass only a constant, as
// GetChargingAuth does. A null reads as "0", a missing row as an empty text.
QString firstSetupText(const QString& column)
{
    const db::Recordset rs = moduleConnection().query(
        QStringLiteral("SELECT isnull(%1, '0') AS %1 FROM Laboratory..tbLabSetUp LIMIT 1").arg(column));
    return rs.isEmpty() ? QString() : rs.first().text(column).trimmed();
}
} // namespace

// Compares exactly, without trimming, so "1 " counts as off.
bool isSetupFlagOn(const QString& value) { return value == QLatin1String("1"); }

// A column name cannot be bound to a ? mark, so it is put into the SQL text and has to pass the
// pattern first. "ChargePersonal" passes; "Charge Personal" and "1st" throw DbError before any
// query. A null or a missing row reads as off.
bool GetSetupFlag(const QString& column)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(column).hasMatch())
        throw db::DbError(QStringLiteral("\"%1\" is not a set-up switch.").arg(column));
    const db::Recordset rs = moduleConnection().query(
        QStringLiteral("SELECT isnull(%1, '0') AS %1 FROM Laboratory..tbLabSetUp LIMIT 1").arg(column));
    return !rs.isEmpty() && isSetupFlagOn(rs.first().text(column));
}

bool GetPrintChargeSlipFlag() { return GetSetupFlag(QStringLiteral("PrintChargeSlip")); }
bool GetMarkUpForERFlag() { return GetSetupFlag(QStringLiteral("MarkUpforER")); }
bool GetSendForPaymentFlag() { return GetSetupFlag(QStringLiteral("EnableSendForPAyment")); }
bool GetPrintRequestOnPostChargeFlag() { return GetSetupFlag(QStringLiteral("PrintRequestonPostCharge")); }
bool GetChargePersonalFlag() { return GetSetupFlag(QStringLiteral("ChargePersonal")); }
bool GetUseBIRcsFormat() { return GetSetupFlag(QStringLiteral("UseBIRcsFormat")); }
bool GetAllowUnrestrictedCharging() { return GetSetupFlag(QStringLiteral("AllowUnrestrictedCharging")); }
bool GetChargingAuth() { return db::variantToFlag(firstSetupText(QStringLiteral("ChargingAuth"))); }

// Only builds the call; the caller has to run it. Both layouts share their first 22 positions, so
// a reader's fee row puts the reader's code where the exam code goes, the fee where the amount
// goes, and a quantity of 1. An invalid date still fills its place with an empty QVariant, or
// every later argument would shift.
ProcedureCall SaveAssessmentEntry(const AssessmentEntryValues& v)
{
    const QDateTime date = db::variantToDateTime(v.date);
    if (v.readerFeeRow)
        return {QStringLiteral("Laboratory..LAB_AssessmentEntry"),
                {v.lastName, v.readerCode.trimmed(), QVariant::fromValue(v.readerFee), v.employeeCode,
                 date.isValid() ? QVariant(date) : QVariant(), v.position, 1, v.doctorCode.trimmed(), QString(QLatin1String("")),
                 QString(QLatin1String("")), QString(QLatin1String("")), v.stat, v.transplant, v.dialysis, v.hospNum.trimmed(),
                 v.assessNum, v.idNum.trimmed(), v.revenueId, v.doctorName, v.readerCode.trimmed(), QString(QLatin1String("")),
                 v.serviceFlag}};
    // An exam row has 24 arguments, with barcode and remarks last. A package code makes a 25th, so
    // it must be appended after them.
    ProcedureCall call{QStringLiteral("Laboratory..LAB_AssessmentEntry"),
            {v.lastName, db::variantToText(v.examCode).trimmed(), QVariant::fromValue(v.amount), v.employeeCode,
             date.isValid() ? QVariant(date) : QVariant(), v.position, v.quantity, v.doctorCode.trimmed(),
             QString(QLatin1String("")), QString(QLatin1String("")), v.specimenCode, v.stat, v.transplant, v.dialysis,
             v.hospNum.trimmed(), v.assessNum, v.idNum.trimmed(), QStringLiteral("LB"), v.doctorName, v.readerCode.trimmed(),
             QVariant::fromValue(v.readerFee), v.serviceFlag, v.barcode, v.remarks}};
    // Items of a package deal name it in a value of their own.
    if (!v.packageCode.trimmed().isEmpty())
        call.args << v.packageCode.trimmed();
    return call;
}

// Entry k names the value, counted from 1, that becomes argument k: value 17 goes first, value 1
// second and value 15 only 29th. Each number from 1 to 33 must occur exactly once, or a value is
// lost or sent twice.
const QList<int>& stockCardArgumentOrder()
{
    static const QList<int> order = {17, 1, 2, 3, 4, 16, 5, 6, 7, 8, 9, 10, 18, 19, 11, 12, 13,
                                     14, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 15, 30, 31, 32, 33};
    return order;
}

void AddStockCard(const QVariantList& values) { AddStockCard(moduleConnection(), values); }

void AddStockCard(db::Connection& c, const QVariantList& values)
{
    // The count is checked first because the order list reaches up to value 33, and at() needs an
    // index within the list. Positions count from 1, so 17 reads at(16).
    if (values.size() != 33)
        throw db::DbError(QStringLiteral("A stock-card line takes 33 values, not %1.").arg(values.size()));
    QVariantList args;
    for (int position : stockCardArgumentOrder())
        args << values.at(position - 1);
    c.call(QStringLiteral("Inventory.dbo.Drug_AddStockCard"), args);
}

} // namespace lab
