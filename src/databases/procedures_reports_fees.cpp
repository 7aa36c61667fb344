// The sources of the fee and correction reports: what was taken back of the
// charges (cancelled, refunded and credited lines with their reversal
// amounts), the station lines a laboratory revoked or cancelled, and the
// user-action log of a department.
#include "databases/billreversal.h"
#include "databases/databases.h"
#include "databases/reportmoney.h"
#include "databases/reportsources.h"
#include "databases/requestrules.h"
#include "platform/core/money.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Codes compare as the hospital's databases compared them.
QString key(const QString& s) { return s.trimmed().toUpper(); }

// Employee names by code, read once per code. A compound log code such as
// "1001-1002" (the user and the supervisor who cleared the act) takes the
// name of its first part.
class EmployeeNames {
public:
    explicit EmployeeNames(Connection& c) : m_c(c) {}
    QString operator()(const QString& code)
    {
        const QString k = code.trimmed();
        if (k.isEmpty())
            return QString();
        auto it = m_names.constFind(k);
        if (it != m_names.cend())
            return *it;
        QString name = lookup(k);
        if (name.isEmpty() && k.contains(QLatin1Char('-')))
            name = lookup(k.section(QLatin1Char('-'), 0, 0).trimmed());
        m_names.insert(k, name);
        return name;
    }

private:
    QString lookup(const QString& code)
    {
        return variantToText(m_c.scalar(L("SELECT EmployeeName FROM PASSWORD..tbEmployee WHERE EmployeeCode = ?"), {code})).trimmed();
    }
    Connection& m_c;
    QHash<QString, QString> m_names;
};

// ---- The corrections source ------------------------------------------------

const QStringList& correctionColumns()
{
    static const QStringList cols{
        L("Kind"),            // CANCELLED, REFUNDED or CREDITED
        L("KindOrder"),       // 1, 2, 3
        L("CorrectionDate"),  // when it was taken back
        L("CorrectionDay"),
        L("RefNum"),
        L("RequestNum"),      // the master line; empty for a credited item
        L("IdNum"),
        L("HospNum"),
        L("PatientName"),
        L("PatientGroup"),
        L("StationRequestNum"),
        L("ItemID"),          // the exam, the profile or the reader of a credited fee
        L("Exam"),
        L("Section"),
        L("Quantity"),
        L("ChargedAmount"),   // what the line was charged (exam)
        L("ExamAmount"),      // what its reversal lines took back of the exam (positive)
        L("FeeAmount"),       // of the reader's fee
        L("Amount"),          // the two together
        L("Reason"),
        L("SupervisorID"),
        L("Supervisor"),
        L("UserID"),
        L("UserName"),
        L("AdviceNum"),
        L("ORNumber"),
    };
    return cols;
}

// One charged line of a slip as the request source reads it, with the
// fields a pairing of reversals needs.
struct SlipLine {
    QString requestNum, idNum, hospNum, patientName, group, stationLine, item, exam, section, profile, profileName, reader;
    QVariant quantity;
    Money amount, readerFee;
    // A line cancelled that now stands refunded ("C"): the refund of a paid
    // line an older program cancelled as if unpaid took the cancellation
    // over, its reversal lines with it. It is read as that refund alone.
    bool refundedSince = false;
    qint64 unit = 0;   // what was charged and is taken back together (a profile's one charge)
};

struct Slip {
    QString idNum, hospNum, patientName, group;
    QHash<QString, SlipLine> lines;   // by RequestNum
    QList<SlipLine> inOrder;
    QHash<QString, Money> examTaken;  // by RequestNum: what its cancellation or refund reversed
    QHash<QString, Money> feeTaken;
};

// A reversal line of a slip that a cancellation or a refund wrote, as the
// money source reads it (memo reversals are the memo's own).
struct Reversal {
    QString item;          // the exam or profile; for a fee, the reader
    bool fee = false;
    Money amount;          // positive: what it took back
    bool used = false;
};

// Reads a slip and pairs each of its lines cancelled or refunded in the
// period, in the order they were taken back, with the reversal lines of the
// period that took them back: the exam's (a profile's one line goes with its
// first member taken back) and the reader's fee (the line's own fee first),
// as the reversal writer chose them.
Slip readSlip(Connection& c, const QString& refNum, QList<Reversal> reversals, const ReportPeriod& period)
{
    Slip s;
    const Recordset lines = c.call(L("LABORATORY..Lab_ReportRequestLines"), {L("SLIP"), QVariant(), QVariant(), refNum});
    QHash<QString, QPair<QString, Money>> readers;   // RequestNum → reader, fee
    QSet<QString> refundedNow;
    for (const Row r : c.query(L("SELECT RequestNum, COALESCE(ReaderID, '') AS ReaderID, ReaderFee, COALESCE(RequestStatus, '') AS RequestStatus "
                                 "FROM LABORATORY..tbLabMaster WHERE RefNum = ?"),
                               {refNum})) {
        readers.insert(r.text(L("RequestNum")).trimmed(), qMakePair(r.text(L("ReaderID")).trimmed(), r.money(L("ReaderFee"))));
        if (key(r.text(L("RequestStatus"))) == QLatin1String("C"))
            refundedNow.insert(r.text(L("RequestNum")).trimmed());
    }
    const QHash<qint64, RequestBillLines> posted = requestBillLines(c, refNum);
    for (const Row r : lines) {
        SlipLine l;
        l.requestNum = r.text(L("RequestNum")).trimmed();
        l.unit = posted.value(l.requestNum.toLongLong()).unit;
        l.idNum = r.text(L("IdNum"));
        l.hospNum = r.text(L("HospNum"));
        l.patientName = r.text(L("PatientName"));
        l.group = r.text(L("PatientGroup"));
        l.stationLine = r.text(L("StationRequestNum"));
        l.item = r.text(L("ItemID")).trimmed();
        l.exam = r.text(L("Exam"));
        l.section = r.text(L("Section"));
        l.profile = r.text(L("ProfileID")).trimmed();
        l.profileName = r.text(L("Profile"));
        l.quantity = r.value(L("Quantity"));
        l.amount = r.money(L("Amount"));
        l.reader = readers.value(l.requestNum).first;
        l.readerFee = readers.value(l.requestNum).second;
        l.refundedSince = refundedNow.contains(l.requestNum);
        if (s.inOrder.isEmpty()) {
            s.idNum = l.idNum;
            s.hospNum = l.hospNum;
            s.patientName = l.patientName;
            s.group = l.group;
        }
        s.lines.insert(l.requestNum, l);
        s.inOrder << l;
    }
    if (s.inOrder.isEmpty())
        return s;

    // The lines taken back, in the order they were.
    struct Event {
        QDateTime when;
        qint64 requestNum;
        QString key;
    };
    QList<Event> events;
    QVariantList p{refNum};
    const QString cancelled = reportPeriodCondition(L("CancelledDate"), period, p);
    p << refNum;
    const QString refunded = reportPeriodCondition(L("TransDate"), period, p);
    for (const Row r : c.query(L("SELECT RequestNum, CancelledDate AS EventDate, 1 AS Cancelled FROM LABORATORY..tbLabCancellation WHERE RefNum = ?")
                                   + cancelled
                                   + L(" UNION ALL SELECT RequestNum, MIN(TransDate), 0 FROM LABORATORY..tbLabRefund WHERE RefNum = ? AND Kind = 'R'")
                                   + refunded + L(" GROUP BY RequestNum"),
                               p)) {
        const QString request = r.text(L("RequestNum")).trimmed();
        if (r.integer(L("Cancelled")) != 0 && s.lines.value(request).refundedSince)
            continue;
        events << Event{r.dateTime(L("EventDate")), request.toLongLong(), request};
    }
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.when != b.when ? a.when < b.when : a.requestNum < b.requestNum;
    });
    for (const Event& e : events) {
        const auto line = s.lines.constFind(e.key);
        if (line == s.lines.cend())
            continue;
        const QString examItem = key(line->profile.isEmpty() ? line->item : line->profile);
        for (Reversal& r : reversals)
            if (!r.used && !r.fee && r.item == examItem) {
                r.used = true;
                s.examTaken[e.key] += r.amount;
                break;
            }
        if (line->reader.isEmpty())
            continue;
        Reversal* pick = nullptr;
        for (Reversal& r : reversals) {
            if (r.used || !r.fee || r.item != key(line->reader))
                continue;
            if (!pick)
                pick = &r;
            if (r.amount == line->readerFee) {
                pick = &r;
                break;
            }
        }
        if (pick) {
            pick->used = true;
            s.feeTaken[e.key] += pick->amount;
        }
    }
    return s;
}

// The corrections of a period: every line cancelled (with its reason and the
// supervisor who cleared it), refunded (exam and fee as one line) or credited
// by a memo, with what its reversal lines took back. Arguments: start, end.
Recordset correctionsSource(Connection& c, const ProcArgs& a)
{
    const ReportPeriod period = reportPeriodOf(a, 0, 1);
    Recordset out(correctionColumns());
    if (period.from.isValid() && period.to.isValid() && period.from >= period.to)
        return out;

    QVariantList kp;
    const Recordset cancellations = c.query(L("SELECT RequestNum, RefNum, CancelledDate, SupervisorID, EmployeeCode, Reason "
                                              "FROM LABORATORY..tbLabCancellation WHERE 1 = 1")
                                                + reportPeriodCondition(L("CancelledDate"), period, kp),
                                            kp);
    QVariantList rp;
    const Recordset refunds = c.query(L("SELECT LineID, Kind, RefNum, RequestNum, ItemID, Description, COALESCE(RevenueID, '') AS RevenueID, Quantity, "
                                        "Amount, AdviceNum, ORNumber, EmployeeCode, TransDate, SupervisorID FROM LABORATORY..tbLabRefund "
                                        "WHERE Kind IN ('R', 'M')")
                                          + reportPeriodCondition(L("TransDate"), period, rp) + L(" ORDER BY LineID"),
                                      rp);
    // What the cancellations and refunds of the period took back: their
    // reversal lines in the money source, by slip.
    QHash<QString, QList<Reversal>> reversals;
    for (const Row r : reportMoneyLines(c, MoneyQuery{period, QString(), QString(), QStringLiteral("DATE"), QString()})) {
        const QString entry = key(r.text(L("Entry")));
        if (entry == QLatin1String("CANCELLED") || entry == QLatin1String("REFUNDED"))
            reversals[r.text(L("RefNum")).trimmed()] << Reversal{key(r.text(L("ItemID"))), key(r.text(L("Kind"))) == QLatin1String("FEE"),
                                                                 -r.money(L("Amount"))};
    }
    QHash<QString, Slip> slips;
    const auto slipOf = [&](const QString& refNum) -> const Slip& {
        auto it = slips.find(refNum);
        if (it == slips.end())
            it = slips.insert(refNum, readSlip(c, refNum, reversals.value(refNum), period));
        return *it;
    };
    EmployeeNames names(c);
    QList<QVariantList> rows;
    // A profile's members taken back the same way on the same day are the
    // profile's one bill line: one row, named by the profile. The same
    // profile charged twice on a slip is two charges: a row each, each with
    // its own advice and request.
    QHash<QString, int> profileRows;
    const auto add = [&](const char* kind, int order, const QDateTime& when, const QString& refNum, const SlipLine* line, const Slip& slip,
                         const QString& item, const QString& exam, const QString& section, const QVariant& quantity, const Money& charged,
                         const Money& examAmount, const Money& feeAmount, const QString& reason, const QString& supervisor,
                         const QString& user, const QString& advice, const QString& orNumber) {
        if (line && !line->profile.isEmpty()) {
            const QString profileKey = L(kind) + QLatin1Char('|') + when.date().toString(Qt::ISODate) + QLatin1Char('|') + refNum + QLatin1Char('|')
                                       + key(line->profile) + QLatin1Char('|') + QString::number(line->unit);
            const auto seen = profileRows.constFind(profileKey);
            if (seen != profileRows.cend()) {
                QVariantList& row = rows[*seen];
                const auto addTo = [&](const char* column, const Money& m) {
                    const int i = int(correctionColumns().indexOf(L(column)));
                    row[i] = QVariant::fromValue(row.at(i).value<Money>() + m);
                };
                addTo("ChargedAmount", charged);
                addTo("ExamAmount", examAmount);
                addTo("FeeAmount", feeAmount);
                addTo("Amount", examAmount + feeAmount);
                return;
            }
            profileRows.insert(profileKey, int(rows.size()));
        }
        rows << QVariantList{L(kind), order, when, when.date(), refNum, line ? line->requestNum : QString(),
                             line ? line->idNum : slip.idNum, line ? line->hospNum : slip.hospNum,
                             line ? line->patientName : slip.patientName, line ? line->group : slip.group,
                             line ? line->stationLine : QString(), item, exam, section, quantity, QVariant::fromValue(charged),
                             QVariant::fromValue(examAmount), QVariant::fromValue(feeAmount), QVariant::fromValue(examAmount + feeAmount),
                             reason, supervisor.trimmed(), names(supervisor), user.trimmed(), names(user), advice, orNumber};
    };

    for (const Row k : cancellations) {
        const QString refNum = k.text(L("RefNum")).trimmed();
        const QString requestNum = k.text(L("RequestNum")).trimmed();
        const Slip& slip = slipOf(refNum);
        const auto line = slip.lines.constFind(requestNum);
        const SlipLine* l = line == slip.lines.cend() ? nullptr : &*line;
        if (l && l->refundedSince)
            continue;
        const BilledItem billed = l ? billedItem(l->item, l->exam, l->profile, l->profileName) : BilledItem{};
        add("CANCELLED", 1, k.dateTime(L("CancelledDate")), refNum, l, slip, billed.item, billed.name,
            l ? l->section : QString(), l ? l->quantity : QVariant(), l ? l->amount : Money(), slip.examTaken.value(requestNum),
            slip.feeTaken.value(requestNum), k.text(L("Reason")), k.text(L("SupervisorID")), k.text(L("EmployeeCode")), QString(), QString());
    }

    // A refund keeps its exam and its fee as two lines of one request: they
    // print as one refunded line.
    struct Refund {
        QDateTime when;
        QString refNum, supervisor, user, advice, orNumber;
        Money exam, fee;
    };
    QList<QString> refundOrder;
    QHash<QString, Refund> byRequest;
    for (const Row r : refunds) {
        const QString refNum = r.text(L("RefNum")).trimmed();
        const bool fee = key(r.text(L("RevenueID"))) != L("LB") && !r.text(L("RevenueID")).trimmed().isEmpty();
        if (r.text(L("Kind")).trimmed() == L("M")) {
            const Slip& slip = slipOf(refNum);
            const QString item = r.text(L("ItemID")).trimmed();
            QString section;
            for (const SlipLine& l : slip.inOrder)
                if (key(l.profile.isEmpty() ? l.item : l.profile) == key(item)) {
                    section = l.section;
                    break;
                }
            const Money amount = r.money(L("Amount"));
            add("CREDITED", 3, r.dateTime(L("TransDate")), refNum, nullptr, slip, item, r.text(L("Description")), fee ? QString() : section,
                r.value(L("Quantity")), Money(), fee ? Money() : amount, fee ? amount : Money(), QString(), QString(), r.text(L("EmployeeCode")),
                QString(), QString());
            continue;
        }
        const QString requestNum = r.text(L("RequestNum")).trimmed();
        auto it = byRequest.find(requestNum);
        if (it == byRequest.end()) {
            refundOrder << requestNum;
            it = byRequest.insert(requestNum, Refund{r.dateTime(L("TransDate")), refNum, r.text(L("SupervisorID")), r.text(L("EmployeeCode")),
                                                     r.text(L("AdviceNum")), r.text(L("ORNumber")), {}, {}});
        }
        (fee ? it->fee : it->exam) += r.money(L("Amount"));
    }
    for (const QString& requestNum : refundOrder) {
        const Refund& f = byRequest[requestNum];
        const Slip& slip = slipOf(f.refNum);
        const auto line = slip.lines.constFind(requestNum);
        const SlipLine* l = line == slip.lines.cend() ? nullptr : &*line;
        const BilledItem billed = l ? billedItem(l->item, l->exam, l->profile, l->profileName) : BilledItem{};
        add("REFUNDED", 2, f.when, f.refNum, l, slip, billed.item, billed.name, l ? l->section : QString(),
            l ? l->quantity : QVariant(), l ? l->amount : Money(), f.exam, f.fee, QString(), f.supervisor, f.user, f.advice, f.orNumber);
    }

    const int day = int(correctionColumns().indexOf(L("CorrectionDay")));
    const int slipCol = int(correctionColumns().indexOf(L("RefNum")));
    const int order = int(correctionColumns().indexOf(L("KindOrder")));
    const int when = int(correctionColumns().indexOf(L("CorrectionDate")));
    const int request = int(correctionColumns().indexOf(L("RequestNum")));
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& x, const QVariantList& y) {
        if (x.at(day).toDate() != y.at(day).toDate())
            return x.at(day).toDate() < y.at(day).toDate();
        if (const int k = QString::compare(x.at(slipCol).toString(), y.at(slipCol).toString(), Qt::CaseInsensitive))
            return k < 0;
        if (x.at(order).toInt() != y.at(order).toInt())
            return x.at(order).toInt() < y.at(order).toInt();
        if (x.at(when).toDateTime() != y.at(when).toDateTime())
            return x.at(when).toDateTime() < y.at(when).toDateTime();
        return x.at(request).toString().toLongLong() < y.at(request).toString().toLongLong();
    });
    for (const QVariantList& r : rows)
        out.appendRow(r);
    return out;
}

// ---- The station adjustments -------------------------------------------------

// The station lines of a department revoked or cancelled in a period: those
// revoked before any charge (on the day they were revoked) and those charged
// and then cancelled, refunded or credited (on the day of the correction,
// with what it took back). Arguments: start, end, department ("L" the
// laboratory, else a revenue code).
Recordset stationAdjustments(Connection& c, const ProcArgs& a)
{
    Recordset out({L("StationID"), L("PatientName"), L("HospNum"), L("IdNum"), L("RoomID"), L("StationRequestNum"), L("RefNum"), L("ItemID"),
                   L("Exam"), L("Quantity"), L("Amount"), L("Action"), L("AdjustedDate"), L("AdjustedBy"), L("AdjustedByName"), L("Remarks")});
    const ReportPeriod period = reportPeriodOf(a, 0, 1);
    if (period.from.isValid() && period.to.isValid() && period.from >= period.to)
        return out;
    const QString department = a.text(2).trimmed().toUpper();
    const QString revenue = department.isEmpty() || department == L("L") ? L("LB") : department;

    const QString columns = L("SELECT n.RequestNum, n.ReferenceNum, n.IdNum, n.HospNum, "
                              "COALESCE(pm.LastName || ', ' || pm.FirstName, cp.LastName || ', ' || cp.FirstName, "
                              "COALESCE(n.LastName, '') || ', ' || COALESCE(n.FirstName, '')) AS PatientName, "
                              "n.RoomID, n.StationID, n.ItemID, COALESCE(e.LabExam, n.Description, n.ItemID) AS Exam, n.Quantity, n.Amount, "
                              "n.ProcessedDate, n.ProcessedBy, n.RevokeRemarks "
                              "FROM STATION..tbNurseCommunicationFile n "
                              "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = n.ItemID "
                              "LEFT JOIN PATIENT_DATA..tbMaster pm ON pm.HospNum = n.HospNum "
                              "LEFT JOIN PATIENT_DATA..tbCashPatient cp ON cp.HospNum = n.HospNum "
                              "WHERE n.RecordStatus = ? AND COALESCE(n.RevenueID, 'LB') = ? AND COALESCE(n.ItemID, '') <> ?");
    EmployeeNames names(c);
    QList<QVariantList> rows;
    const auto add = [&](const Row& n, const QVariant& amount, const QString& action, const QDateTime& when, const QString& by) {
        rows << QVariantList{n.text(L("StationID")), n.text(L("PatientName")), n.text(L("HospNum")), n.text(L("IdNum")), n.text(L("RoomID")),
                             n.text(L("RequestNum")), n.text(L("ReferenceNum")), n.text(L("ItemID")), n.text(L("Exam")), n.value(L("Quantity")),
                             amount, action, when, by.trimmed(), names(by), n.text(L("RevokeRemarks"))};
    };

    // Revoked before any charge.
    {
        QVariantList p{stationRevokedStatus(), revenue, cancellationNoticeCode()};
        const QString w = reportPeriodCondition(L("n.ProcessedDate"), period, p) + L(" AND COALESCE(n.ReferenceNum, '') = ''");
        for (const Row n : c.query(columns + w, p))
            add(n, QVariant::fromValue(n.money(L("Amount"))), L("REVOKED"), n.dateTime(L("ProcessedDate")), n.text(L("ProcessedBy")));
    }

    // Charged and then taken back: each station line once, with what the
    // corrections of its charged lines took back in the period.
    if (revenue == L("LB")) {
        const Recordset corrections = correctionsSource(c, ProcArgs({a.value(0), a.value(1)}));
        struct Taken {
            QString action, by;
            QDateTime when;
            Money amount;
        };
        QList<QPair<QString, QString>> order;   // station line, slip
        QHash<QString, Taken> taken;
        for (const Row r : corrections) {
            QStringList stationLines;
            const QString refNum = r.text(L("RefNum")).trimmed();
            if (!r.text(L("StationRequestNum")).trimmed().isEmpty()) {
                stationLines << r.text(L("StationRequestNum")).trimmed();
            } else if (r.text(L("Kind")) == L("CREDITED")) {
                // A memo names an item of the slip: the station lines of its
                // master lines that the memo marked.
                for (const Row m : c.query(L("SELECT DISTINCT NurseRequestNum FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND "
                                             "(ItemID = ? AND COALESCE(ProfileID, '') = '' OR ProfileID = ?) AND COALESCE(NurseRequestNum, '') <> ''"),
                                           {refNum, r.text(L("ItemID")).trimmed(), r.text(L("ItemID")).trimmed()}))
                    stationLines << m.text(L("NurseRequestNum")).trimmed();
            }
            for (const QString& s : stationLines) {
                const QString k = s + QLatin1Char('|') + refNum;
                auto it = taken.find(k);
                if (it == taken.end()) {
                    order << qMakePair(s, refNum);
                    it = taken.insert(k, Taken{r.text(L("Kind")), r.text(L("UserID")), r.dateTime(L("CorrectionDate")), {}});
                }
                it->amount += r.money(L("Amount"));
            }
        }
        for (const auto& [stationLine, refNum] : order) {
            const Taken& t = taken[stationLine + QLatin1Char('|') + refNum];
            for (const Row n : c.query(columns + L(" AND n.RequestNum = ? AND n.ReferenceNum = ?"),
                                       {stationRevokedStatus(), revenue, cancellationNoticeCode(), stationLine, refNum}))
                add(n, QVariant::fromValue(t.amount), t.action, t.when, t.by);
        }
    }

    std::stable_sort(rows.begin(), rows.end(), [](const QVariantList& x, const QVariantList& y) {
        for (int i : {0, 1, 3}) {
            if (const int k = QString::compare(x.at(i).toString().trimmed(), y.at(i).toString().trimmed(), Qt::CaseInsensitive))
                return k < 0;
        }
        return x.at(12).toDateTime() < y.at(12).toDateTime();
    });
    for (const QVariantList& r : rows)
        out.appendRow(r);
    return out;
}

// ---- The doctors' contribution --------------------------------------------

// The exam lines of the money source in a period, by requesting doctor (name,
// code) and date: what each doctor's requests brought in, net of what was
// taken back. Arguments: start, end.
Recordset doctorsContribution(Connection& c, const ProcArgs& a)
{
    const Recordset money = reportMoneyLines(c, MoneyQuery{reportPeriodOf(a, 0, 1), QString(), QString(), QStringLiteral("DATE"), QStringLiteral("EXAM")});
    QList<QVariantList> rows;
    const int doctor = int(money.columns().indexOf(L("Doctor")));
    const int doctorId = int(money.columns().indexOf(L("DoctorID")));
    for (int i = 0; i < money.rowCount(); ++i) {
        QVariantList r = money.rawRow(i);
        if (r.at(doctorId).toString().trimmed().isEmpty())
            r[doctor] = L("NO REQUESTING DOCTOR");
        else
            r[doctor] = r.at(doctor).toString().toUpper();
        rows << r;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& x, const QVariantList& y) {
        if (const int k = QString::compare(x.at(doctor).toString(), y.at(doctor).toString(), Qt::CaseInsensitive))
            return k < 0;
        return QString::compare(x.at(doctorId).toString(), y.at(doctorId).toString(), Qt::CaseInsensitive) < 0;
    });
    Recordset out(money.columns());
    for (const QVariantList& r : rows)
        out.appendRow(r);
    return out;
}

// ---- The user-action log -----------------------------------------------------

// Every line a department wrote to the user-action log in a period, by user
// and time: nothing is left out, the report launches' own lines included.
// Arguments: department, start, end.
Recordset userActions(Connection& c, const ProcArgs& a)
{
    Recordset out({L("UserID"), L("UserName"), L("LogTime"), L("LogDay"), L("Action"), L("HostName")});
    const ReportPeriod period = reportPeriodOf(a, 1, 2);
    if (period.from.isValid() && period.to.isValid() && period.from >= period.to)
        return out;
    QVariantList p{a.text(0).trimmed()};
    const QString w = reportPeriodCondition(L("transdate"), period, p);
    EmployeeNames names(c);
    for (const Row r : c.query(L("SELECT Userid, transdate, Remarks, HostName FROM BUILD_FILE..tbBuild_LogUserUpdate WHERE Department = ?") + w
                                   + L(" ORDER BY Userid, transdate, LogID"),
                               p)) {
        const QDateTime at = r.dateTime(L("transdate"));
        const QString user = r.text(L("Userid")).trimmed();
        out.appendRow({user, names(user), at, at.date(), r.text(L("Remarks")), r.text(L("HostName"))});
    }
    return out;
}


// ---- The fee source ---------------------------------------------------------

const QStringList& feeColumns()
{
    static const QStringList cols{
        L("LineDate"),        // the bill line's own date (a reversal's when it was written)
        L("LineDay"),
        L("PaidDate"),        // the cashier's receipt date of a paid line; a reversal's own date
        L("ORNumber"),
        L("RefNum"),
        L("IdNum"),
        L("HospNum"),
        L("PatientName"),
        L("PatientGroup"),
        L("ReaderID"),
        L("Reader"),          // "LAST, FIRST"; "NO READER" for a fee line without one
        L("ReaderOnFile"),    // 1 when the reader is a doctor on file
        L("DoctorID"),        // the requesting doctor
        L("Doctor"),
        L("ItemID"),          // the exam (a profile's line under the profile)
        L("Exam"),
        L("SectionID"),
        L("Section"),
        L("RevenueID"),
        L("Kind"),            // CHARGED, CANCELLED, REFUNDED, CREDITED
        L("Quantity"),
        L("Fee"),             // signed: a reversal is negative
        L("RFCode"),          // the readers'-fee section of the exam's section
        L("RFSection"),
        L("SharePercent"),
        L("ReaderShare"),     // the fee × per cent, rounded half away from zero per line
        L("HospitalShare"),   // the fee less the reader's share
    };
    return cols;
}

struct FeeSection {
    QString code, name;
    QStringList labSections;   // keys
    QString percent;
};

QList<FeeSection> feeSections(Connection& c)
{
    QList<FeeSection> out;
    for (const Row r : c.query(L("SELECT Code, SectionName, LabSections, ReaderShare FROM LABORATORY..tblabRFsections ORDER BY Code"))) {
        // The per cent as an exact decimal of two places, the same text on
        // both engines.
        FeeSection s{r.text(L("Code")).trimmed(), r.text(L("SectionName")).trimmed(), {},
                     Money::fromVariant(r.value(L("ReaderShare"))).toString()};
        for (const QString& part : r.text(L("LabSections")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty())
                s.labSections << key(part);
        out << s;
    }
    return out;
}

// The readers' fee lines of a period with their reader, requesting doctor,
// exam, section, patient, charge slip and, for lines paid at the cashier,
// the receipt's date; each with the reader's share of its readers'-fee
// section (a section in no readers'-fee section leaves the reader the whole
// fee). Arguments:
//  selection  CHARGED  every fee line on its own date (a reversal on the day
//                      it was written, with its sign)
//             PAID     the lines paid against an official receipt, on the
//                      receipt's date; a refund or credit on its own date
//  start, end the period (whole days)
//  reader     a doctor's code; empty or "0" for every reader
//  section    the name of a readers'-fee section; empty for all
//  order      READER (reader, date), DOCTOR (requesting doctor, reader,
//             date) or SECTION (readers'-fee section, reader, date)
Recordset feeSource(Connection& c, const ProcArgs& a)
{
    Recordset out(feeColumns());
    const QString selection = a.text(0).trimmed().toUpper();
    const ReportPeriod period = reportPeriodOf(a, 1, 2);
    const QString reader = key(a.text(3));
    const bool allReaders = reader.isEmpty() || reader == L("0");
    const QString sectionName = a.text(4).trimmed();
    const QString order = a.text(5).trimmed().toUpper();
    if (selection != L("CHARGED") && selection != L("PAID"))
        throw DbError(L("Unknown selection of the fee source: %1").arg(a.text(0)));
    if (period.from.isValid() && period.to.isValid() && period.from >= period.to)
        return out;
    const bool paid = selection == L("PAID");

    const QList<FeeSection> sections = feeSections(c);
    const FeeSection* only = nullptr;
    if (!sectionName.isEmpty()) {
        for (const FeeSection& s : sections)
            if (key(s.name) == key(sectionName))
                only = &s;
        if (!only)
            return out;   // a section that is not on file reads nothing
    }
    QHash<QString, QString> doctors;
    for (const Row r : c.query(L("SELECT DoctorID, LastName, FirstName FROM BUILD_FILE..tbCoDoctor")))
        doctors.insert(key(r.text(L("DoctorID"))), (r.text(L("LastName")).trimmed() + L(", ") + r.text(L("FirstName")).trimmed()).toUpper());
    if (!allReaders && !doctors.contains(reader))
        return out;   // a doctor not on file has no fees to list

    // The fee lines come from the money source. Paid lines are read by the
    // receipt's date: the charges of the receipts issued in the period,
    // whenever charged, and the reversals of paid lines written in the
    // period; the money source is read from the first charge day of those
    // receipts.
    QHash<QString, QDateTime> receipts;   // OR number → date
    ReportPeriod read = period;
    if (paid) {
        QVariantList op;
        const QString ors = reportPeriodCondition(L("o.ORDate"), period, op);
        for (const Row r : c.query(L("SELECT o.ORNumber, o.ORDate FROM BILLING..tbCashReceipt o WHERE 1 = 1") + ors, op))
            receipts.insert(key(r.text(L("ORNumber"))), r.dateTime(L("ORDate")));
        const QDateTime first = variantToDateTime(c.scalar(L("SELECT MIN(m.RequestDate) FROM LABORATORY..tbLabMaster m JOIN BILLING..tbCashReceipt o "
                                                             "ON o.ORNumber = m.ORNum WHERE 1 = 1") + ors, op));
        if (first.isValid() && (!read.from.isValid() || first < read.from))
            read.from = QDateTime(first.date(), QTime(0, 0));
    }
    const Recordset money = reportMoneyLines(c, MoneyQuery{read, QString(), QString(), QStringLiteral("DATE"), QStringLiteral("FEE")});
    QHash<QString, QVariant> receiptDates;   // paid slips' receipts outside the period, read once
    const auto receiptDate = [&](const QString& orNum) -> QDateTime {
        const QString k = key(orNum);
        if (k.isEmpty())
            return QDateTime();
        if (receipts.contains(k))
            return receipts.value(k);
        auto it = receiptDates.find(k);
        if (it == receiptDates.end())
            it = receiptDates.insert(k, c.scalar(L("SELECT ORDate FROM BILLING..tbCashReceipt WHERE ORNumber = ?"), {orNum.trimmed()}));
        return variantToDateTime(*it);
    };

    QList<QVariantList> rows;
    for (const Row r : money) {
        const QString readerId = r.text(L("ReaderID")).trimmed();
        if (!allReaders && key(readerId) != reader)
            continue;
        const QString entry = r.text(L("Entry")).trimmed().toUpper();
        const bool reversal = entry != QLatin1String("CHARGE");
        const QDateTime when = r.dateTime(L("TransDate"));
        const QString orNum = r.text(L("ORNum")).trimmed();
        // A paid line's charge counts on its receipt's day, a refund or credit
        // of it on its own; a line without a receipt has no date of payment.
        QDateTime paidDate = orNum.isEmpty() ? QDateTime() : reversal ? when : receiptDate(orNum);
        if (paid) {
            if (!paidDate.isValid())
                continue;
            if (reversal ? (period.from.isValid() && when < period.from) : !receipts.contains(key(orNum)))
                continue;
        }
        const QString sectionId = r.text(L("SectionID")).trimmed();
        const FeeSection* section = nullptr;
        for (const FeeSection& s : sections)
            if (s.labSections.contains(key(sectionId))) {
                section = &s;
                break;
            }
        if (only && section != only)
            continue;
        const Money fee = r.money(L("Amount"));
        const QString percent = section ? section->percent : L("100.00");
        const Money share = fee.percentOf(percent);
        const QString readerName = readerId.isEmpty() ? L("NO READER") : r.text(L("Reader")).trimmed().isEmpty() ? readerId : r.text(L("Reader"));
        const QDateTime lineDate = paid ? paidDate : when;
        const QString doctorId = r.text(L("DoctorID")).trimmed();
        rows << QVariantList{lineDate, lineDate.date(), paidDate.isValid() ? QVariant(paidDate) : QVariant(), orNum, r.text(L("RefNum")),
                             r.text(L("IdNum")), r.text(L("HospNum")), r.text(L("PatientName")), r.text(L("PatientGroup")), readerId,
                             readerName.toUpper(), doctors.contains(key(readerId)) ? 1 : 0, doctorId,
                             doctorId.isEmpty() ? QString() : r.text(L("Doctor")).toUpper(), r.text(L("ExamID")), r.text(L("Exam")), sectionId,
                             r.text(L("Section")), r.text(L("RevenueID")), reversal ? entry : L("CHARGED"), r.value(L("Quantity")),
                             QVariant::fromValue(fee), section ? section->code : QString(), section ? section->name : L("OTHER SECTIONS"),
                             percent, QVariant::fromValue(share), QVariant::fromValue(fee - share)};
    }
    const QStringList& cols = feeColumns();
    QList<int> keys;
    const auto at = [&](const char* name) { return int(cols.indexOf(QLatin1String(name))); };
    if (order == L("DOCTOR"))
        keys = {at("Doctor"), at("DoctorID"), at("Reader"), at("ReaderID"), at("LineDate")};
    else if (order == L("SECTION"))
        keys = {at("RFSection"), at("Reader"), at("ReaderID"), at("LineDate")};
    else
        keys = {at("Reader"), at("ReaderID"), at("LineDate")};
    const int slipCol = at("RefNum");
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& x, const QVariantList& y) {
        for (int k : keys) {
            if (x.at(k).userType() == QMetaType::QDateTime) {
                if (x.at(k).toDateTime() != y.at(k).toDateTime())
                    return x.at(k).toDateTime() < y.at(k).toDateTime();
                continue;
            }
            if (const int d = QString::compare(x.at(k).toString().trimmed(), y.at(k).toString().trimmed(), Qt::CaseInsensitive))
                return d < 0;
        }
        return QString::compare(x.at(slipCol).toString(), y.at(slipCol).toString(), Qt::CaseInsensitive) < 0;
    });
    for (const QVariantList& r : rows)
        out.appendRow(r);
    return out;
}

} // namespace

void registerFeeReportProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // What was taken back of the charges in a period (start, end).
    r.add({L("LABORATORY.Lab_ReportCorrections"), 2, 2, false, [](Connection& c, const ProcArgs& a) { return correctionsSource(c, a); }});

    // The station lines revoked or cancelled in a period (start, end,
    // department letter), read from the stations' database.
    r.add({L("STATION.Lab_ReportStationAdjustments"), 2, 3, false, [](Connection& c, const ProcArgs& a) { return stationAdjustments(c, a); }});

    // The readers' fee lines of a period (selection, start, end, reader,
    // readers'-fee section, order).
    r.add({L("LABORATORY.Lab_ReportReaderFees"), 3, 6, false, [](Connection& c, const ProcArgs& a) { return feeSource(c, a); }});

    // The exam lines of a period by requesting doctor (start, end).
    r.add({L("LABORATORY.Lab_ReportDoctorsContribution"), 2, 2, false, [](Connection& c, const ProcArgs& a) { return doctorsContribution(c, a); }});

    // The user-action log of a department in a period (department, start, end).
    r.add({L("LABORATORY.Lab_ReportUserActions"), 3, 3, false, [](Connection& c, const ProcArgs& a) { return userActions(c, a); }});
}

} // namespace lab::databases
