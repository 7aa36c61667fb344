// The money source of the financial reports (see reportmoney.h) and the
// assessment source of the assessment reports.
#include "databases/billreversal.h"
#include "databases/databases.h"
#include "databases/reportdivision.h"
#include "databases/reportmoney.h"
#include "databases/reportsources.h"
#include "platform/core/money.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }
QString key(const QString& s) { return s.trimmed().toUpper(); }

// The lines of one bill table in the period. A reversal line is read with
// the charged line it names (o); a fee line, charged or reversed, with the
// exam line posted just before it on the same slip, which is the exam the
// fee was charged with. The look-ups are scalar subqueries on indexed
// columns, so that a period costs the same whatever the table holds.
Recordset billLines(Connection& c, const QString& table, const ReportPeriod& p, bool readers)
{
    QVariantList params;
    const QString when = reportPeriodCondition(L("b.TransDate"), p, params);
    const QString fee = L("COALESCE(o.RevenueID, b.RevenueID, '') <> 'LB'");
    const QString item = L("COALESCE(o.ItemID, b.ItemID)");
    const QString examLine = L("FROM %1 y WHERE y.RefNum = COALESCE(o.RefNum, b.RefNum) AND y.IdNum = COALESCE(o.IdNum, b.IdNum) "
                               "AND COALESCE(y.RevenueID, '') = 'LB' AND y.ReversesLineID IS NULL "
                               "AND y.BillLineID < COALESCE(o.BillLineID, b.BillLineID) ORDER BY y.BillLineID DESC LIMIT 1")
                                 .arg(table);
    const QString onMaster = L("FROM LABORATORY..tbLabMaster m WHERE m.RefNum = b.RefNum AND (m.ItemID = %1 OR m.ProfileID = %1)").arg(item);
    const QString sql =
        L("SELECT b.BillLineID, b.ReversesLineID, b.TransDate, b.RefNum, b.IdNum, b.HospNum, b.Quantity, b.Amount, b.UserID, b.SpecialFlag, "
          "COALESCE(o.RevenueID, b.RevenueID) AS RevenueID, ")
        + item + L(" AS ItemID, COALESCE(o.DoctorID, b.DoctorID) AS LineDoctor, ")
        + L("CASE WHEN %1 THEN (SELECT y.ItemID %2) END AS FeeExamItem, CASE WHEN %1 THEN (SELECT y.DoctorID %2) END AS FeeExamDoctor, ")
              .arg(fee, examLine)
        + L("op.ER, ") + reportPatientNameSql(L("''"))
        + L(", (SELECT MAX(COALESCE(m.ORNum, '')) FROM LABORATORY..tbLabMaster m WHERE m.RefNum = b.RefNum) AS ORNum, ")
        + L("(SELECT MAX(COALESCE(m.DoctorName, '')) FROM LABORATORY..tbLabMaster m WHERE m.RefNum = b.RefNum) AS TypedDoctor, ")
        + (readers ? L("CASE WHEN %1 THEN NULL ELSE (SELECT MAX(COALESCE(m.ReaderID, '')) %2) END AS MasterReader ").arg(fee, onMaster)
                   : L("NULL AS MasterReader "))
        + L("FROM %1 b LEFT JOIN %1 o ON o.BillLineID = b.ReversesLineID "
            "LEFT JOIN PATIENT_DATA..tbOutPatient op ON op.IdNum = b.IdNum "
            "LEFT JOIN PATIENT_DATA..tbMaster pm ON pm.HospNum = b.HospNum "
            "LEFT JOIN PATIENT_DATA..tbCashPatient cp ON cp.HospNum = b.HospNum "
            "WHERE 1 = 1")
              .arg(table)
        + when + L(" ORDER BY b.BillLineID");
    return c.query(sql, params);
}

// What the cashier took that no bill line carries: the paid items of the
// cash assessments the laboratory took up without a bill (a cash link: the
// request lines stand under the assessment's number and receipt), and the
// refunds of lines that were never billed. A receipt whose assessment was
// posted as charged lines is counted by its bill lines, so no money counts
// twice; a paid item the laboratory has not taken up yet is no procedure
// and no income of the laboratory until it is (posted from the paid cash
// assessments), so that the income and the procedure counts agree.
struct CashLine {
    qint64 id = 0;
    QString table;       // CASH (a paid assessment item) or REFUND (a refund line)
    qint64 chargedId = 0;
    bool fee = false;
    QString entry;
    QDateTime at;
    QString refNum, idNum, hospNum, patientName, itemId, examId, revenueId, doctorId, typedDoctor, readerId, userId, orNum;
    Money quantity, amount;
    bool missing = false;
};

// Which of the receipts reached a bill line through the laboratory master
// lines posted under them.
QSet<QString> billedReceipts(Connection& c, const QStringList& receipts)
{
    QSet<QString> out;
    constexpr qsizetype kChunk = 200;
    for (qsizetype at = 0; at < receipts.size(); at += kChunk) {
        const QStringList part = receipts.mid(at, kChunk);
        QStringList marks;
        QVariantList params;
        for (const QString& r : part) {
            marks << L("?");
            params << r;
        }
        for (const Row r : c.query(L("SELECT DISTINCT m.ORNum FROM LABORATORY..tbLabMaster m WHERE m.ORNum IN (%1) "
                                     "AND (EXISTS (SELECT 1 FROM BILLING..tbBillOPDailyOut b WHERE b.RefNum = m.RefNum) "
                                     "OR EXISTS (SELECT 1 FROM BILLING..tbBillDailyBill b WHERE b.RefNum = m.RefNum))")
                                       .arg(marks.join(L(", "))),
                                   params))
            out.insert(key(r.text(0)));
    }
    return out;
}

// The paid, unrevoked items of the cash assessments made in the period whose
// receipt reached no bill line, on the day assessed (a walk-in pays the day
// he is assessed), each with its assessment's exam for a reader's fee:
// those the laboratory took up (takenUp), or those still waiting for it.
QList<CashLine> paidItems(Connection& c, const ReportPeriod& p, bool takenUp)
{
    QList<CashLine> out;
    QVariantList params;
    const QString when = reportPeriodCondition(L("a.TransDate"), p, params);
    const Recordset paid = c.query(L("SELECT a.AssessmentID, a.RefNum, a.IdNum, a.HospNum, a.PatientName, a.ItemID, a.RevenueID, a.Quantity, "
                                     "a.Amount, a.UserID, a.DoctorID, a.DoctorName, a.ORNumber, a.TransDate FROM BILLING..tbCashAssessment a "
                                     "WHERE COALESCE(a.ORNumber, '') <> '' AND COALESCE(a.Status, '') <> 'R' AND ")
                                       + (takenUp ? L("a.Posted = 1") : L("COALESCE(a.Posted, 0) <> 1")) + when
                                       + L(" ORDER BY a.RefNum, a.AssessmentID"),
                                   params);
    QStringList receipts;
    QSet<QString> seen;
    for (const Row r : paid) {
        const QString receipt = r.text(L("ORNumber")).trimmed();
        if (!seen.contains(receipt)) {
            seen.insert(receipt);
            receipts << receipt;
        }
    }
    const QSet<QString> billed = billedReceipts(c, receipts);
    QString lastRef, lastExam;
    for (const Row r : paid) {
        const QString ref = r.text(L("RefNum")).trimmed();
        if (ref != lastRef) {
            lastRef = ref;
            lastExam.clear();
        }
        CashLine l;
        l.id = r.integer(L("AssessmentID"));
        l.table = L("CASH");
        l.chargedId = l.id;
        l.revenueId = r.text(L("RevenueID")).trimmed();
        l.fee = !l.revenueId.isEmpty() && key(l.revenueId) != QLatin1String("LB");
        l.itemId = r.text(L("ItemID")).trimmed();
        if (!l.fee)
            lastExam = l.itemId;
        if (billed.contains(key(r.text(L("ORNumber")))))
            continue;
        l.entry = L("CHARGE");
        l.at = r.dateTime(L("TransDate"));
        l.refNum = ref;
        l.idNum = r.text(L("IdNum")).trimmed();
        l.hospNum = r.text(L("HospNum")).trimmed();
        l.patientName = r.text(L("PatientName")).trimmed();
        l.examId = l.fee ? lastExam : l.itemId;
        l.doctorId = r.text(L("DoctorID")).trimmed();
        l.typedDoctor = r.text(L("DoctorName")).trimmed();
        l.readerId = l.fee ? l.itemId : QString();
        l.userId = r.text(L("UserID")).trimmed();
        l.orNum = r.text(L("ORNumber")).trimmed();
        l.missing = r.isNull(L("Amount")) || r.isNull(L("Quantity"));
        l.quantity = Money::fromVariant(r.value(L("Quantity")));
        l.amount = r.money(L("Amount"));
        out << l;
    }
    return out;
}

QList<CashLine> cashLines(Connection& c, const ReportPeriod& p)
{
    QList<CashLine> out = paidItems(c, p, true);

    // Refunds of lines no bill line carries (a billed line's refund is its
    // reversal line), on the day given back.
    QVariantList refundParams;
    const QString refundWhen = reportPeriodCondition(L("f.TransDate"), p, refundParams);
    for (const Row r : c.query(L("SELECT f.LineID, f.RefNum, f.RequestNum, f.IdNum, f.ItemID, f.RevenueID, f.Quantity, f.Amount, f.ORNumber, "
                                 "f.EmployeeCode, f.TransDate FROM LABORATORY..tbLabRefund f WHERE f.Kind = 'R'")
                                   + refundWhen + L(" ORDER BY f.LineID"),
                               refundParams)) {
        CashLine l;
        l.revenueId = r.text(L("RevenueID")).trimmed();
        l.fee = key(l.revenueId) != QLatin1String("LB");
        l.refNum = r.text(L("RefNum")).trimmed();
        const QString billedLine = l.fee ? L("SELECT 1 FROM %1 b WHERE b.RefNum = ? AND COALESCE(b.RevenueID, '') <> 'LB' LIMIT 1")
                                         : L("SELECT 1 FROM %1 b WHERE b.RefNum = ? AND b.ItemID = ? AND COALESCE(b.RevenueID, '') = 'LB' LIMIT 1");
        const QVariantList billedArgs = l.fee ? QVariantList{l.refNum} : QVariantList{l.refNum, r.text(L("ItemID")).trimmed()};
        if (!c.query(billedLine.arg(L("BILLING..tbBillOPDailyOut")), billedArgs).isEmpty()
            || !c.query(billedLine.arg(L("BILLING..tbBillDailyBill")), billedArgs).isEmpty())
            continue;
        bool isNumber = false;
        const qint64 requestNum = r.text(L("RequestNum")).trimmed().toLongLong(&isNumber);
        const Recordset master = isNumber ? c.query(L("SELECT HospNum, ItemID, COALESCE(ProfileID, '') AS ProfileID, DoctorID, DoctorName, ReaderID "
                                                      "FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"),
                                                    {requestNum})
                                          : Recordset();
        const auto fromMaster = [&](const char* field) { return master.isEmpty() ? QString() : master.first().text(L(field)).trimmed(); };
        l.id = r.integer(L("LineID"));
        l.table = L("REFUND");
        l.entry = L("REFUNDED");
        l.at = r.dateTime(L("TransDate"));
        l.idNum = r.text(L("IdNum")).trimmed();
        l.hospNum = fromMaster("HospNum");
        l.itemId = r.text(L("ItemID")).trimmed();
        const QString masterExam = fromMaster("ProfileID").isEmpty() ? fromMaster("ItemID") : fromMaster("ProfileID");
        l.examId = l.fee ? masterExam : l.itemId;
        l.doctorId = fromMaster("DoctorID");
        l.typedDoctor = fromMaster("DoctorName");
        l.readerId = l.fee ? fromMaster("ReaderID") : QString();
        l.userId = r.text(L("EmployeeCode")).trimmed();
        l.orNum = r.text(L("ORNumber")).trimmed();
        l.missing = r.isNull(L("Amount")) || r.isNull(L("Quantity"));
        // Stored as given back (positive); a refund is read with its sign.
        l.quantity = -Money::fromVariant(r.value(L("Quantity")));
        l.amount = -r.money(L("Amount"));
        // The paid item it gives back, when the assessment holds it: on the
        // receipt it was paid on (a walk-in taken up at the counter was
        // posted under a slip of its own, its paid rows keeping the
        // assessment's number), else under the slip.
        const QString paidItem = l.fee ? l.readerId : l.itemId;
        const Recordset item = c.query(L("SELECT MIN(AssessmentID) AS AssessmentID, MAX(PatientName) AS PatientName FROM BILLING..tbCashAssessment "
                                         "WHERE ItemID = ? AND ")
                                           + (l.orNum.isEmpty() ? L("RefNum = ?") : L("ORNumber = ?")),
                                       {paidItem, l.orNum.isEmpty() ? l.refNum : l.orNum});
        l.chargedId = item.isEmpty() || item.first().isNull(L("AssessmentID")) ? l.id : item.first().integer(L("AssessmentID"));
        l.patientName = item.isEmpty() ? QString() : item.first().text(L("PatientName")).trimmed();
        if (l.patientName.isEmpty() && !l.hospNum.isEmpty()) {
            const Recordset name = c.query(L("SELECT ") + reportPatientNameSql(L("''"))
                                               + L(" FROM PATIENT_DATA..tbCashPatient cp LEFT JOIN PATIENT_DATA..tbMaster pm ON pm.HospNum = cp.HospNum "
                                                   "WHERE cp.HospNum = ?"),
                                           {l.hospNum});
            l.patientName = name.isEmpty() ? QString() : name.first().text(L("PatientName")).trimmed();
        }
        // Every refund names its patient: else the one the receipt was paid by.
        if (l.patientName.isEmpty() && !l.orNum.isEmpty())
            l.patientName = c.scalar(L("SELECT COALESCE(MAX(PatientName), '') FROM BILLING..tbCashAssessment WHERE ORNumber = ?"), {l.orNum})
                                .toString()
                                .trimmed();
        out << l;
    }
    return out;
}

// The exams of the catalogue with their section and division.
struct ExamInfo {
    QString name, sectionId, section, divisionCode, division;
};

QHash<QString, ExamInfo> examCatalogue(Connection& c)
{
    QHash<QString, ExamInfo> out;
    for (const Row r : c.query(L("SELECT e.LabExamID, e.LabExam, e.SectionID, s.LabSection, e.DivisionCode, d.Division "
                                 "FROM BUILD_FILE..tbCoLabExam e LEFT JOIN BUILD_FILE..tbCoLabSection s ON s.LabSectionID = e.SectionID "
                                 "LEFT JOIN BUILD_FILE..tbCoLabDivision d ON d.DivisionCode = e.DivisionCode")))
        out.insert(key(r.text(L("LabExamID"))), ExamInfo{r.text(L("LabExam")).trimmed(), r.text(L("SectionID")).trimmed(),
                                                        r.text(L("LabSection")).trimmed(), r.text(L("DivisionCode")).trimmed(),
                                                        r.text(L("Division")).trimmed()});
    return out;
}

QHash<QString, QString> doctorNames(Connection& c)
{
    QHash<QString, QString> out;
    for (const Row r : c.query(L("SELECT DoctorID, LastName, FirstName FROM BUILD_FILE..tbCoDoctor"))) {
        const QString last = r.text(L("LastName")).trimmed(), first = r.text(L("FirstName")).trimmed();
        out.insert(key(r.text(L("DoctorID"))), first.isEmpty() ? last : last + L(", ") + first);
    }
    return out;
}

// The requesting doctor a line names: the doctor on file under its code,
// else the name typed on its charge slip (a doctor not on file, as the
// request form prints him), else the code itself.
QString requestingDoctor(const QHash<QString, QString>& doctors, const QString& doctorId, const QString& typed)
{
    const auto onFile = doctors.constFind(key(doctorId));
    if (onFile != doctors.constEnd())
        return onFile.value();
    return typed.trimmed().isEmpty() ? doctorId : typed.trimmed();
}

int column(const char* name) { return int(moneyColumns().indexOf(QLatin1String(name))); }

// Whether a patient group asked of the money source takes in what the
// cashier took without a bill line: those are cash patients' lines.
bool takesCashLines(const QString& group)
{
    return group != QLatin1String("IN") && group != QLatin1String("OUT") && group != QLatin1String("ER");
}

} // namespace

const QStringList& moneyColumns()
{
    static const QStringList cols{L("BillLineID"), L("BillTable"),   L("ChargedLineID"), L("Kind"),         L("Entry"),    L("TransDate"),
                                  L("LineDate"),   L("RefNum"),      L("IdNum"),         L("HospNum"),      L("PatientName"),
                                  L("PatientGroup"), L("IncomeGroup"), L("ItemID"),       L("ExamID"),       L("Exam"),     L("SectionID"),
                                  L("Section"),    L("DivisionCode"), L("Division"),     L("RevenueID"),    L("Quantity"), L("Amount"),
                                  L("Gross"),      L("Reversed"),    L("Missing"),       L("DoctorID"),     L("Doctor"),   L("ReaderID"),
                                  L("Reader"),     L("UserID"),      L("SpecialFlag"),   L("ORNum")};
    return cols;
}

Recordset reportMoneyLines(Connection& c, const MoneyQuery& q)
{
    Recordset out(moneyColumns());
    if (q.period.from.isValid() && q.period.to.isValid() && q.period.from >= q.period.to)
        return out;
    const QString group = key(q.group);
    const QString section = key(q.section);
    const QString kindWanted = key(q.kind);
    const QHash<QString, QString> doctors = doctorNames(c);
    const QHash<QString, ExamInfo> catalogue = examCatalogue(c);

    QList<QVariantList> rows;
    for (const auto& [table, ledger] : {std::pair{L("BILLING..tbBillDailyBill"), L("IN")}, std::pair{L("BILLING..tbBillOPDailyOut"), L("OUT")}}) {
        const Recordset lines = billLines(c, table, q.period, q.readers);
        // Fields by position: a look-up by name per field and line is a
        // good part of the cost of a long period.
        const auto field = [&](const char* name) { return lines.columnIndex(QLatin1String(name)); };
        const int cAmount = field("Amount"), cBillLineID = field("BillLineID"), cER = field("ER"), cFeeExamDoctor = field("FeeExamDoctor"),
                  cFeeExamItem = field("FeeExamItem"), cHospNum = field("HospNum"), cIdNum = field("IdNum"), cItemID = field("ItemID"),
                  cLineDoctor = field("LineDoctor"), cMasterReader = field("MasterReader"), cORNum = field("ORNum"),
                  cPatientName = field("PatientName"), cQuantity = field("Quantity"), cRefNum = field("RefNum"),
                  cRevenueID = field("RevenueID"), cReversesLineID = field("ReversesLineID"), cSpecialFlag = field("SpecialFlag"),
                  cTransDate = field("TransDate"), cTypedDoctor = field("TypedDoctor"), cUserID = field("UserID");
        const auto isNull = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
        for (const Row r : lines) {
            const bool fee = key(r.text(cRevenueID)) != QLatin1String("LB");
            const QString kind = fee ? L("FEE") : L("EXAM");
            if (!kindWanted.isEmpty() && kindWanted != kind)
                continue;
            const QString patientGroupText = patientGroup(r.text(cIdNum), r.text(cORNum), variantToFlag(r.value(cER)));
            const QString incomeGroup = patientGroupText == QLatin1String("ER") ? L("OUT") : patientGroupText;
            if (!group.isEmpty() && group != QLatin1String("ALL")
                && (group == QLatin1String("IN") || group == QLatin1String("OUT") || group == QLatin1String("ER") || group == QLatin1String("CASH"))
                && group != patientGroupText && group != incomeGroup)
                continue;
            const QString examId = fee ? r.text(cFeeExamItem).trimmed() : r.text(cItemID).trimmed();
            const ExamInfo exam = catalogue.value(key(examId));
            const QString sectionId = exam.sectionId;
            if (!section.isEmpty() && key(sectionId) != section)
                continue;

            const bool missing = isNull(r.value(cAmount)) || isNull(r.value(cQuantity));
            const Money amount = Money::fromVariant(r.value(cAmount));
            const Money quantity = Money::fromVariant(r.value(cQuantity));
            // A negative line that names no charged line (written before
            // reversals were linked) is still money given back, never a
            // charge.
            const bool linked = !isNull(r.value(cReversesLineID));
            const bool reversal = linked || amount < Money() || quantity < Money();
            QString entry = L("CHARGE");
            // A reversal says itself what it was: its own flag, never the
            // state of the request lines it once came from.
            if (reversal)
                entry = reversalEntry(r.text(cSpecialFlag));
            const QString examName = exam.name;
            const QString feeExamDoctor = r.text(cFeeExamDoctor).trimmed();
            const QString doctorId = fee && !feeExamDoctor.isEmpty() ? feeExamDoctor : r.text(cLineDoctor).trimmed();
            const QString readerId = fee ? r.text(cItemID).trimmed() : r.text(cMasterReader).trimmed();
            const QDateTime at = variantToDateTime(r.value(cTransDate));
            const qint64 id = r.value(cBillLineID).toLongLong();
            rows << QVariantList{id,
                                 ledger,
                                 linked ? r.value(cReversesLineID).toLongLong() : id,
                                 kind,
                                 entry,
                                 at.isValid() ? QVariant(at) : QVariant(),
                                 at.isValid() ? QVariant(at.date()) : QVariant(),
                                 r.text(cRefNum).trimmed(),
                                 r.text(cIdNum).trimmed(),
                                 r.text(cHospNum).trimmed(),
                                 r.text(cPatientName).trimmed(),
                                 patientGroupText,
                                 incomeGroup,
                                 r.text(cItemID).trimmed(),
                                 examId,
                                 examName.isEmpty() ? examId : examName,
                                 sectionId,
                                 exam.section.isEmpty() ? L("NO SECTION") : exam.section,
                                 exam.divisionCode,
                                 exam.division,
                                 r.text(cRevenueID).trimmed(),
                                 QVariant::fromValue(quantity),
                                 QVariant::fromValue(amount),
                                 QVariant::fromValue(reversal ? Money() : amount),
                                 QVariant::fromValue(reversal ? amount : Money()),
                                 missing ? 1 : 0,
                                 doctorId,
                                 requestingDoctor(doctors, doctorId, r.text(cTypedDoctor)),
                                 readerId,
                                 readerId.isEmpty() ? QString() : doctors.value(key(readerId), readerId),
                                 r.text(cUserID).trimmed(),
                                 r.text(cSpecialFlag).trimmed(),
                                 r.text(cORNum).trimmed()};
        }
    }

    // What the cashier took that no bill line carries: every such line is a
    // cash patient's.
    if (takesCashLines(group)) {
        for (const CashLine& l : cashLines(c, q.period)) {
            const QString kind = l.fee ? L("FEE") : L("EXAM");
            if (!kindWanted.isEmpty() && kindWanted != kind)
                continue;
            const ExamInfo exam = catalogue.value(key(l.examId));
            if (!section.isEmpty() && key(exam.sectionId) != section)
                continue;
            const bool reversal = l.entry != QLatin1String("CHARGE");
            rows << QVariantList{l.id,
                                 l.table,
                                 l.chargedId,
                                 kind,
                                 l.entry,
                                 l.at.isValid() ? QVariant(l.at) : QVariant(),
                                 l.at.isValid() ? QVariant(l.at.date()) : QVariant(),
                                 l.refNum,
                                 l.idNum,
                                 l.hospNum,
                                 l.patientName,
                                 L("CASH"),
                                 L("CASH"),
                                 l.itemId,
                                 l.examId,
                                 exam.name.isEmpty() ? l.examId : exam.name,
                                 exam.sectionId,
                                 exam.section.isEmpty() ? L("NO SECTION") : exam.section,
                                 exam.divisionCode,
                                 exam.division,
                                 l.revenueId,
                                 QVariant::fromValue(l.quantity),
                                 QVariant::fromValue(l.amount),
                                 QVariant::fromValue(reversal ? Money() : l.amount),
                                 QVariant::fromValue(reversal ? l.amount : Money()),
                                 l.missing ? 1 : 0,
                                 l.doctorId,
                                 requestingDoctor(doctors, l.doctorId, l.typedDoctor),
                                 !l.fee && !q.readers ? QString() : l.readerId,
                                 l.readerId.isEmpty() || (!l.fee && !q.readers) ? QString() : doctors.value(key(l.readerId), l.readerId),
                                 l.userId,
                                 QString(),
                                 l.orNum};
        }
    }

    // The sort keys are taken out of the rows once: a comparison that
    // converted its fields would do so a dozen times per line.
    struct SortKey {
        QString texts[4];
        QDate day;
        QDateTime stamp;
    };
    const bool bySection = key(q.order) == QLatin1String("SECTION");
    const QList<int> textCols = bySection ? QList<int>{column("Kind"), column("Section"), column("Exam"), column("ExamID")}
                                          : QList<int>{column("RefNum")};
    std::vector<SortKey> keys(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (int k = 0; k < textCols.size(); ++k)
            keys[i].texts[k] = rows[i].at(textCols[k]).toString();
        keys[i].day = rows[i].at(column("LineDate")).toDate();
        keys[i].stamp = rows[i].at(column("TransDate")).toDateTime();
    }
    std::vector<qsizetype> order(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype ia, qsizetype ib) {
        const SortKey& a = keys[ia];
        const SortKey& b = keys[ib];
        if (!bySection && a.day != b.day)
            return a.day < b.day;
        for (int k = 0; k < textCols.size(); ++k) {
            const int byText = QString::compare(a.texts[k], b.texts[k], Qt::CaseInsensitive);
            if (byText != 0)
                return byText < 0;
        }
        return a.stamp < b.stamp;
    });
    for (const qsizetype i : order)
        out.appendRow(rows[i]);
    return out;
}

Recordset paidNotTakenUp(Connection& c, const MoneyQuery& q, const QString& division)
{
    Recordset out({L("Assessments"), L("Items"), L("Amount"), L("Missing")});
    Money amount;
    qint64 items = 0, missing = 0;
    QSet<QString> assessments;
    const bool periodOk = !(q.period.from.isValid() && q.period.to.isValid() && q.period.from >= q.period.to);
    if (periodOk && takesCashLines(key(q.group))) {
        const QString section = key(q.section);
        const QString kindWanted = key(q.kind);
        const bool oneSection = !section.isEmpty() && section != QLatin1String("%%");
        const ReportDivision sections = reportDivisionOf(c, division);
        const QHash<QString, ExamInfo> catalogue = oneSection || !sections.all() ? examCatalogue(c) : QHash<QString, ExamInfo>();
        for (const CashLine& l : paidItems(c, q.period, false)) {
            if (!kindWanted.isEmpty() && kindWanted != (l.fee ? QLatin1String("FEE") : QLatin1String("EXAM")))
                continue;
            if (!catalogue.isEmpty()) {
                const ExamInfo exam = catalogue.value(key(l.examId));
                if (oneSection && key(exam.sectionId) != section && key(exam.section) != section)
                    continue;
                if (!sections.includes(exam.sectionId))
                    continue;
            }
            assessments.insert(key(l.refNum));
            ++items;
            amount += l.amount;
            if (l.missing)
                ++missing;
        }
    }
    out.appendRow({qint64(assessments.size()), items, QVariant::fromValue(amount), missing});
    return out;
}

// The assessment source: the items and fee rows of the cash assessments
// made in a period (start, end, status), one row each, by day, assessment
// and line. Status PAID (an official receipt), REVOKED (marked "R", whether
// paid before or not) or UNPAID; the third argument "1" or PAID keeps the
// paid rows, "X" or UNPAID the unpaid ones, "R" or REVOKED the revoked ones,
// anything else every row. Columns: AssessmentID, RefNum, TransDate,
// AssessDate, PatientName, HospNum, IdNum, ItemID, Kind (ITEM or FEE),
// Description, Quantity, Amount, Missing (1 for an empty amount or
// quantity, read as 0), Status, ORNumber, UserID, DoctorName, Paid, Unpaid,
// Revoked (the amount under its status, else 0), UserName (the name of the
// employee who made the assessment, "" for an unknown code).
static Recordset assessmentLines(Connection& c, const ReportPeriod& p, const QString& wanted)
{
    Recordset out({L("AssessmentID"), L("RefNum"), L("TransDate"), L("AssessDate"), L("PatientName"), L("HospNum"), L("IdNum"), L("ItemID"),
                   L("Kind"), L("Description"), L("Quantity"), L("Amount"), L("Missing"), L("Status"), L("ORNumber"), L("UserID"),
                   L("DoctorName"), L("Paid"), L("Unpaid"), L("Revoked"), L("UserName")});
    if (p.from.isValid() && p.to.isValid() && p.from >= p.to)
        return out;
    QString status = key(wanted);
    if (status == QLatin1String("1"))
        status = L("PAID");
    else if (status == QLatin1String("X"))
        status = L("UNPAID");
    else if (status == QLatin1String("R"))
        status = L("REVOKED");
    const QHash<QString, QString> doctors = doctorNames(c);
    QVariantList params;
    const QString when = reportPeriodCondition(L("a.TransDate"), p, params);
    for (const Row r : c.query(L("SELECT a.AssessmentID, a.RefNum, a.TransDate, a.PatientName, a.HospNum, a.IdNum, a.ItemID, a.RevenueID, "
                                 "a.Quantity, a.Amount, a.Status, a.ORNumber, a.UserID, a.DoctorName, e.LabExam, u.EmployeeName "
                                 "FROM BILLING..tbCashAssessment a LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = a.ItemID "
                                 "LEFT JOIN PASSWORD..tbEmployee u ON u.EmployeeCode = a.UserID "
                                 "WHERE 1 = 1")
                                   + when + L(" ORDER BY a.TransDate, a.RefNum, a.LineNo, a.AssessmentID"),
                               params)) {
        const QString orNumber = r.text(L("ORNumber")).trimmed();
        const QString rowStatus = key(r.text(L("Status"))) == QLatin1String("R") ? L("REVOKED") : orNumber.isEmpty() ? L("UNPAID") : L("PAID");
        if ((status == QLatin1String("PAID") || status == QLatin1String("UNPAID") || status == QLatin1String("REVOKED")) && status != rowStatus)
            continue;
        const QString revenue = key(r.text(L("RevenueID")));
        const bool fee = !revenue.isEmpty() && revenue != QLatin1String("LB");
        const QString item = r.text(L("ItemID")).trimmed();
        const QString description = fee ? L("READER'S FEE - ") + doctors.value(key(item), item)
                                        : (r.text(L("LabExam")).trimmed().isEmpty() ? item : r.text(L("LabExam")).trimmed());
        const Money amount = r.money(L("Amount"));
        const QDateTime at = r.dateTime(L("TransDate"));
        const auto under = [&](const char* s) { return QVariant::fromValue(rowStatus == QLatin1String(s) ? amount : Money()); };
        out.appendRow({r.integer(L("AssessmentID")), r.text(L("RefNum")).trimmed(), at.isValid() ? QVariant(at) : QVariant(),
                       at.isValid() ? QVariant(at.date()) : QVariant(), r.text(L("PatientName")).trimmed(), r.text(L("HospNum")).trimmed(),
                       r.text(L("IdNum")).trimmed(), item, fee ? L("FEE") : L("ITEM"), description,
                       QVariant::fromValue(Money::fromVariant(r.value(L("Quantity")))), QVariant::fromValue(amount),
                       (r.isNull(L("Amount")) || r.isNull(L("Quantity"))) ? 1 : 0, rowStatus, orNumber, r.text(L("UserID")).trimmed(),
                       r.text(L("DoctorName")).trimmed(), under("PAID"), under("UNPAID"), under("REVOKED"),
                       r.text(L("EmployeeName")).trimmed()});
    }
    return out;
}

void registerMoneyReportProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The money source (reportmoney.h): start, end (whole days), patient
    // group, section, order, kind.
    r.add({L("LABORATORY.Lab_ReportMoneyLines"), 2, 6, false, [](Connection& c, const ProcArgs& a) {
               return reportMoneyLines(c, MoneyQuery{reportPeriodOf(a, 0, 1), a.text(2), a.text(3), a.text(4), a.text(5)});
           }});

    // The paid items not yet taken up (reportmoney.h): start, end, patient
    // group, section (a code or a name), kind.
    r.add({L("LABORATORY.Lab_ReportPaidNotTakenUp"), 2, 6, false, [](Connection& c, const ProcArgs& a) {
               return paidNotTakenUp(c, MoneyQuery{reportPeriodOf(a, 0, 1), a.text(2), a.text(3), QString(), a.text(4)}, a.text(5));
           }});

    // The assessment source (assessmentLines): start, end (whole days),
    // status.
    r.add({L("LABORATORY.Lab_ReportAssessmentLines"), 2, 3, false,
           [](Connection& c, const ProcArgs& a) { return assessmentLines(c, reportPeriodOf(a, 0, 1), a.text(2)); }});
}

} // namespace lab::databases
