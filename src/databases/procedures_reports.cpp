// Procedures and functions the report callers need: the employee name of the
// print-outs, the one request source the working lists read, the one source
// of the result logbooks, and the check and lines of a cost-center slip.
#include "databases/databases.h"
#include "databases/readerfee.h"
#include "databases/resultflag.h"
#include "databases/reportsources.h"
#include "databases/requestrules.h"
#include "databases/resultformats.h"
#include "platform/core/money.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <numeric>

namespace lab::databases {

using namespace lab::db;

namespace {

// The columns every selection of the request source answers, in this order.
const QStringList& sourceColumns()
{
    static const QStringList cols{
        QStringLiteral("Source"),         // "M" a charged (master) line, "S" a station line
        QStringLiteral("RequestNum"),     // the master line's number; empty for a station line
        QStringLiteral("RefNum"),         // the charge slip
        QStringLiteral("IdNum"),
        QStringLiteral("HospNum"),
        QStringLiteral("PatientName"),
        QStringLiteral("PatientGroup"),   // IN, ER, OUT or CASH
        QStringLiteral("RoomID"),
        QStringLiteral("Department"),     // the requesting station, else the patient's group
        QStringLiteral("ItemID"),
        QStringLiteral("Exam"),
        QStringLiteral("SectionID"),
        QStringLiteral("Section"),
        QStringLiteral("ProfileID"),
        QStringLiteral("Profile"),
        QStringLiteral("Specimen"),
        QStringLiteral("Stat"),           // "Y" or "N"
        QStringLiteral("Quantity"),
        QStringLiteral("Amount"),
        QStringLiteral("Status"),         // the stored status code
        QStringLiteral("StatusText"),     // PENDING, PROCESSED, WITH RESULT, VERIFIED, CANCELLED, REFUNDED
        QStringLiteral("StationRequestNum"),
        QStringLiteral("StationID"),
        QStringLiteral("RequestingNurse"),
        QStringLiteral("RequestDate"),    // when the station asked, else when charged
        QStringLiteral("ChargeDate"),
        QStringLiteral("ChargedBy"),
        QStringLiteral("ProcessedDate"),
        QStringLiteral("ProcessedBy"),
        QStringLiteral("ProcessedByName"), // who processed it by name, else the code
        QStringLiteral("ResultDate"),
        QStringLiteral("ResultBy"),
        QStringLiteral("VerifiedDate"),
        QStringLiteral("VerifiedBy"),
        QStringLiteral("HoursWaiting"),   // whole hours from the charge (or request) to now, pending lines only
    };
    return cols;
}

// What a list prints for a charged line. A cancelled or refunded line reads
// as such whatever its result store holds; it is never pending.
QString masterStatusText(const QString& status, bool resulted, bool verified)
{
    const QString s = status.trimmed().toUpper();
    if (s == QLatin1String("R"))
        return QStringLiteral("CANCELLED");
    if (s == QLatin1String("C"))
        return QStringLiteral("REFUNDED");
    if (verified || s == QLatin1String("V"))
        return QStringLiteral("VERIFIED");
    if (resulted || s == QLatin1String("W"))
        return QStringLiteral("WITH RESULT");
    return QStringLiteral("PENDING");
}

QString stationStatusText(const QString& status)
{
    const QString s = status.trimmed().toUpper();
    if (s == QLatin1String("R"))
        return QStringLiteral("CANCELLED");
    if (s.isEmpty())
        return QStringLiteral("PENDING");
    return QStringLiteral("PROCESSED");
}

QVariant quantityValue(const QVariant& raw)
{
    const QString t = variantToText(raw).trimmed();
    if (t.isEmpty())
        return QVariant();
    return quantityOf(Money::fromText(t));
}

QVariant dateValue(const Row& r, const char* field)
{
    const QDateTime d = r.dateTime(QLatin1String(field));
    return d.isValid() ? QVariant(d) : QVariant();
}


const QString kPatientName = reportPatientNameSql(QStringLiteral("%1"));

// A person of a line by name: the employee's name on file (read with the
// line as <code column>Name), else the code as stored.
QString personOf(const Row& r, const char* codeColumn)
{
    const QString name = r.text(QLatin1String(codeColumn) + QLatin1String("Name")).trimmed();
    return name.isEmpty() ? r.text(QLatin1String(codeColumn)).trimmed() : name;
}

// Charged lines, each with its station line, result and patient.
Recordset masterRows(Connection& c, const QString& where, const QVariantList& params)
{
    return c.query(QStringLiteral("SELECT m.RequestNum, m.RefNum, m.IdNum, m.HospNum, ")
                       + kPatientName.arg(QStringLiteral("''"))
                       + QStringLiteral(", m.RoomID, m.ORNum, op.ER, rm.StationID AS RoomStation, m.ItemID, e.LabExam, e.SectionID, "
                                        "sec.LabSection, m.ProfileID, pe.LabExam AS ProfileName, sp.Specimen, m.Stat, m.Quantity, m.Amount, "
                                        "m.RequestStatus, m.NurseRequestNum, n.StationID, n.RequestingNurse, n.RequestDate AS StationRequestDate, "
                                        "m.RequestDate, m.UserID, n.ProcessedDate, n.ProcessedBy, g.ResultDate, g.EnteredBy, g.VerifiedDate, "
                                        "g.VerifiedBy, e.FormType, e.ValueType, sec.PathologistName, te.EmployeeName AS EnteredByName, "
                                        "ve.EmployeeName AS VerifiedByName, pb.EmployeeName AS ProcessedByName, ph.PHICDescription AS Membership, e.ReportGroup, e.DivisionCode "
                                        "FROM LABORATORY..tbLabMaster m "
                                        "LEFT JOIN STATION..tbNurseCommunicationFile n ON n.RequestNum = m.NurseRequestNum AND m.NurseRequestNum <> '' "
                                        "LEFT JOIN LABORATORY..tbLabLogBook g ON g.RequestNum = m.RequestNum "
                                        "LEFT JOIN PASSWORD..tbEmployee te ON te.EmployeeCode = g.EnteredBy "
                                        "LEFT JOIN PASSWORD..tbEmployee ve ON ve.EmployeeCode = g.VerifiedBy "
                                        "LEFT JOIN PASSWORD..tbEmployee pb ON pb.EmployeeCode = n.ProcessedBy "
                                        "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = m.ItemID "
                                        "LEFT JOIN BUILD_FILE..tbCoLabSection sec ON sec.LabSectionID = e.SectionID "
                                        "LEFT JOIN BUILD_FILE..tbCoLabExam pe ON pe.LabExamID = m.ProfileID AND m.ProfileID <> '' "
                                        "LEFT JOIN BUILD_FILE..tbCoLabSpecimen sp ON sp.SpecimenID = m.SpecimenID "
                                        "LEFT JOIN BUILD_FILE..tbCoRoom rm ON rm.RoomID = m.RoomID "
                                        "LEFT JOIN PATIENT_DATA..tbOutPatient op ON op.IdNum = m.IdNum "
                                        "LEFT JOIN PATIENT_DATA..tbMaster pm ON pm.HospNum = m.HospNum "
                                        "LEFT JOIN PATIENT_DATA..tbCashPatient cp ON cp.HospNum = m.HospNum "
                                        "LEFT JOIN RADIOLOGY..tbRadioPHMembership ph ON ph.IdNum = m.IdNum "
                                        "WHERE 1 = 1")
                       + where,
                   params);
}

// Station lines (cancellation notices left out), each with the first result
// and verification of the lines charged from it.
Recordset stationRows(Connection& c, const QString& where, const QVariantList& params)
{
    return c.query(QStringLiteral("SELECT n.RequestNum, n.ReferenceNum, n.IdNum, n.HospNum, ")
                       + kPatientName.arg(QStringLiteral("COALESCE(n.LastName, '') || ', ' || COALESCE(n.FirstName, '')"))
                       + QStringLiteral(", n.RoomID, op.ER, n.ItemID, COALESCE(e.LabExam, n.Description) AS LabExam, "
                                        "COALESCE(e.SectionID, n.SectionID) AS SectionID, sec.LabSection, "
                                        "COALESCE(sp.Specimen, n.Specimen) AS Specimen, n.Stat, n.Quantity, n.Amount, n.RecordStatus, n.StationID, "
                                        "n.RequestingNurse, n.RequestDate, n.ProcessedDate, n.ProcessedBy, pb.EmployeeName AS ProcessedByName, "
                                        "(SELECT MIN(g.ResultDate) FROM LABORATORY..tbLabMaster mm JOIN LABORATORY..tbLabLogBook g "
                                        "ON g.RequestNum = mm.RequestNum WHERE mm.NurseRequestNum = n.RequestNum) AS ResultDate, "
                                        "(SELECT MAX(g.VerifiedDate) FROM LABORATORY..tbLabMaster mm JOIN LABORATORY..tbLabLogBook g "
                                        "ON g.RequestNum = mm.RequestNum WHERE mm.NurseRequestNum = n.RequestNum) AS VerifiedDate "
                                        "FROM STATION..tbNurseCommunicationFile n "
                                        "LEFT JOIN PASSWORD..tbEmployee pb ON pb.EmployeeCode = n.ProcessedBy "
                                        "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = n.ItemID "
                                        "LEFT JOIN BUILD_FILE..tbCoLabSection sec ON sec.LabSectionID = COALESCE(e.SectionID, n.SectionID) "
                                        "LEFT JOIN BUILD_FILE..tbCoLabSpecimen sp ON sp.SpecimenID = n.SpecimenID "
                                        "LEFT JOIN PATIENT_DATA..tbOutPatient op ON op.IdNum = n.IdNum "
                                        "LEFT JOIN PATIENT_DATA..tbMaster pm ON pm.HospNum = n.HospNum "
                                        "LEFT JOIN PATIENT_DATA..tbCashPatient cp ON cp.HospNum = n.HospNum "
                                        "WHERE COALESCE(n.RevenueID, 'LB') = 'LB' AND COALESCE(n.ItemID, '') <> ?")
                       + where,
                   QVariantList{cancellationNoticeCode()} + params);
}

int hoursBetween(const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return 0;
    return int(from.secsTo(to) / 3600);
}

QString groupDepartment(const QString& group)
{
    if (group == QLatin1String("ER"))
        return QStringLiteral("EMERGENCY ROOM");
    if (group == QLatin1String("CASH"))
        return QStringLiteral("CASH");
    if (group == QLatin1String("OUT"))
        return QStringLiteral("OUT-PATIENT");
    return QStringLiteral("IN-PATIENT");
}

QVariantList masterLine(const Row& r, const QDateTime& now)
{
    const QString group = patientGroup(r.text(QStringLiteral("IdNum")), r.text(QStringLiteral("ORNum")), r.flag(QStringLiteral("ER")));
    const bool resulted = !r.isNull(QStringLiteral("ResultDate"));
    const bool verified = !r.text(QStringLiteral("VerifiedBy")).trimmed().isEmpty();
    const QString statusText = masterStatusText(r.text(QStringLiteral("RequestStatus")), resulted, verified);
    QString department = r.text(QStringLiteral("StationID")).trimmed();
    if (department.isEmpty() && group == QLatin1String("IN"))
        department = r.text(QStringLiteral("RoomStation")).trimmed();
    if (department.isEmpty())
        department = groupDepartment(group);
    const QVariant stationDate = dateValue(r, "StationRequestDate");
    const QVariant chargeDate = dateValue(r, "RequestDate");
    const QString exam = r.text(QStringLiteral("LabExam"));
    const QString profile = r.text(QStringLiteral("ProfileID")).trimmed();
    return {QStringLiteral("M"),
            r.text(QStringLiteral("RequestNum")),
            r.text(QStringLiteral("RefNum")),
            r.text(QStringLiteral("IdNum")),
            r.text(QStringLiteral("HospNum")),
            r.text(QStringLiteral("PatientName")),
            group,
            r.text(QStringLiteral("RoomID")),
            department,
            r.text(QStringLiteral("ItemID")),
            exam.isEmpty() ? r.text(QStringLiteral("ItemID")) : exam,
            r.text(QStringLiteral("SectionID")),
            r.text(QStringLiteral("LabSection")),
            profile,
            profile.isEmpty() ? QString() : (r.text(QStringLiteral("ProfileName")).isEmpty() ? profile : r.text(QStringLiteral("ProfileName"))),
            r.text(QStringLiteral("Specimen")),
            r.text(QStringLiteral("Stat")).trimmed().toUpper() == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N"),
            quantityValue(r.value(QStringLiteral("Quantity"))),
            QVariant::fromValue(r.money(QStringLiteral("Amount"))),
            r.text(QStringLiteral("RequestStatus")),
            statusText,
            r.text(QStringLiteral("NurseRequestNum")),
            r.text(QStringLiteral("StationID")),
            r.text(QStringLiteral("RequestingNurse")),
            stationDate.isValid() ? stationDate : chargeDate,
            chargeDate,
            r.text(QStringLiteral("UserID")),
            dateValue(r, "ProcessedDate"),
            r.text(QStringLiteral("ProcessedBy")),
            personOf(r, "ProcessedBy"),
            dateValue(r, "ResultDate"),
            r.text(QStringLiteral("EnteredBy")),
            dateValue(r, "VerifiedDate"),
            r.text(QStringLiteral("VerifiedBy")),
            statusText == QLatin1String("PENDING") ? QVariant(hoursBetween(r.dateTime(QStringLiteral("RequestDate")), now)) : QVariant()};
}

QVariantList stationLine(const Row& r, const QDateTime& now)
{
    const QString group = patientGroup(r.text(QStringLiteral("IdNum")), QString(),
                                       r.flag(QStringLiteral("ER")) || r.text(QStringLiteral("RoomID")).trimmed() == QLatin1String("ER"));
    const QString statusText = stationStatusText(r.text(QStringLiteral("RecordStatus")));
    const QString station = r.text(QStringLiteral("StationID")).trimmed();
    const QVariant requestDate = dateValue(r, "RequestDate");
    return {QStringLiteral("S"),
            QString(),
            r.text(QStringLiteral("ReferenceNum")),
            r.text(QStringLiteral("IdNum")),
            r.text(QStringLiteral("HospNum")),
            r.text(QStringLiteral("PatientName")),
            group,
            r.text(QStringLiteral("RoomID")),
            station.isEmpty() ? groupDepartment(group) : station,
            r.text(QStringLiteral("ItemID")),
            r.text(QStringLiteral("LabExam")),
            r.text(QStringLiteral("SectionID")),
            r.text(QStringLiteral("LabSection")),
            QString(),
            QString(),
            r.text(QStringLiteral("Specimen")),
            r.text(QStringLiteral("Stat")).trimmed().toUpper() == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N"),
            quantityValue(r.value(QStringLiteral("Quantity"))),
            QVariant::fromValue(r.money(QStringLiteral("Amount"))),
            r.text(QStringLiteral("RecordStatus")),
            statusText,
            r.text(QStringLiteral("RequestNum")),
            station,
            r.text(QStringLiteral("RequestingNurse")),
            requestDate,
            QVariant(),
            QString(),
            statusText == QLatin1String("PENDING") ? QVariant() : dateValue(r, "ProcessedDate"),
            r.text(QStringLiteral("ProcessedBy")),
            statusText == QLatin1String("PENDING") ? QString() : personOf(r, "ProcessedBy"),
            dateValue(r, "ResultDate"),
            QString(),
            dateValue(r, "VerifiedDate"),
            QString(),
            statusText == QLatin1String("PENDING") ? QVariant(hoursBetween(r.dateTime(QStringLiteral("RequestDate")), now)) : QVariant()};
}

int col(const char* name) { return int(sourceColumns().indexOf(QLatin1String(name))); }

// Sorts the rows by the given columns (texts without regard to case, dates
// and numbers by value), the request number last; rows of one line keep
// their order.
void sortRows(QList<QVariantList>& rows, std::initializer_list<const char*> keys, const QStringList& columns = sourceColumns())
{
    QList<int> idx;
    for (const char* k : keys)
        idx << int(columns.indexOf(QLatin1String(k)));
    const int req = col("RequestNum");
    const int station = col("StationRequestNum");
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& a, const QVariantList& b) {
        for (int i : idx) {
            const QVariant& x = a.at(i);
            const QVariant& y = b.at(i);
            if (x.userType() == QMetaType::QDateTime || y.userType() == QMetaType::QDateTime || x.userType() == QMetaType::QDate
                || y.userType() == QMetaType::QDate) {
                const QDateTime dx = x.toDateTime(), dy = y.toDateTime();
                if (dx != dy)
                    return dx < dy;
                continue;
            }
            const int c = QString::compare(x.toString().trimmed(), y.toString().trimmed(), Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
        }
        const qlonglong ra = a.at(req).toLongLong(), rb = b.at(req).toLongLong();
        if (ra != rb)
            return ra < rb;
        return a.at(station).toString() < b.at(station).toString();
    });
}

} // namespace

// The request source's reader of charged lines, shared with the statistics
// (declared in reportsources.h).
void forEachReportMasterLine(Connection& c, const QString& where, const QVariantList& params,
                             const std::function<void(const Row&, const QVariantList&)>& each)
{
    const QDateTime now = c.serverNow();
    for (const Row& r : masterRows(c, where, params))
        each(r, masterLine(r, now));
}

int reportSourceColumn(const char* name) { return col(name); }

// The request source of the working lists. Selections:
//  PENDING        charged in the period, no result yet, not cancelled or refunded; section, exam, charge time
//  INPROCESSED    in-patients' station lines processed in the period; station, patient
//  PROCESSED      station lines processed in the period; station, patient
//  COMM           station lines asked for in the period, by the letter (A all, P processed, U pending,
//                 S STAT, R routine); station, patient
//  COMMPENDING    station lines still pending, whenever asked; station, patient
//  SLIP           the charged lines of one charge slip (the letter argument), in posting order
//  ALL            charged lines and uncharged station lines of the period; section, exam
// Station lines charged and then cancelled read "CANCELLED"; a cancelled or
// refunded charged line reads as such and is never pending.
static Recordset reportRequestSource(Connection& c, const QString& selectionText, const ProcArgs& a)
{
    const QString selection = selectionText.trimmed().toUpper();
    const ReportPeriod period = reportPeriodOf(a, 1, 2);
    const QString letter = a.text(3).trimmed().toUpper();
    const QDateTime now = c.serverNow();
    QList<QVariantList> rows;
    Recordset out(sourceColumns());

    auto addMaster = [&](const QString& where, QVariantList params) {
        for (const Row& r : masterRows(c, where, params))
            rows << masterLine(r, now);
    };
    auto addStation = [&](const QString& where, QVariantList params) {
        for (const Row& r : stationRows(c, where, params))
            rows << stationLine(r, now);
    };

    if (period.from.isValid() && period.to.isValid() && period.from >= period.to && selection != QLatin1String("SLIP")
        && selection != QLatin1String("COMMPENDING"))
        return out;  // a start after the end: nothing

    if (selection == QLatin1String("PENDING")) {
        QVariantList p;
        const QString w = reportPeriodCondition(QStringLiteral("m.RequestDate"), period, p)
                          + QStringLiteral(" AND COALESCE(m.RequestStatus, '') NOT IN ('R', 'C', 'W', 'V') AND g.RequestNum IS NULL");
        addMaster(w, p);
        sortRows(rows, {"Section", "Exam", "ChargeDate"});
    } else if (selection == QLatin1String("PROCESSED") || selection == QLatin1String("INPROCESSED")) {
        QVariantList p;
        const QString w = reportPeriodCondition(QStringLiteral("n.ProcessedDate"), period, p)
                          + QStringLiteral(" AND COALESCE(n.ReferenceNum, '') <> '' AND COALESCE(n.RecordStatus, '') <> ''");
        addStation(w, p);
        if (selection == QLatin1String("INPROCESSED"))
            rows.erase(std::remove_if(rows.begin(), rows.end(),
                                      [](const QVariantList& r) { return r.at(col("PatientGroup")).toString() != QLatin1String("IN"); }),
                       rows.end());
        sortRows(rows, {"StationID", "PatientName", "IdNum", "ProcessedDate"});
    } else if (selection == QLatin1String("COMM")) {
        QVariantList p;
        QString w = reportPeriodCondition(QStringLiteral("n.RequestDate"), period, p);
        if (letter == QLatin1String("P"))
            w += QStringLiteral(" AND COALESCE(n.RecordStatus, '') NOT IN ('', 'R')");
        else if (letter == QLatin1String("U"))
            w += QStringLiteral(" AND COALESCE(n.RecordStatus, '') = ''");
        else if (letter == QLatin1String("S"))
            w += QStringLiteral(" AND n.Stat = 'Y'");
        else if (letter == QLatin1String("R"))
            w += QStringLiteral(" AND COALESCE(n.Stat, 'N') <> 'Y'");
        addStation(w, p);
        sortRows(rows, {"StationID", "PatientName", "IdNum", "RequestDate"});
    } else if (selection == QLatin1String("COMMPENDING")) {
        addStation(QStringLiteral(" AND COALESCE(n.RecordStatus, '') = ''"), {});
        sortRows(rows, {"StationID", "PatientName", "IdNum", "RequestDate"});
    } else if (selection == QLatin1String("SLIP")) {
        addMaster(QStringLiteral(" AND m.RefNum = ?"), {a.text(3).trimmed()});
        sortRows(rows, {});
    } else if (selection == QLatin1String("ALL")) {
        QVariantList p;
        const QString w = reportPeriodCondition(QStringLiteral("m.RequestDate"), period, p);
        addMaster(w, p);
        QVariantList q;
        const QString v = reportPeriodCondition(QStringLiteral("n.RequestDate"), period, q) + QStringLiteral(" AND COALESCE(n.ReferenceNum, '') = ''");
        addStation(v, q);
        sortRows(rows, {"Section", "Exam", "RequestDate"});
    } else {
        throw DbError(QStringLiteral("Unknown selection of the request list: %1").arg(selectionText));
    }
    for (const QVariantList& r : rows)
        out.appendRow(r);
    return out;
}

namespace {

// The logbook columns: the request source's, then the day the line is logged
// under, 1 on the first row of each line (a sum counts lines, not items),
// one result item with its value, units, range and flag, who entered and who
// verified the result, the section's pathologist, the entry layout, the
// national-insurer membership of the admission or registration (empty when
// the patient is not covered), and what the bill charged for the line's
// billed item (see billedAmounts).
const QStringList& logbookColumns()
{
    static const QStringList cols = sourceColumns()
                                    + QStringList{QStringLiteral("LogDate"),     QStringLiteral("LineCount"),   QStringLiteral("ItemNo"),
                                                  QStringLiteral("ItemID"),      QStringLiteral("ItemName"),    QStringLiteral("Result"),
                                                  QStringLiteral("Units"),       QStringLiteral("NormalRange"), QStringLiteral("Flag"),
                                                  QStringLiteral("Technologist"), QStringLiteral("Verifier"),   QStringLiteral("Pathologist"),
                                                  QStringLiteral("FormCode"),    QStringLiteral("Membership"),  QStringLiteral("BilledAmount")};
    return cols;
}

// Whether a line's entry layout belongs to the kind of result sheet asked
// for: empty for every kind, NUMERIC for the layouts with numeric limits,
// TEXT for every other layout, or a comma-separated list of layout numbers.
bool sheetMatches(const QString& sheet, int layout)
{
    if (sheet.isEmpty())
        return true;
    const bool numeric = layout == 1 || layout == 8;
    if (sheet == QLatin1String("NUMERIC"))
        return numeric;
    if (sheet == QLatin1String("TEXT"))
        return !numeric;
    for (const QString& part : sheet.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (part.trimmed().toInt() == layout && !part.trimmed().isEmpty())
            return true;
    return false;
}

// The result sheets a logbook names by their print-out, judged by the
// line's exam's format codes (form type, value type): URINALYSIS the
// urinalysis sheet (H, U), FECALYSIS the fecalysis and stool-examination
// sheets (H with T, E, O or S). Empty for any other kind.
QString namedSheetCondition(const QString& sheet)
{
    if (sheet == QLatin1String("URINALYSIS"))
        return QStringLiteral(" AND e.FormType = 'H' AND e.ValueType = 'U'");
    if (sheet == QLatin1String("FECALYSIS"))
        return QStringLiteral(" AND e.FormType = 'H' AND e.ValueType IN ('T', 'E', 'O', 'S')");
    return QString();
}

// Fills BilledAmount of the logbook rows: each slip's lines gathered by what
// they are billed as (billedLines), the bill's amount of that item (its
// exam lines netted, so a profile at its own price) on the first row of its
// first line, no amount on the rest; a slip without bill lines gives the
// item its lines' amounts. Totals of BilledAmount are then the bill's.
void billedAmounts(Connection& c, QList<QVariantList>& rows, const QStringList& columns)
{
    const auto at = [&](const char* name) { return int(columns.indexOf(QLatin1String(name))); };
    const int slipCol = at("RefNum"), idCol = at("IdNum"), reqCol = at("RequestNum"), countCol = at("LineCount"), billedCol = at("BilledAmount");
    QMap<QString, QList<int>> bySlip;  // the first row of each line, by slip
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).at(countCol).toInt() == 1)
            bySlip[rows.at(i).at(slipCol).toString().trimmed()] << i;
    for (auto s = bySlip.begin(); s != bySlip.end(); ++s) {
        QList<int>& lines = s.value();
        std::stable_sort(lines.begin(), lines.end(),
                         [&](int x, int y) { return rows.at(x).at(reqCol).toLongLong() < rows.at(y).at(reqCol).toLongLong(); });
        QList<ChargedLine> charged;
        for (int i : lines) {
            const QVariantList& r = rows.at(i);
            charged << ChargedLine{r.at(at("ItemID")).toString(), r.at(at("Exam")).toString(), r.at(at("ProfileID")).toString(),
                                   r.at(at("Profile")).toString(), r.at(at("Quantity")), r.at(at("Amount")).value<Money>()};
        }
        QHash<QString, Money> bill;
        for (const Row b : c.call(QStringLiteral("LABORATORY.Lab_ChargeSlipPrintLines"), {s.key(), rows.at(lines.first()).at(idCol)}))
            if (b.text(QStringLiteral("Kind")) == QLatin1String("EXAM"))
                bill[b.text(QStringLiteral("Code")).trimmed().toUpper()] += b.money(QStringLiteral("Amount"));
        for (const BilledLine& b : billedLines(charged))
            rows[lines.at(b.lines.first())][billedCol] = QVariant::fromValue(bill.value(b.billed.item.toUpper(), b.amount));
    }
}

struct ResultItem {
    qint64 itemNo = 0;
    QString itemId, itemName, result, units, range;
    int layout = 0;  // the item's own exam's entry layout
};

} // namespace

// The one source of the result logbooks, over the request source and the
// result store: one row per result item of each charged line (a line without
// stored values gives one row with an empty item). Arguments:
//  selection  RECEIVED  charged in the period, cancelled and refunded lines
//                       included (they read as such and carry no result)
//             LOGGED    charged in the period, cancelled and refunded left out
//             RESULTS   resulted in the period, cancelled and refunded left out
//  start, end the period (whole days)
//  group      IN for admissions, OUT for everyone else (ER, out-patients,
//             cash), empty for all
//  section    a section code, empty for all
//  sheet      the kind of result sheet (see sheetMatches), or a sheet named
//             by its print-out, URINALYSIS or FECALYSIS (see
//             namedSheetCondition; every item of such a line is kept),
//             empty for all
//  order      TIME (the logged time), PATIENT (day, patient, time), PATIENT
//             TIME (patient, time: each patient's lines of the whole period
//             together), PATIENT REGISTRATION (patient; then each of the
//             patient's admissions or registrations with all its lines, in
//             the order of its first line; then time), SECTION (day, section,
//             exam, time) or EXAM (section, exam, time)
//  coverage   COVERED for the patients covered by the national insurer only,
//             empty for all
//  exam group the exams' report group (e.g. ELECTROLYTES), empty for all
static Recordset resultLogbookSource(Connection& c, const ProcArgs& a)
{
    const QString selection = a.text(0).trimmed().toUpper();
    const ReportPeriod period = reportPeriodOf(a, 1, 2);
    const QString group = a.text(3).trimmed().toUpper();
    const QString section = a.text(4).trimmed();
    const QString sheet = a.text(5).trimmed().toUpper();
    const QString order = a.text(6).trimmed().toUpper();
    Recordset out(logbookColumns());
    if (selection != QLatin1String("RECEIVED") && selection != QLatin1String("LOGGED") && selection != QLatin1String("RESULTS"))
        throw DbError(QStringLiteral("Unknown selection of the result logbook: %1").arg(a.text(0)));
    if (period.from.isValid() && period.to.isValid() && period.from >= period.to)
        return out;

    const bool byResult = selection == QLatin1String("RESULTS");
    const QString dateColumn = byResult ? QStringLiteral("g.ResultDate") : QStringLiteral("m.RequestDate");
    QVariantList params;
    QString where = reportPeriodCondition(dateColumn, period, params);
    if (selection != QLatin1String("RECEIVED"))
        where += QStringLiteral(" AND COALESCE(m.RequestStatus, '') NOT IN ('R', 'r', 'C', 'c')");
    if (!section.isEmpty()) {
        where += QStringLiteral(" AND e.SectionID = ?");
        params << section;
    }
    if (a.text(7).trimmed().toUpper() == QLatin1String("COVERED"))
        where += QStringLiteral(" AND ph.IdNum IS NOT NULL");
    if (!a.text(8).trimmed().isEmpty()) {
        where += QStringLiteral(" AND UPPER(e.ReportGroup) = ?");
        params << a.text(8).trimmed().toUpper();
    }

    const QString namedSheet = namedSheetCondition(sheet);
    where += namedSheet;
    const bool bySheet = !sheet.isEmpty() && namedSheet.isEmpty();
    const QHash<QString, int> layouts = bySheet ? formatLayouts(c) : QHash<QString, int>();

    // The stored values of the period's lines, read once.
    QHash<qint64, QList<ResultItem>> items;
    {
        QVariantList vp;
        const QString vw = reportPeriodCondition(dateColumn, period, vp);
        const QString from = byResult ? QStringLiteral("JOIN LABORATORY..tbLabLogBook g ON g.RequestNum = v.RequestNum ")
                                      : QStringLiteral("JOIN LABORATORY..tbLabMaster m ON m.RequestNum = v.RequestNum ");
        for (const Row& v : c.query(QStringLiteral("SELECT v.RequestNum, v.ItemNo, v.ItemID, v.ItemName, v.Result, v.Units, v.NormalRange, "
                                                   "ie.FormType, ie.ValueType FROM LABORATORY..tbLabResultValues v ")
                                        + from + QStringLiteral("LEFT JOIN BUILD_FILE..tbCoLabExam ie ON ie.LabExamID = v.ItemID WHERE 1 = 1") + vw
                                        + QStringLiteral(" ORDER BY v.RequestNum, v.ItemNo"),
                                    vp))
            items[v.integer(QStringLiteral("RequestNum"))] << ResultItem{
                v.integer(QStringLiteral("ItemNo")), v.text(QStringLiteral("ItemID")), v.text(QStringLiteral("ItemName")), v.text(QStringLiteral("Result")),
                v.text(QStringLiteral("Units")), v.text(QStringLiteral("NormalRange")),
                layouts.value(formatLayoutKey(v.text(QStringLiteral("ValueType")), v.text(QStringLiteral("FormType"))), 0)};
    }
    const QDateTime now = c.serverNow();
    const int groupCol = col("PatientGroup");
    const int statusCol = col("StatusText");
    QList<QVariantList> rows;
    for (const Row& r : masterRows(c, where, params)) {
        // The kind of result sheet is that of each result item (the members
        // of a profile have their own formats), or of the line's exam when
        // the line has no stored values.
        const int layout = layouts.value(formatLayoutKey(r.text(QStringLiteral("ValueType")), r.text(QStringLiteral("FormType"))), 0);
        QList<ResultItem> lineItems = items.value(r.integer(QStringLiteral("RequestNum")));
        if (bySheet) {
            lineItems.erase(std::remove_if(lineItems.begin(), lineItems.end(), [&](const ResultItem& it) { return !sheetMatches(sheet, it.layout); }),
                            lineItems.end());
            if (lineItems.isEmpty() && (items.contains(r.integer(QStringLiteral("RequestNum"))) || !sheetMatches(sheet, layout)))
                continue;
        }
        const QVariantList line = masterLine(r, now);
        const QString lineGroup = line.at(groupCol).toString();
        if ((group == QLatin1String("IN") && lineGroup != QLatin1String("IN")) || (group == QLatin1String("OUT") && lineGroup == QLatin1String("IN")))
            continue;
        const QString status = line.at(statusCol).toString();
        const bool reversed = status == QLatin1String("CANCELLED") || status == QLatin1String("REFUNDED");
        const QDateTime logged = byResult ? r.dateTime(QStringLiteral("ResultDate")) : r.dateTime(QStringLiteral("RequestDate"));
        const QString technologist = reversed ? QString() : personOf(r, "EnteredBy");
        const QString verifier = reversed ? QString() : personOf(r, "VerifiedBy");
        const QVariantList tail{logged.isValid() ? QVariant(logged.date()) : QVariant(), 1};
        const QString membership = r.text(QStringLiteral("Membership")).trimmed();
        const QVariantList names{technologist, verifier, r.text(QStringLiteral("PathologistName")), layout, membership};
        if (reversed)
            lineItems.clear();
        if (lineItems.isEmpty()) {
            rows << line + tail + QVariantList{QVariant(), QString(), QString(), QString(), QString(), QString(), QString()} + names
                    + QVariantList{QVariant()};
            continue;
        }
        bool first = true;
        for (const ResultItem& it : lineItems) {
            QVariantList t = tail;
            t[1] = first ? 1 : 0;
            first = false;
            const QString range = it.range.trimmed();
            rows << line + t
                        + QVariantList{it.itemNo, it.itemId, it.itemName, it.result, it.units, range, resultFlag(it.result, range)}
                        + QVariantList{technologist, verifier, r.text(QStringLiteral("PathologistName")), it.layout, membership, QVariant()};
        }
    }

    billedAmounts(c, rows, logbookColumns());

    const char* when = byResult ? "ResultDate" : "ChargeDate";
    if (order == QLatin1String("PATIENT"))
        sortRows(rows, {"LogDate", "PatientName", "HospNum", when}, logbookColumns());
    else if (order == QLatin1String("PATIENT TIME"))
        sortRows(rows, {"PatientName", "HospNum", when}, logbookColumns());
    else if (order == QLatin1String("PATIENT REGISTRATION")) {
        // In time order first; then each registration takes the place of its
        // first line, so that a patient's registrations that alternate in
        // time are each named once, above all their lines.
        sortRows(rows, {"PatientName", "HospNum", when}, logbookColumns());
        const int nameCol = col("PatientName"), hospCol = col("HospNum"), idCol = col("IdNum");
        QHash<QString, int> firstOf;
        QList<int> rank;
        for (const QVariantList& r : rows) {
            const QString key = r.at(nameCol).toString().trimmed().toUpper() + QLatin1Char('\n') + r.at(hospCol).toString().trimmed().toUpper()
                                + QLatin1Char('\n') + r.at(idCol).toString().trimmed().toUpper();
            auto first = firstOf.constFind(key);
            if (first == firstOf.constEnd())
                first = firstOf.insert(key, int(firstOf.size()));
            rank << *first;
        }
        QList<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return rank.at(x) < rank.at(y); });
        QList<QVariantList> sorted;
        sorted.reserve(rows.size());
        for (int i : order)
            sorted << rows.at(i);
        rows = sorted;
    }
    else if (order == QLatin1String("SECTION"))
        sortRows(rows, {"LogDate", "Section", "Exam", when}, logbookColumns());
    else if (order == QLatin1String("EXAM"))
        sortRows(rows, {"Section", "Exam", when}, logbookColumns());
    else
        sortRows(rows, {when}, logbookColumns());
    for (const QVariantList& r : rows)
        out.appendRow(r);
    return out;
}

namespace {

// The lines of a cost-center slip: what was charged under the number and
// not reversed (the bill lines netted per item; a slip without bill lines,
// such as a backlog entry, lists its master lines that are not cancelled or
// refunded), with the slip's header on every row. Empty when no laboratory
// line carries the number. A slip whose every line was reversed answers one
// header row with no item.
Recordset costCenterSlip(Connection& c, const QString& number)
{
    Recordset out({QStringLiteral("RefNum"), QStringLiteral("ChargeDate"), QStringLiteral("PatientName"), QStringLiteral("IdNum"),
                   QStringLiteral("HospNum"), QStringLiteral("PatientGroup"), QStringLiteral("CostCenter"), QStringLiteral("PreparedBy"),
                   QStringLiteral("ItemID"), QStringLiteral("Description"), QStringLiteral("Quantity"), QStringLiteral("Amount")});
    if (number.isEmpty())
        return out;
    const Recordset lines = reportRequestSource(c, QStringLiteral("SLIP"), ProcArgs({QStringLiteral("SLIP"), QVariant(), QVariant(), number}));
    if (lines.isEmpty())
        return out;
    const Row head = lines.first();
    const QString preparer = head.text(QStringLiteral("ChargedBy"));
    const QString preparedBy = variantToText(
        c.scalar(QStringLiteral("SELECT EmployeeName FROM PASSWORD..tbEmployee WHERE EmployeeCode = ?"), {preparer}));
    const QVariantList header{head.text(QStringLiteral("RefNum")), head.value(QStringLiteral("ChargeDate")),
                              head.text(QStringLiteral("PatientName")), head.text(QStringLiteral("IdNum")), head.text(QStringLiteral("HospNum")),
                              head.text(QStringLiteral("PatientGroup")), head.text(QStringLiteral("Department")),
                              preparedBy.isEmpty() ? preparer : preparedBy};

    const QString refNum = head.text(QStringLiteral("RefNum"));
    const Recordset bill = c.query(
        QStringLiteral("SELECT l.ItemID, MAX(l.RevenueID) AS RevenueID, SUM(l.Quantity) AS Quantity, SUM(l.Amount) AS Amount, MIN(l.Seq) AS Seq, "
                       "MAX(e.LabExam) AS LabExam, MAX(d.LastName) AS DoctorLast, MAX(d.FirstName) AS DoctorFirst "
                       "FROM (SELECT ItemID, RevenueID, Quantity, Amount, BillLineID AS Seq FROM BILLING..tbBillDailyBill WHERE RefNum = ? "
                       "      UNION ALL "
                       "      SELECT ItemID, RevenueID, Quantity, Amount, BillLineID FROM BILLING..tbBillOPDailyOut WHERE RefNum = ?) l "
                       "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = l.ItemID "
                       "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = l.ItemID "
                       "GROUP BY l.ItemID, l.RevenueID ORDER BY MIN(l.Seq)"),
        {refNum, refNum});
    int written = 0;
    if (!bill.isEmpty()) {
        for (const Row& r : bill) {
            const QVariant q = quantityValue(r.value(QStringLiteral("Quantity")));
            if (Money::fromText(r.text(QStringLiteral("Quantity"))) <= Money())
                continue;  // reversed: nets to nothing
            QString description = r.text(QStringLiteral("LabExam"));
            if (r.text(QStringLiteral("RevenueID")).trimmed().compare(QLatin1String("LB"), Qt::CaseInsensitive) != 0)
                description = readerFeeDescription(
                    QStringList{r.text(QStringLiteral("DoctorFirst")), r.text(QStringLiteral("DoctorLast"))}.join(QLatin1Char(' ')),
                    r.text(QStringLiteral("ItemID")));
            if (description.trimmed().isEmpty())
                description = r.text(QStringLiteral("ItemID"));
            out.appendRow(header + QVariantList{r.text(QStringLiteral("ItemID")), description, q,
                                                QVariant::fromValue(r.money(QStringLiteral("Amount")))});
            ++written;
        }
    } else {
        // No bill line to read: the lines standing, a profile's members as
        // their profile's one line.
        QList<ChargedLine> charged;
        for (const Row& r : lines) {
            const QString s = r.text(QStringLiteral("StatusText"));
            if (s == QLatin1String("CANCELLED") || s == QLatin1String("REFUNDED"))
                continue;
            charged << ChargedLine{r.text(QStringLiteral("ItemID")), r.text(QStringLiteral("Exam")), r.text(QStringLiteral("ProfileID")),
                                   r.text(QStringLiteral("Profile")), r.value(QStringLiteral("Quantity")), r.money(QStringLiteral("Amount"))};
        }
        for (const BilledLine& b : billedLines(charged)) {
            out.appendRow(header + QVariantList{b.billed.item, b.billed.name, quantityOf(b.quantity), QVariant::fromValue(b.amount)});
            ++written;
        }
    }
    if (written == 0)
        out.appendRow(header + QVariantList{QString(), QString(), QVariant(), QVariant::fromValue(Money())});
    return out;
}

} // namespace

void registerReportProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The name of an employee for the log viewer and the print-outs: MedTech,
    // empty for an unknown code.
    r.add({QStringLiteral("LABORATORY.fn_LabGetMedTech"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               Recordset rs({QStringLiteral("MedTech")});
               const QVariant name = c.scalar(QStringLiteral("SELECT EmployeeName FROM PASSWORD..tbEmployee WHERE EmployeeCode = ?"),
                                              {a.text(0)});
               rs.appendRow({db::variantToText(name)});
               return rs;
           }});

    // The working lists' one source of request lines: selection, start date,
    // end date (whole days), and the letter of the communication list or the
    // charge slip of SLIP.
    r.add({QStringLiteral("LABORATORY.Lab_ReportRequestLines"), 1, 4, false,
           [](Connection& c, const ProcArgs& a) { return reportRequestSource(c, a.text(0), a); }});

    // The result logbooks' one source: selection, start date, end date
    // (whole days), patient group, section, kind of result sheet, order,
    // coverage, exam group.
    r.add({QStringLiteral("LABORATORY.Lab_ReportResultLines"), 3, 9, false,
           [](Connection& c, const ProcArgs& a) { return resultLogbookSource(c, a); }});

    // The cost-center slip of a laboratory document number: its lines, or no
    // row when no laboratory line carries the number.
    r.add({QStringLiteral("LABORATORY.LAB_GET_COSTCENTERNUMBER"), 1, 1, false,
           [](Connection& c, const ProcArgs& a) { return costCenterSlip(c, a.text(0).trimmed()); }});
}

} // namespace lab::databases
