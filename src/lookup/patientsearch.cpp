/*
 * Finds one patient record for a typed text and keeps its fields for the caller to read. Each
 * search empties its members, calls a stored procedure and takes a single row as the match; with
 * none or several it can ask a picker for a key and call the procedure again. The out-patient
 * search turns a database failure into a warning, while the walk-in and regular searches share one
 * routine that lets it reach the caller. The lookup functions at the end split statement templates
 * and hold the shared search and the picker slots.
 */
#include "lookup/patientsearch.h"
#include "lookup/patientrecord.h"
#include "platform/db/connection.h"
#include "session/modmain.h"

#include <QRegularExpression>

namespace lab {

namespace {

// Throws rather than handing out a null connection; the searches call it inside their try blocks,
// so an unconnected module is handled like a failed query.
db::Connection& conn()
{
    if (!modMain().Connection)
        throw db::DbError(QStringLiteral("The module is not connected to the databases."));
    return *modMain().Connection;
}

} // namespace


clsOutpatientSearch::Fields clsOutpatientSearch::fromRow(const db::Row& r)
{
    Fields x;
    x.Idnumber = r.text(QStringLiteral("IdNum"));
    x.HospitalNumber = r.text(QStringLiteral("HospNum"));
    x.LastName = r.text(QStringLiteral("LastName"));
    x.FirstName = r.text(QStringLiteral("FirstName"));
    x.MiddleName = r.text(QStringLiteral("MiddleName"));
    x.AccountNum = r.text(QStringLiteral("AccountNum"));
    x.Company = r.text(QStringLiteral("Company"));
    x.AdmDate = lookup::dateText(r.value(QStringLiteral("AdmDate")));
    x.AdmTime = lookup::timeText(r.value(QStringLiteral("AdmDate")));
    x.DcrDate = lookup::dateText(r.value(QStringLiteral("DcrDate")));
    x.DcrTime = lookup::timeText(r.value(QStringLiteral("DcrDate")));
    x.BillingDate = lookup::dateText(r.value(QStringLiteral("BillingDate")));
    // Kept as a code here, "1" when blank, whereas PatientSearchFields::fromRow turns the same
    // column into its text.
    x.CivilStatus = lookup::CivilStatusCode(r.text(QStringLiteral("CivilStatus")));
    x.Sex = r.text(QStringLiteral("Sex"));
    x.BirthDate = lookup::dateText(r.value(QStringLiteral("BirthDate")));
    x.Age = r.text(QStringLiteral("Age"));
    x.HouseStreet = r.text(QStringLiteral("HouseStreet"));
    x.Barangay = r.text(QStringLiteral("Barangay"));
    x.Town = r.text(QStringLiteral("Town"));
    x.Province = r.text(QStringLiteral("Province"));
    x.PatientType = r.text(QStringLiteral("PatientType"));
    return x;
}

bool clsOutpatientSearch::ValidatePatient(const QString& searchText)
{
    // Emptied first so that the early returns below leave no earlier patient behind.
    f = Fields();
    try {
        db::Connection& c = conn();
        const bool cashLink = modMain().CashLinkMode;
        const QString current = cashLink ? QStringLiteral("1") : QStringLiteral("0");
        db::Recordset rs = c.call(QStringLiteral("spGlobal_RegisteredOPD"), {current, QStringLiteral("1"), searchText});
        if (rs.rowCount() == 1) {
            if (!cashLink) {
                // A row must come back with CancelBilled equal to "Y"; no row or another value
                // ends the search without a warning or a picker.
                const db::Recordset check = c.call(QStringLiteral("LABORATORY.DBO.fn_LabCanPost"), {searchText.trimmed()});
                if (check.isEmpty() || check.first().text(QStringLiteral("CancelBilled")).trimmed() != QLatin1String("Y"))
                    return false;
            }
        } else {
            // Reached with no row as well as with several. The slot is tested first because
            // calling an empty std::function throws; an unset one yields a default Pick, whose
            // Valid is false.
            const lookup::Pick pick = lookup::pickers().registeredOutpatients ? lookup::pickers().registeredOutpatients(searchText)
                                                                              : lookup::Pick();
            if (!pick.Valid)
                return false;
            // The picker returns just a key, so the full row is read again; it may be gone by
            // then, hence the empty check.
            rs = c.call(QStringLiteral("spGlobal_RegisteredOPD"), {current, QStringLiteral("1"), pick.ResultCode});
            if (rs.isEmpty())
                return false;
        }
        f = fromRow(rs.first());
        return true;
    } catch (const db::DbError& e) {
        f = Fields();
        if (lookup::pickers().warn)
            lookup::pickers().warn(e.description());
        return false;
    }
}

PatientSearchFields::Fields PatientSearchFields::fromRow(const db::Row& r)
{
    Fields x;
    x.HospitalNumber = r.text(QStringLiteral("HospNum"));
    x.LastName = r.text(QStringLiteral("LastName"));
    x.FirstName = r.text(QStringLiteral("FirstName"));
    x.MiddleName = r.text(QStringLiteral("MiddleName"));
    x.CivilStatus = lookup::CivilStatusText(r.text(QStringLiteral("CivilStatus")));
    x.Sex = r.text(QStringLiteral("Sex"));
    x.BirthDate = lookup::dateText(r.value(QStringLiteral("BirthDate")));
    x.Age = r.text(QStringLiteral("Age"));
    x.HouseStreet = r.text(QStringLiteral("HouseStreet"));
    x.Barangay = r.text(QStringLiteral("Barangay"));
    x.Town = r.text(QStringLiteral("Town"));
    x.Province = r.text(QStringLiteral("Province"));
    return x;
}

// With viewList false, no match and several matches both answer false without a window. The caller
// builds the picker request, so one method serves both kinds of patient, and regular decides the
// form of Idnumber.
bool PatientSearchFields::search(const QString& routine, const QString& type, const QString& searchText, bool viewList,
                                 const lookup::PatientListRequest& picker, bool regular)
{
    f = Fields();
    try {
        db::Connection& c = conn();
        db::Recordset rs = c.call(routine, {QString(), type, searchText});
        if (rs.rowCount() != 1) {
            if (!viewList)
                return false;
            const lookup::Pick pick = lookup::pickers().patientList ? lookup::pickers().patientList(picker) : lookup::Pick();
            if (!pick.Valid)
                return false;
            // The picked key is a hospital number whatever the caller's
            // search type was, so the re-query always looks the number up.
            rs = c.call(routine, {QStringLiteral("0"), QStringLiteral("1"), pick.ResultCode});
            if (rs.isEmpty())
                return false;
        }
        Fields x = fromRow(rs.first());
        // Hospital number 12345 becomes "T12345C" for a regular patient, the form
        // lookup::PatientCategory reads as "REGULAR-PATIENT CASH BASIS"; a walk-in keeps 12345.
        x.Idnumber = regular ? QStringLiteral("T") + x.HospitalNumber + QStringLiteral("C") : x.HospitalNumber;
        f = x;
        return true;
    } catch (...) {
        f = Fields();
        throw;
    }
}

const QString clsCashPatientSearch::kTemplate = QStringLiteral("Lab_SearchCashPatients '#1','#2','#3'");
const QString clsRegularPatientSearch::kTemplate = QStringLiteral("Laboratory..spGlobal_RegularPatients '#1','#2','#3'");

bool clsCashPatientSearch::ValidatePatient(const QString& searchText, bool viewList)
{
    lookup::PatientListRequest picker;
    picker.ListCaption = QStringLiteral("Walk In Patients");
    picker.PatientRecord = searchText;
    picker.PatientQuery = kTemplate;
    return search(QStringLiteral("Lab_SearchCashPatients"), QStringLiteral("1"), searchText, viewList, picker, false);
}

bool clsRegularPatientSearch::ValidatePatient(const QString& searchType, const QString& searchText, bool viewList)
{
    lookup::PatientListRequest picker;
    picker.ListCaption = QStringLiteral("Regular Patients");
    picker.PatientRecord = searchText;
    picker.PatientQuery = kTemplate;
    picker.hideAddWalkIn = true;
    return search(QStringLiteral("Laboratory..spGlobal_RegularPatients"), searchType, searchText, viewList, picker, true);
}

namespace lookup {

// With the walk-in template, the values "0", "1" and "CRUZ" give the routine
// Lab_SearchCashPatients and those three arguments. Quotes are matched in the template before a
// value goes in, so an apostrophe in the search text does not end an argument early.
ListCall spPatientList(const QString& patientQuery, const QString& current, const QString& type, const QString& criteria)
{
    ListCall call;
    const QString q = patientQuery.trimmed();
    const int space = q.indexOf(QLatin1Char(' '));
    call.routine = space < 0 ? q : q.left(space);
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    auto it = quoted.globalMatch(space < 0 ? QString() : q.mid(space));
    while (it.hasNext()) {
        QString arg = it.next().captured(1);
        // Replaced in this order, as the template's placeholders always were.
        arg.replace(QLatin1String("#1"), current);
        arg.replace(QLatin1String("#2"), type);
        // The typed text goes in last, so a "#1" or "#2" inside it stays as typed.
        arg.replace(QLatin1String("#3"), criteria);
        call.args << arg;
    }
    return call;
}

// Later callers get the same object with the last search's members still in it.
// releaseOutpatientSearch() drops the module's hold on it, so fetch the reference again
// afterwards; the next call then starts with an empty search.
clsOutpatientSearch& sharedOutpatientSearch()
{
    if (!modMain().OutpatientSearch)
        modMain().OutpatientSearch = std::make_shared<clsOutpatientSearch>();
    return *modMain().OutpatientSearch;
}

void releaseOutpatientSearch() { modMain().OutpatientSearch.reset(); }

Pickers& pickers()
{
    // A local static is built at the first call, so the slots can be filled whatever the order of
    // static initialisation.
    static Pickers p;
    return p;
}

} // namespace lookup

} // namespace lab
