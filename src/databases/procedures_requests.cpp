// Procedures of the request path: the pending station requests and their
// polls, the posting of a charge slip's lines (laboratory master, barcodes,
// bill lines, station status, nurse logbook), revokes, cash assessment items,
// the charge-slip series and the account-closed test.
//
// Like every procedure they run inside the caller's transaction and never
// commit; a refusal is an error (DbError) so that the caller rolls its whole
// save back instead of going on with a line missing.
#include "databases/postingwrites.h"
#include "databases/databases.h"
#include "databases/requestrules.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"
#include "platform/db/textlimits.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// A station line waits while its status is empty.
const QString kPending = QStringLiteral("(RecordStatus IS NULL OR RecordStatus = '')");

QString required(const ProcArgs& a, int i, const QString& what)
{
    const QString v = a.text(i).trimmed();
    if (v.isEmpty())
        throw DbError(QStringLiteral("The %1 is missing.").arg(what));
    return v;
}

// An amount: empty is zero; anything that is not a number or does not fit
// a money column is refused, as a server refuses to convert it.
Money amountArg(const ProcArgs& a, int i, const QString& what)
{
    const QVariant v = a.value(i);
    if (v.userType() != qMetaTypeId<Money>() && (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty()))
        return Money();
    Money m;
    QString message;
    if (v.userType() == qMetaTypeId<Money>())
        m = v.value<Money>();
    else if (!Money::fromInput(v.toString(), what, m, &message))
        throw DbError(message);
    if (!m.fitsColumn())
        throw DbError(QStringLiteral("The %1 %2 is too large: an amount is at most 999,999,999,999.99.").arg(what, m.toDisplay()));
    return m;
}

// A fee: an amount that is never below zero.
Money feeArg(const ProcArgs& a, int i, const QString& what)
{
    const Money m = amountArg(a, i, what);
    if (m < Money())
        throw DbError(QStringLiteral("The %1 cannot be below zero (%2).").arg(what, m.toDisplay()));
    return m;
}

// A quantity: handed on typed, or a decimal number that is above zero once
// rounded to the two places a quantity column keeps ("0.001" would be
// stored as 0).
Quantity quantityArg(const ProcArgs& a, int i) { return quantityArgument(a.value(i)); }

// A whole number such as a list position (-1 when nothing was chosen);
// empty is 0.
int wholeArg(const ProcArgs& a, int i, const QString& what)
{
    const QString t = a.text(i).trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("The %1 \"%2\" is not a whole number.").arg(what, quotedStart(t)));
    return n;
}

// A date and time: a typed value, the stored form, or the MM/dd/yyyy form
// (with a 24-hour or an AM/PM time) that dates handed on as text take. Empty
// means now on the server's clock.
// No date given: none, or a blank text. A date handed on as a date is never
// blank, and is not turned into text to find that out.
bool noDateGiven(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    return v.typeId() != QMetaType::QDateTime && v.typeId() != QMetaType::QDate && v.toString().trimmed().isEmpty();
}

QDateTime dateArg(Connection& c, const ProcArgs& a, int i, const QString& what)
{
    const QVariant v = a.value(i);
    if (noDateGiven(v))
        return c.serverNow();
    QDateTime dt = variantToDateTime(v);
    if (!dt.isValid()) {
        const QString s = v.toString().trimmed();
        for (const char* fmt : {"MM/dd/yyyy hh:mm AP", "MM/dd/yyyy h:mm AP", "MM/dd/yyyy hh:mm:ss AP", "MM/dd/yyyy h:mm:ss AP",
                                "M/d/yyyy h:mm AP", "M/d/yyyy h:mm:ss AP", "M/d/yyyy hh:mm:ss", "M/d/yyyy"}) {
            dt = QDateTime::fromString(s, QLatin1String(fmt));
            if (dt.isValid())
                break;
        }
    }
    if (!dt.isValid())
        throw DbError(QStringLiteral("The %1 \"%2\" is not a date.").arg(what, quotedStart(v.toString())));
    if (const QString outside = refusedDate(dt.date(), what); !outside.isEmpty())
        throw DbError(outside);
    return dt;
}

// A date argument for a writer: empty is none (the writer takes now).
QDateTime optionalDateArg(Connection& c, const ProcArgs& a, int i, const QString& what)
{
    if (noDateGiven(a.value(i)))
        return QDateTime();
    return dateArg(c, a, i, what);
}

BarcodeRow barcodeRowOf(const ProcArgs& a)
{
    return BarcodeRow{a.text(0), a.text(1), a.text(2), a.text(3), a.text(4), a.text(5), a.text(6)};
}

BillRow billRowOf(Connection& c, const ProcArgs& a)
{
    BillRow b;
    b.hospNum = a.text(0);
    b.idNum = a.text(1);
    b.transDate = optionalDateArg(c, a, 2, QStringLiteral("request date"));
    b.revenueId = a.text(3);
    b.itemId = a.text(4);
    b.quantity = quantityArg(a, 5);
    b.refNum = a.text(6);
    b.amount = amountArg(a, 7, QStringLiteral("amount"));
    b.userId = a.text(8);
    b.roomId = a.text(9);
    b.patientType = a.text(10);
    b.doctorId = a.text(11);
    b.specialFlag = a.text(12);
    b.studyAccount = a.text(13);
    return b;
}

// Why a station line cannot be taken: it was processed or revoked, or there
// is no such line.
[[noreturn]] void refuseStationLine(Connection& c, const QString& requestNum, const QString& missingMessage)
{
    const Recordset rs = c.query(QStringLiteral("SELECT COALESCE(RecordStatus, '') AS RecordStatus FROM STATION..tbNurseCommunicationFile "
                                                "WHERE RequestNum = ? ORDER BY LineID"),
                                 {requestNum});
    for (const Row r : rs) {
        const QString s = r.text(QStringLiteral("RecordStatus")).trimmed().toUpper();
        if (s == QLatin1String("R"))
            throw DbError(cancelledMessage());
        if (!s.isEmpty())
            throw DbError(processedMessage());
    }
    throw DbError(missingMessage);
}

// The rows of the pending list, in the positions the list reads.
const QString kPendingColumns = QStringLiteral(
    "SELECT TRIM(COALESCE(LastName, '') || ', ' || COALESCE(FirstName, '') || ' ' || COALESCE(MiddleName, '')) AS PatientName, "
    "IdNum, Description AS Exam, Stat, HospNum, RoomID AS Room, RequestDate, Remarks, DoctorID, ItemID, SpecimenID, "
    "RequestNum, SectionID, RequestingNurse, StationID, PatientType, Dialysis, Transplant, RevenueID, Printed ");

// The waiting station lines that meet a condition, as a derived table "f".
// The two kinds of empty status are read by two index look-ups joined with
// UNION ALL rather than by one OR: a server then walks the index entry by
// entry and learns to skip the entries of lines processed since (every line
// enters the index as pending and leaves it when charged), where an OR would
// visit them all again at every poll until the table is vacuumed.
QString pendingRows(const QString& condition, QVariantList& params)
{
    const QVariantList once = params;
    params << once;
    return QStringLiteral("(SELECT * FROM STATION..tbNurseCommunicationFile WHERE RecordStatus IS NULL AND %1 "
                          "UNION ALL SELECT * FROM STATION..tbNurseCommunicationFile WHERE RecordStatus = '' AND %1) f ")
        .arg(condition);
}

// Which requests a kind of list covers: ward (in-patients and the emergency
// room), out-patient clinics, or one of in-patient, ER, OPD alone.
enum class Kind { Ward, OutPatient, InPatient, EmergencyRoom, OutPatientClinic };

QString kindCondition(Kind k)
{
    switch (k) {
    case Kind::Ward: return QStringLiteral("(PatientType = 'I' OR RoomID = 'ER')");
    case Kind::OutPatient: return QStringLiteral("(COALESCE(PatientType, '') <> 'I' AND COALESCE(RoomID, '') <> 'ER')");
    case Kind::InPatient: return QStringLiteral("(PatientType = 'I' AND COALESCE(RoomID, '') <> 'ER')");
    case Kind::EmergencyRoom: return QStringLiteral("RoomID = 'ER'");
    case Kind::OutPatientClinic: return QStringLiteral("(COALESCE(PatientType, '') <> 'I' AND COALESCE(RoomID, '') <> 'ER')");
    }
    return QStringLiteral("1 = 1");
}

// Department of a list's kind argument: "2" (and "3") the blood bank.
QString departmentOfKind(const QString& kind, bool fourModes)
{
    const QString k = kind.trimmed();
    if (k == QLatin1String("2") || (fourModes && k == QLatin1String("3")))
        return QStringLiteral("BBK");
    return QStringLiteral("LB");
}

// The waiting lines a pending list shows: of the department and kind, of
// patients whose last name starts with the search text, of one laboratory
// section; the empty texts narrow nothing. The list and its poll both read
// these rows, so that a poll never counts a line its list would not show.
QString pendingListRows(const QString& department, Kind kind, const QString& lastName, const QString& section, QVariantList& params)
{
    QString condition = QStringLiteral("RevenueID = ? AND ") + kindCondition(kind);
    params << (department.trimmed().isEmpty() ? QStringLiteral("LB") : department.trimmed());
    if (!lastName.trimmed().isEmpty()) {
        condition += QStringLiteral(" AND ") + nameFolded(QStringLiteral("LastName")) + QStringLiteral(" LIKE ? ESCAPE '!'");
        params << nameStartsWith(lastName);
    }
    if (!section.trimmed().isEmpty()) {
        condition += QStringLiteral(" AND SectionID = ?");
        params << section.trimmed();
    }
    return pendingRows(condition, params);
}

Recordset pendingList(Connection& c, const QString& department, Kind kind, const QString& lastName, const QString& section)
{
    QVariantList params;
    const QString rows = pendingListRows(department, kind, lastName, section, params);
    return c.query(kPendingColumns + QStringLiteral("FROM ") + rows + QStringLiteral("ORDER BY LastName, FirstName, IdNum, RequestDate, LineID"),
                   params);
}

Recordset pendingCounts(Connection& c, const QString& department, Kind kind, const QString& section)
{
    QVariantList params;
    const QString rows = pendingListRows(department, kind, QString(), section, params);
    return c.query(QStringLiteral("SELECT COUNT(*) AS TotalRequests, COALESCE(SUM(CASE WHEN Stat = 'Y' THEN 1 ELSE 0 END), 0) AS TotalStat FROM ")
                       + rows,
                   params);
}

} // namespace

void registerRequestProcedures()
{
    registerQuantityType();
    auto& r = ProcedureRegistry::instance();

    // ---- Pending station requests -------------------------------------

    // The pending list: kind ("1" ward laboratory, "2" ward blood bank, "3"
    // out-patient blood bank, "4" out-patient laboratory), a last-name search
    // text (empty: everybody) and the workstation's user name (not needed:
    // every workstation of the department sees the same list).
    r.add({QStringLiteral("LABORATORY.LAB_Get_NursingRequests"), 1, 3, false, [](Connection& c, const ProcArgs& a) {
               const QString mode = a.text(0).trimmed();
               const Kind kind = (mode == QLatin1String("3") || mode == QLatin1String("4")) ? Kind::OutPatient : Kind::Ward;
               return pendingList(c, departmentOfKind(mode, true), kind, a.text(1), QString());
           }});
    // The per-kind lists: kind ("1" laboratory, "2" blood bank), search text,
    // user name, and an optional laboratory section.
    const struct { const char* name; Kind kind; } lists[] = {
        {"LABORATORY.LAB_Get_NursingRequestsIPD", Kind::InPatient},
        {"LABORATORY.LAB_Get_NursingRequestsER", Kind::EmergencyRoom},
        {"LABORATORY.LAB_Get_NursingRequestsOPD", Kind::OutPatientClinic},
    };
    for (const auto& l : lists) {
        const Kind kind = l.kind;
        r.add({QLatin1String(l.name), 1, 4, false, [kind](Connection& c, const ProcArgs& a) {
                   return pendingList(c, departmentOfKind(a.text(0), false), kind, a.text(1), a.text(3));
               }});
    }
    // The polls: department ("LB" or "BBK"), two user arguments that do not
    // narrow the count, and the optional laboratory section of the list the
    // poll stands for. One row: TotalRequests, TotalStat.
    const struct { const char* name; Kind kind; } polls[] = {
        {"LABORATORY.Lab_CheckCommRequestsIPD", Kind::InPatient},
        {"LABORATORY.Lab_CheckCommRequestsER", Kind::EmergencyRoom},
        {"LABORATORY.Lab_CheckCommRequestsOPD", Kind::OutPatientClinic},
    };
    for (const auto& p : polls) {
        const Kind kind = p.kind;
        r.add({QLatin1String(p.name), 1, 4, false, [kind](Connection& c, const ProcArgs& a) {
                   return pendingCounts(c, a.text(0), kind, a.text(3));
               }});
    }

    // One patient's pending lines from one station for one department
    // (IdNum, "LB" or "BBK", station; the blood bank sends no station and
    // takes the lines of every station), without cancellation notices.
    r.add({QStringLiteral("LABORATORY.lab_GetNurseRequest"), 2, 3, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT RoomID, RoomDescription, RequestNum, ItemID, Description AS LabExam, Stat, SpecimenID, "
                                             "Specimen, Quantity, SectionID AS LabSectionID, Amount, Remarks, AmPickup, PatientType, ExamSClass "
                                             "FROM STATION..tbNurseCommunicationFile WHERE IdNum = ? AND RevenueID = ? "
                                             "AND (COALESCE(StationID, '') = ? OR (? = 'BBK' AND ? = '')) AND ItemID <> ? AND ")
                                  + kPending + QStringLiteral(" ORDER BY LineID"),
                              {a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed(), a.text(1).trimmed().toUpper(), a.text(2).trimmed(),
                               cancellationNoticeCode()});
           }});

    // Marks a station line charged under a charge slip (IdNum, RefNum,
    // ItemID, request date, employee, station RequestNum). Taking a line that
    // another charge slip took, or that was revoked, is refused; marking it
    // again under the same charge slip (a re-post) is not. With an empty
    // RefNum and the item "00" it acknowledges a cancellation notice.
    r.add({QStringLiteral("LABORATORY.lab_updatenurse"), 6, 6, true, [](Connection& c, const ProcArgs& a) {
               const QString idNum = a.text(0).trimmed();
               const QString refNum = a.text(1).trimmed();
               const QString item = a.text(2).trimmed();
               const QString requestNum = required(a, 5, QStringLiteral("station request number"));
               const QDateTime when = dateArg(c, a, 3, QStringLiteral("request date"));
               const QString employee = a.text(4).trimmed();
               if (refNum.isEmpty()) {
                   if (item != cancellationNoticeCode())
                       throw DbError(QStringLiteral("The charge slip number is missing."));
                   const int n = c.execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = ?, ProcessedDate = ?, "
                                                          "ProcessedBy = ? WHERE RequestNum = ? AND IdNum = ? AND ItemID = ? AND ")
                                               + kPending,
                                           {stationProcessedStatus(), when, employee, requestNum, idNum, item});
                   if (n == 0)
                       throw DbError(QStringLiteral("The request for cancellation %1 was already recognized or no longer exists.").arg(requestNum));
                   return Recordset();
               }
               const StationClaimRow claim{requestNum, idNum, refNum, employee, item, when, StationLineMatch::ExamPendingOrSameSlip};
               if (writeStationClaim(c, claim) == 0)
                   refuseStationLine(c, requestNum, QStringLiteral("The station request %1 for %2 was not found.").arg(requestNum, item));
               return Recordset();
           }});

    // Revokes a pending station line (IdNum, "", ItemID, date, employee,
    // station RequestNum, "R", an optional remark such as "FOR PAYMENT").
    r.add({QStringLiteral("LABORATORY.lab_updatenurse_Revoke"), 7, 8, true, [](Connection& c, const ProcArgs& a) {
               const QString status = a.text(6).trimmed().toUpper();
               if (status != stationRevokedStatus())
                   throw DbError(QStringLiteral("A station request can only be revoked with the status R, not '%1'.").arg(a.text(6)));
               const QString requestNum = a.text(5).trimmed();
               const QString item = a.text(2).trimmed();
               if (requestNum.isEmpty() || item.isEmpty())
                   throw DbError(QStringLiteral("No order to revoke."));
               const QDateTime when = dateArg(c, a, 3, QStringLiteral("request date"));
               const int n = c.execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = ?, ProcessedDate = ?, "
                                                      "ProcessedBy = ?, RevokeRemarks = ? WHERE RequestNum = ? AND IdNum = ? AND ItemID = ? AND ")
                                           + kPending,
                                       {status, when, a.text(4).trimmed(), a.text(7).trimmed(), requestNum, a.text(0).trimmed(), item});
               if (n == 0)
                   refuseStationLine(c, requestNum, QStringLiteral("No order to revoke."));
               if (n > 1)
                   throw DbError(QStringLiteral("The station request number %1 names more than one line.").arg(requestNum));
               return Recordset();
           }});

    // ---- The posting of a charge slip ---------------------------------

    // One laboratory master line; the 26 arguments in the order the charging
    // windows send them (later ones may be left out).
    r.add({QStringLiteral("LABORATORY.lab_appendlabmaster"), 12, 26, true, [](Connection& c, const ProcArgs& a) {
               MasterRow m;
               m.hospNum = a.text(0);
               m.idNum = a.text(1);
               m.itemId = a.text(2);
               m.refNum = a.text(9);
               if (m.idNum.trimmed().isEmpty() || m.itemId.trimmed().isEmpty() || m.refNum.trimmed().isEmpty()) {
                   writeMaster(c, m);  // refuses the row, naming what is missing
                   return Recordset();
               }
               m.amount = amountArg(a, 3, QStringLiteral("amount"));
               m.userId = a.text(4);
               m.patientType = a.text(5);
               m.roomId = a.text(6);
               m.doctorId = a.text(7);
               m.stat = a.text(8);
               m.quantity = quantityArg(a, 10);
               m.requestDate = optionalDateArg(c, a, 11, QStringLiteral("request date"));
               m.remarks = a.text(12);
               m.transplant = wholeArg(a, 13, QStringLiteral("transplant value"));
               m.dialysis = wholeArg(a, 14, QStringLiteral("dialysis value"));
               m.specimenId = a.text(15);
               m.nurseRequestNum = a.text(16);
               m.profileId = a.text(17);
               m.readerId = a.text(18);
               m.readerFee = amountArg(a, 19, QStringLiteral("reader's fee"));
               m.doctorName = a.text(20);
               m.extra22 = a.text(21);
               m.extra23 = a.text(22);
               m.opService = a.text(23);
               m.orNum = a.text(24);
               m.generalRemarks = a.text(25);
               writeMaster(c, m);
               return Recordset();
           }});

    // A specimen barcode of a posted line (RefNum, IdNum, HospNum, barcode,
    // exam code, specimen, section).
    r.add({QStringLiteral("LABORATORY.Lab_Barcode_SaveMaster"), 5, 7, true, [](Connection& c, const ProcArgs& a) {
               writeBarcodes(c, {barcodeRowOf(a)});
               return Recordset();
           }});

    // Brings the label of a tube (barcode, RefNum, specimen, section) up to
    // the lines saved under it. Running it again changes nothing. Its callers
    // bring the label up after each line of the tube: it is counted again
    // first, and added when it is not there yet.
    r.add({QStringLiteral("LABORATORY.Lab_Barcode_Update"), 2, 4, true, [](Connection& c, const ProcArgs& a) {
               writeLabel(c, LabelRow{a.text(0), a.text(1), a.text(2), a.text(3)}, LabelExpected::Standing);
               return Recordset();
           }});

    // One bill line (HospNum, IdNum, date, revenue code, item, quantity,
    // RefNum, amount, employee, room, patient type, doctor, flag text,
    // research-study account), in the in-patient or the out-patient table.
    r.add({QStringLiteral("LABORATORY.lab_appendbillingcharge_new"), 12, 14, true, [](Connection& c, const ProcArgs& a) {
               if (a.text(1).trimmed().isEmpty() || a.text(4).trimmed().isEmpty() || a.text(6).trimmed().isEmpty()) {
                   BillRow missing;
                   missing.idNum = a.text(1);
                   missing.itemId = a.text(4);
                   missing.refNum = a.text(6);
                   writeBillLines(c, {missing});  // refuses the row, naming what is missing
                   return Recordset();
               }
               writeBillLines(c, {billRowOf(c, a)});
               return Recordset();
           }});

    // A nurse logbook row for an exam charged without a station request.
    r.add({QStringLiteral("LABORATORY.lab_appendnurselogbook"), 12, 15, true, [](Connection& c, const ProcArgs& a) {
               LogbookRow l;
               l.hospNum = a.text(0);
               l.idNum = a.text(1);
               l.itemId = a.text(2);
               l.amount = amountArg(a, 3, QStringLiteral("amount"));
               l.quantity = quantityArg(a, 4);
               l.requestDate = optionalDateArg(c, a, 5, QStringLiteral("request date"));
               l.revenueId = a.text(6);
               l.userId = a.text(7);
               l.refNum = a.text(8);
               l.description = a.text(9);
               l.patientType = a.text(10);
               l.stat = a.text(11);
               l.specimenId = a.text(12);
               l.transplant = wholeArg(a, 13, QStringLiteral("transplant value"));
               l.dialysis = wholeArg(a, 14, QStringLiteral("dialysis value"));
               writeLogbook(c, l);
               return Recordset();
           }});

    // The cash link: a line of a paid cash assessment (exam code, charge
    // slip) taken up by the laboratory instead of being billed. The exam code
    // alone would name every unposted assessment of that exam in the
    // hospital, so the charge slip is required.
    r.add({QStringLiteral("LABORATORY.lab_updatecashcommunication"), 1, 2, true, [](Connection& c, const ProcArgs& a) {
               const QString item = required(a, 0, QStringLiteral("exam code"));
               const QString refNum = a.text(1).trimmed();
               if (refNum.isEmpty())
                   throw DbError(QStringLiteral("The cash-link update of %1 needs the charge slip number of the line.").arg(item));
               const int n = c.execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET Posted = 1 WHERE ItemID = ? AND RefNum = ? AND Posted = 0"),
                                       {item, refNum});
               if (n == 0)
                   throw DbError(QStringLiteral("No unposted cash assessment of %1 under %2.").arg(item, refNum));
               return Recordset();
           }});

    // One item of a cash assessment; the 24 values in the order the
    // charging windows send them, and the package deal's code when the item
    // was assessed as part of one.
    r.add({QStringLiteral("LABORATORY.LAB_AssessmentEntry"), 17, 25, true, [](Connection& c, const ProcArgs& a) {
               const Money amount = amountArg(a, 2, QStringLiteral("amount"));
               if (amount < Money())
                   throw DbError(QStringLiteral("The amount of %1 cannot be below zero.").arg(a.text(1).trimmed()));
               c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, "
                                        "DoctorID, Extra9, Extra10, SpecimenID, Stat, Transplant, Dialysis, HospNum, RefNum, IdNum, RevenueID, "
                                        "DoctorName, Extra20, Fee, Service, Barcode, Remarks, PackageID, Posted) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                         {a.text(0).trimmed(), required(a, 1, QStringLiteral("exam code")), QVariant::fromValue(amount), a.text(3).trimmed(),
                          dateArg(c, a, 4, QStringLiteral("entry date")), wholeArg(a, 5, QStringLiteral("line number")), quantityArg(a, 6).text(),
                          a.text(7).trimmed(), a.text(8), a.text(9), a.text(10).trimmed(), a.text(11).trimmed(),
                          wholeArg(a, 12, QStringLiteral("transplant value")), wholeArg(a, 13, QStringLiteral("dialysis value")),
                          a.text(14).trimmed(), required(a, 15, QStringLiteral("charge slip number")), a.text(16).trimmed(),
                          a.text(17).trimmed(), a.text(18).trimmed(), a.text(19).trimmed(),
                          QVariant::fromValue(feeArg(a, 20, QStringLiteral("fee"))), wholeArg(a, 21, QStringLiteral("service flag")),
                          a.text(22).trimmed(), a.text(23), a.text(24).trimmed()});
               return Recordset();
           }});

    // One printed charge-slip line for a user (exam code, description,
    // quantity, amount, remarks, employee code).
    r.add({QStringLiteral("LABORATORY.lab_savechargeslip2"), 6, 6, true, [](Connection& c, const ProcArgs& a) {
               c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabChargeSlip (UserID, ItemID, Description, Quantity, Amount, Remarks) "
                                        "VALUES (?, ?, ?, ?, ?, ?)"),
                         {required(a, 5, QStringLiteral("employee code")), a.text(0).trimmed(), a.text(1).trimmed(), quantityArg(a, 2).text(),
                          QVariant::fromValue(amountArg(a, 3, QStringLiteral("amount"))), a.text(4)});
               return Recordset();
           }});

    // ---- Charge-slip numbers ------------------------------------------

    // One row when the number stands anywhere a charge slip, assessment or
    // invoice number is kept; none when it is free.
    r.add({QStringLiteral("LABORATORY.Verifiy_Chargeslip"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const QString n = a.text(0).trimmed();
               if (n.isEmpty())
                   return Recordset({QStringLiteral("Used")});
               return c.query(QStringLiteral("SELECT 1 AS Used WHERE ") + chargeSlipUsedCondition(),
                              QVariantList(chargeSlipUsePlaces(), n));
           }});

    // Sets where an employee's series goes on (employee code, the last
    // number issued): the next charge takes the number after it.
    r.add({QStringLiteral("LABORATORY.Update_Chargeslip"), 2, 2, true, [](Connection& c, const ProcArgs& a) {
               const QString employee = required(a, 0, QStringLiteral("employee code"));
               bool ok = false;
               const qint64 last = a.text(1).trimmed().toLongLong(&ok);
               if (!ok || last < 0)
                   throw DbError(QStringLiteral("Invalid Chargeslip Number!"));
               if (c.execute(QStringLiteral("UPDATE LABORATORY..tbChargeslip SET ChargeSlip = ? WHERE EmployeeID = ?"), {last, employee}) == 0)
                   c.execute(QStringLiteral("INSERT INTO LABORATORY..tbChargeslip (EmployeeID, ChargeSlip) VALUES (?, ?)"), {employee, last});
               return Recordset();
           }});

    // ---- Accounts -----------------------------------------------------

    // Rows when the patient's account is closed for the department (or for
    // every department): no more charges.
    r.add({QStringLiteral("LABORATORY.Lab_CheckClearance"), 1, 2, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT IdNum, DepartmentID, ClosedDate FROM BILLING..tbBillAccountClosed "
                                             "WHERE IdNum = ? AND (COALESCE(DepartmentID, '') = '' OR DepartmentID = ?)"),
                              {a.text(0).trimmed(), a.text(1).trimmed()});
           }});
}

} // namespace lab::databases
