// Procedures and functions of exam pricing that every charging window asks:
// whether the laboratory may charge an exam, and its rate and professional
// fee for a patient.
//
// The patient key is an admission number (the rate class of the admission's
// room), any other number (a registration or a walk-in: class "A"), or a
// number followed by "_Cash" for the cash price, which is the class "A"
// rate whatever the number.
#include "rules/chargingrules.h"
#include "databases/databases.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// The rate class letter the key prices by.
QString rateClassOfKey(Connection& c, const QString& key)
{
    QString k = key.trimmed();
    const QString cashSuffix = L("_Cash");
    if (k.endsWith(cashSuffix, Qt::CaseInsensitive))
        return L("A");
    const Recordset rs = c.query(L("SELECT rm.RoomClassID FROM PATIENT_DATA..tbPatient p "
                                   "LEFT JOIN BUILD_FILE..tbCoRoom rm ON rm.RoomID = p.RoomID WHERE p.IdNum = ?"),
                                 {k});
    if (rs.isEmpty())
        return L("A");
    const QString cls = rs.first().text(L("RoomClassID")).trimmed().toUpper();
    return cls.isEmpty() ? L("A") : cls;
}

// One row with the exam's amount in `column` for the key's class, named
// `field`, and the class it was read for (RateClass); no row for an exam not
// in the catalogue. A class the exam has no column for, or an empty amount,
// reads 0, or NULL where `emptyIsNull` asks to tell it from an amount set to 0.
Recordset examAmount(Connection& c, const ProcArgs& a, const QString& prefix, QStringView classes, const QString& field,
                     bool emptyIsNull = false)
{
    const QString rateClass = rateClassOfKey(c, a.text(0));
    const QString column = charging::roomClassColumn(prefix, rateClass, classes);
    const QString none = emptyIsNull ? L("NULL") : L("0");
    const QString value = column.isEmpty() ? none : emptyIsNull ? column : QStringLiteral("COALESCE(%1, 0)").arg(column);
    Recordset amount = c.query(QStringLiteral("SELECT %1 AS %2 FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?").arg(value, field),
                               {a.text(1).trimmed()});
    Recordset out({field, L("RateClass")});
    for (const Row r : amount)
        out.appendRow({r.value(field), rateClass});
    return out;
}

} // namespace

void registerPricingProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // Rows when the laboratory may charge the exam: it is active and not
    // kept for result entry only (classification "R").
    r.add({L("LABORATORY.Lab_CheckClassification"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT LabExamID, Classification FROM BUILD_FILE..tbCoLabExam "
                                "WHERE LabExamID = ? AND UPPER(TRIM(COALESCE(Status, 'A'))) = 'A' "
                                "AND UPPER(TRIM(COALESCE(Classification, 'A'))) <> 'R'"),
                              {a.text(0).trimmed()});
           }});

    // The exam's rate (Price) for the patient key: rates A to G and I, NULL
    // where the exam table has none for the class; the key's room class
    // beside it.
    r.add({L("LABORATORY.fn_LabGetPrice"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               return examAmount(c, a, L("Rate"), charging::kExamRateClasses, L("Price"), true);
           }});

    // The exam's professional fee (Price, as the callers name it) for the patient key: fees A to E.
    r.add({L("LABORATORY.fn_LabGetProfFee"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               return examAmount(c, a, L("ProfFee"), charging::kReaderFeeClasses, L("Price"));
           }});
}

} // namespace lab::databases
