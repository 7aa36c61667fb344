// Procedures of the cash side: the list of cash assessments (the day's, and
// by patient name), the lines of one assessment for its reprint, the revoke
// of an unpaid assessment, and the radiology discount look-ups.
//
// An assessment is the set of BILLING..tbCashAssessment items under one
// number (RefNum). It is paid once an item carries the cashier's receipt
// (ORNumber) and revoked once its items are marked "R".
#include "databases/databases.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"

#include <QDateTime>

namespace lab::databases {

using namespace lab::db;

namespace {

// One row per assessment number: name, patient number, date, number, total
// and payment status, under headings a person reads. The columns' positions
// are what the assessment list relies on.
const QString kAssessmentSelect = QStringLiteral(
    "SELECT MAX(PatientName) AS \"Patient Name\", MAX(COALESCE(HospNum, '')) AS \"Patient No.\", "
    "MIN(TransDate) AS \"Date Assessed\", RefNum AS \"Assessment No.\", SUM(Amount) AS \"Amount\", "
    "CASE WHEN MAX(COALESCE(ORNumber, '')) <> '' THEN 'OR ' || MAX(COALESCE(ORNumber, '')) "
    "WHEN MIN(CASE WHEN Status = 'R' THEN 1 ELSE 0 END) = 1 THEN 'REVOKED' ELSE '' END AS \"Status\" "
    "FROM BILLING..tbCashAssessment ");
const QString kAssessmentOrder = QStringLiteral(" GROUP BY RefNum ORDER BY MAX(TransDate) DESC, RefNum DESC");

// The engines hand sums and the earliest date over in kinds of their own;
// the list gets each total as money with two decimals and the date as a date.
Recordset typedListRows(const Recordset& rs)
{
    const int amount = rs.columns().indexOf(QStringLiteral("Amount"));
    const int date = rs.columns().indexOf(QStringLiteral("Date Assessed"));
    QList<QVariantList> rows;
    for (int i = 0; i < rs.rowCount(); ++i) {
        QVariantList r = rs.rawRow(i);
        if (amount >= 0)
            r[amount] = Money::fromVariant(r.at(amount)).toString();
        if (date >= 0) {
            const QDateTime when = variantToDateTime(r.at(date));
            r[date] = when.isValid() ? QVariant(when) : QVariant();
        }
        rows << r;
    }
    return Recordset(rs.columns(), rows);
}

} // namespace

void registerCashProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The assessments of the server's current day, newest first.
    r.add({QStringLiteral("LABORATORY.lab_get_assessment"), 0, 0, false, [](Connection& c, const ProcArgs&) {
               const QDate today = c.serverNow().date();
               return typedListRows(c.query(kAssessmentSelect + QStringLiteral("WHERE TransDate >= ? AND TransDate < ?") + kAssessmentOrder,
                                              {QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0))}));
           }});

    // The assessments of patients whose name begins with the text, of any
    // date, newest first. The range on the name lets the index find them;
    // the LIKE keeps the match exact.
    r.add({QStringLiteral("LABORATORY.lab_get_assessmentbyname"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const QString name = a.text(0);
               if (name.trimmed().isEmpty())
                   return Recordset(QStringList{QStringLiteral("Patient Name")});
               const PrefixRange range = namePrefixRange(name);
               return typedListRows(c.query(kAssessmentSelect + QStringLiteral("WHERE PatientName >= ? AND PatientName < ? AND ")
                                                  + nameFolded(QStringLiteral("PatientName")) + QStringLiteral(" LIKE ? ESCAPE '!'")
                                                  + kAssessmentOrder + QStringLiteral(" LIMIT 500"),
                                              {range.from, range.to, nameStartsWith(name)}));
           }});

    // The items of one assessment as its slip prints them, revoked items
    // left out; Package names the package deal of an item assessed under one.
    r.add({QStringLiteral("LABORATORY.Lab_GetAssessment_Reprint"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT a.ItemID AS Code, COALESCE(e.LabExam, a.ItemID) AS Exam, a.Quantity AS Quantity, "
                                             "a.Amount AS Amount, CASE WHEN COALESCE(a.PackageID, '') = '' THEN NULL "
                                             "ELSE COALESCE(p.LabExam, a.PackageID) END AS Package "
                                             "FROM BILLING..tbCashAssessment a "
                                             "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = a.ItemID "
                                             "LEFT JOIN BUILD_FILE..tbCoLabExam p ON p.LabExamID = a.PackageID "
                                             "WHERE a.RefNum = ? AND COALESCE(a.Status, '') <> 'R' ORDER BY a.LineNo, a.AssessmentID"),
                              {a.text(0).trimmed()});
           }});

    // Revokes an assessment (number, patient number) that nobody has paid:
    // one conditional update, so that an item paid at the cashier a moment
    // ago is never revoked. Refuses a paid, a revoked or an unknown one.
    r.add({QStringLiteral("LABORATORY.Lab_CancelAssessment"), 2, 2, true, [](Connection& c, const ProcArgs& a) {
               const QString number = a.text(0).trimmed();
               const QString patient = a.text(1).trimmed();
               const int n = c.execute(
                   QStringLiteral("UPDATE BILLING..tbCashAssessment SET Status = 'R' "
                                  "WHERE RefNum = ? AND COALESCE(HospNum, '') = ? AND COALESCE(ORNumber, '') = '' AND COALESCE(Status, '') <> 'R' "
                                  "AND NOT EXISTS (SELECT 1 FROM BILLING..tbCashAssessment p WHERE p.RefNum = ? AND COALESCE(p.ORNumber, '') <> '')"),
                   {number, patient, number});
               if (n > 0)
                   return Recordset();
               const Recordset state = c.query(QStringLiteral("SELECT MAX(COALESCE(ORNumber, '')) AS ORNumber, COUNT(*) AS Items "
                                                              "FROM BILLING..tbCashAssessment WHERE RefNum = ? AND COALESCE(HospNum, '') = ?"),
                                               {number, patient});
               if (state.isEmpty() || state.first().integer(QStringLiteral("Items")) == 0)
                   throw DbError(QStringLiteral("There is no assessment %1 of patient %2.").arg(number, patient));
               if (!state.first().text(QStringLiteral("ORNumber")).isEmpty())
                   throw DbError(QStringLiteral("Entry is already Paid."));
               throw DbError(QStringLiteral("Entry is already Revoked."));
           }});

    // ---- Discounts ------------------------------------------------------

    // The discount type of a patient (hospital number, registration number):
    // the registration's own, else the patient's.
    r.add({QStringLiteral("RADIOLOGY.spRadio_GetDiscountType"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT DiscType FROM RADIOLOGY..tbRadioPatientDiscount "
                                             "WHERE HospNum = ? AND (IdNum = ? OR COALESCE(IdNum, '') = '') "
                                             "ORDER BY CASE WHEN COALESCE(IdNum, '') = '' THEN 1 ELSE 0 END LIMIT 1"),
                              {a.text(0), a.text(1)});
           }});

    // An item's price, discount and net amount (revenue code, item code,
    // discount type, MSS classification). No row for an item without a
    // price on file; a discount type without a rate gives no discount.
    r.add({QStringLiteral("RADIOLOGY.spRadio_GetDiscount"), 4, 4, false, [](Connection& c, const ProcArgs& a) {
               const QStringList columns{QStringLiteral("NetAmount"), QStringLiteral("Discount"), QStringLiteral("Price")};
               const QString revenue = a.text(0).trimmed();
               if (revenue.compare(QLatin1String("LB"), Qt::CaseInsensitive) != 0)
                   return Recordset(columns);
               const Recordset item = c.query(QStringLiteral("SELECT RateA FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {a.text(1).trimmed()});
               if (item.isEmpty())
                   return Recordset(columns);
               if (item.first().isNull(QStringLiteral("RateA")))
                   return Recordset(columns, {QVariantList{QVariant(), QVariant(), QVariant()}});
               const Money price = item.first().money(QStringLiteral("RateA"));
               Money discount;
               const QString type = a.text(2).trimmed();
               if (!type.isEmpty()) {
                   const Recordset rate = c.query(QStringLiteral("SELECT DiscountRate FROM RADIOLOGY..tbRadioDiscountRate "
                                                                 "WHERE DiscType = ? AND RevenueID = ? AND (MSSClassification = ? OR COALESCE(MSSClassification, '') = '') "
                                                                 "ORDER BY CASE WHEN COALESCE(MSSClassification, '') = '' THEN 1 ELSE 0 END LIMIT 1"),
                                                  {type, revenue, a.text(3).trimmed()});
                   if (!rate.isEmpty())
                       discount = price.percentOf(rate.first().text(QStringLiteral("DiscountRate")));
               }
               return Recordset(columns, {QVariantList{(price - discount).toString(), discount.toString(), price.toString()}});
           }});
}

} // namespace lab::databases
