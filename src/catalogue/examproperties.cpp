/*
 * Carries one exam between the loaded record, the editor's texts and the positional values of the
 * save procedure, and hands out new master codes. ExamPropertiesFromRecord turns stored letters
 * into list texts, and examPropertyValues turns them back, so the two must change together.
 * SaveExamProperties converts first, then settles the code, calls the procedure and logs inside
 * one transaction. The numbering and logging helpers run on the caller's connection and serve
 * other master tables as well.
 */
#include "catalogue/examproperties.h"
#include "catalogue/clsloadexam.h"
#include "platform/db/codes.h"
#include "platform/db/transaction.h"

#include <cmath>

namespace lab {

namespace {
// The procedure takes some flags as Y/N and others as 1/0; examPropertyValues picks the form for
// each position.
QString yn(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }
QString bit(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// A whole number of 16 bits from a box: fractions round to the nearest whole
// number, a half to the even neighbour.
QString smallInt(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw db::DbError(QStringLiteral("Type mismatch"));
    // Rounding comes before the range check: "2.5" gives 2, "3.5" gives 4, "32767.4" still fits as
    // 32767, and "32767.5" becomes 32768 and overflows.
    const double r = std::nearbyint(v);  // the default rounding mode is to the even neighbour
    if (r < -32768 || r > 32767)
        throw db::DbError(QStringLiteral("Overflow"));
    return QString::number(qint64(r));
}

// A percentage as the box holds it (12.5 stays 12.5).
QString percentage(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    Decimal d;
    // The text must parse as a Decimal because it is sent on as typed, only trimmed; the double
    // below serves just the range check.
    if (!Decimal::parse(t, d))
        throw db::DbError(QStringLiteral("Type mismatch"));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v < -32768 || v > 32767)
        throw db::DbError(QStringLiteral("Overflow"));
    return t;
}
} // namespace

const QStringList& ProcedureTypeItems()
{
    // examPropertyValues compares with "Routine" and "Stat" literally, so a reworded item must be
    // changed there and in ExamPropertiesFromRecord too.
    static const QStringList items = {QStringLiteral("Stat/Routine"), QStringLiteral("Routine"), QStringLiteral("Stat")};
    return items;
}

const QStringList& LabGroupItems()
{
    static const QStringList items = {QStringLiteral("LRA"), QStringLiteral("BBK")};
    return items;
}

const QStringList& MedicareTypeItems()
{
    // The first character of an item is the code that is saved and matched on loading, so it must
    // stay unique in the list.
    static const QStringList items = {QStringLiteral("1 = Room and Board"), QStringLiteral("2 = Pharmacy"), QStringLiteral("3 = Others"),
                                      QStringLiteral("4 = Operating Room"), QStringLiteral("N = Non-medicare")};
    return items;
}

ExamProperties ExamPropertiesFromRecord(const clsLoadExam& e)
{
    // Method is not filled here. The caller has to add it from ExamMethod before saving, because
    // examPropertyValues sends whatever the field holds, even nothing.
    ExamProperties p;
    p.ExamID = e.ExamID();
    p.ExamName = e.Exam();
    p.ResultName = e.ResultName();
    p.SectionID = e.SectionID();
    p.ShortName = e.ShortName();
    p.ProcedureTypeText = e.ProcedureType() == QLatin1String("Y")   ? QStringLiteral("Stat")
                          : e.ProcedureType() == QLatin1String("N") ? QStringLiteral("Routine")
                                                                    : QStringLiteral("Stat/Routine");
    const Money rates[5] = {e.RateA(), e.RateB(), e.RateC(), e.RateD(), e.RateE()};
    for (int i = 0; i < 5; ++i)
        p.Rate[i] = rates[i].toString();
    // Only "I" means inactive, so a blank status shows as active.
    p.Active = e.Status() != QLatin1String("I");
    p.FixRate = e.FixRate();
    p.OpenQuantity = e.OpenQuantity();
    p.OpenProfFee = e.OpenProfFee();
    p.AutoMarkUp = e.AutoMarkUp();
    p.IsProcedure = e.IsProcedure();
    p.HolidayMarkup = e.HolidayMarkUp();
    p.WithReagent = e.WithReagent();
    p.Detail = e.Detail();
    p.WithPF = e.WithPF();
    p.PFPatho = e.PathoSelection() == QLatin1String("Y");
    p.EditNurseRequest = e.EditNurseRequest() == QLatin1String("Y");
    // A classification other than "R" or "L" shows as "C", a blank one included.
    p.Classification = e.Classification() == QLatin1String("R")   ? QStringLiteral("R")
                       : e.Classification() == QLatin1String("L") ? QStringLiteral("L")
                                                                  : QStringLiteral("C");
    p.Form = (e.Form() == QLatin1String("P") || e.Form() == QLatin1String("K") || e.Form() == QLatin1String("C")) ? e.Form() : QString();
    const QString fees[5] = {e.ProfFeeA(), e.ProfFeeB(), e.ProfFeeC(), e.ProfFeeD(), e.ProfFeeE()};
    for (int i = 0; i < 5; ++i)
        p.ProfFee[i] = fees[i];
    p.ReaderID = e.ProfID1();
    p.ISO = e.ISOFormCode();
    p.Common = e.Common();
    p.Confidential = e.Confidential();
    // Matches on the first letter without regard to case: a stored "n" selects "N = Non-medicare".
    // A type that matches no item leaves the text empty.
    for (const QString& item : MedicareTypeItems())
        if (!e.MedicareType().isEmpty() && item.left(1).toUpper() == e.MedicareType().left(1).toUpper()) {
            p.MedicareTypeText = item;
            break;
        }
    for (const QString& item : LabGroupItems())
        if (item == e.LabGroup())
            p.LabGroupText = item;
    p.SupplementalID = e.SupExamID();
    p.MarkupPercentage = e.MarkupPercentage();
    p.MaxQty = e.MaxQty();
    p.ResultWholePage = e.ResultWholePage().trimmed() == QLatin1String("Y");
    return p;
}

QString ExamMethod(db::Connection& c, const QString& examCode)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT isnull(Method, '') AS Method FROM BUILD_FILE..tbCoLabExam WHERE Labexamid = ?"), {examCode});
    return rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("Method"));
}

QString NextMasterCode(db::Connection& c, const QString& table, const QString& column)
{
    return db::nextNumericCode(c, table, column);
}

QString TakeNextMasterCode(db::Connection& c, const QString& table, const QString& column,
                           const std::function<void(const QString& code)>& insert)
{
    // Attempts 0 to 20 give 21 tries before the error goes to the caller. Any DbError from insert
    // causes another try, not just a key clash, so insert may run repeatedly and should have no
    // effects outside the database. An error while drawing the code is not retried, since that
    // call stands before the try.
    for (int attempt = 0;; ++attempt) {
        db::Transaction sp(c);
        const QString code = NextMasterCode(c, table, column);
        try {
            insert(code);
            sp.commit();
            return code;
        } catch (const db::DbError&) {
            if (attempt >= 20)
                throw;
        }
    }
}

// Looks the code up without taking it; SaveExamProperties draws its own for a new exam.
QString NextExamCode(db::Connection& c) { return NextMasterCode(c, QStringLiteral("BUILD_FILE..tbCoLabExam"), QStringLiteral("LabExamID")); }

void LogOn(db::Connection& c, const QString& employeeCode, const QString& remark)
{
    try {
        db::Transaction sp(c);
        c.call(QStringLiteral("BUILD_FILE..spBuild_LogUserUpdate"), {employeeCode, QStringLiteral("LB"), remark});
        // Ends only the nested step: the line still belongs to the caller's transaction and goes
        // with it if that is rolled back.
        sp.commit();
    } catch (...) {
        // A log line that cannot be written never stops the save.
    }
}

QVariantList examPropertyValues(const ExamProperties& p, const QString& employeeCode)
{
    // The order is the contract with the procedure: the code and names, section, five rates and
    // five fees fill the first 14 places, and the flags and texts below the other 28. The exam
    // code must stay first, because SaveExamProperties overwrites values[0].
    QVariantList v;
    v << p.ExamID << p.ExamName << p.ShortName << p.SectionID;
    for (const QString& r : p.Rate)
        v << r;
    for (const QString& f : p.ProfFee)
        v << f;
    const QString procType = p.ProcedureTypeText.trimmed();
    // "Routine" sends "N" and "Stat" sends "Y"; "Stat/Routine" sends neither letter, and loading
    // shows that as "Stat/Routine" again.
    v << yn(p.FixRate) << (p.Active ? QStringLiteral("A") : QStringLiteral("I")) << p.MedicareTypeText.left(1).toUpper()
      << yn(p.Common) << p.Classification << yn(p.Confidential) << p.ISO
      << (procType == QLatin1String("Routine") ? QStringLiteral("N") : procType == QLatin1String("Stat") ? QStringLiteral("Y") : QString(QLatin1String("")))
      << bit(p.OpenQuantity) << bit(p.OpenProfFee) << bit(p.IsProcedure) << yn(p.AutoMarkUp) << p.Form << p.ReaderID.trimmed()
      << p.LabGroupText.trimmed() << bit(p.HolidayMarkup) << bit(p.WithPF) << p.SupplementalID.trimmed() << p.ResultName
      << bit(p.WithReagent) << bit(p.Detail) << percentage(p.MarkupPercentage) << smallInt(p.MaxQty) << yn(p.EditNurseRequest)
      << yn(p.PFPatho) << yn(p.ResultWholePage) << employeeCode << p.Method;
    return v;
}

QString SaveExamProperties(db::Connection& c, const ExamProperties& p, const QString& employeeCode, ExamSaveMode mode)
{
    // Converted before anything is written, so that a bad box writes nothing.
    QVariantList values = examPropertyValues(p, employeeCode);
    db::Transaction tx(c);
    QString code = p.ExamID.trimmed();
    if (mode == ExamSaveMode::New) {
        // Another workstation may take the same code at the same moment: the
        // exam's row goes in under a code no one holds, drawn again on a clash.
        code = db::insertUnderNextCode(c, QStringLiteral("BUILD_FILE..tbCoLabExam"), QStringLiteral("LabExamID"));
    } else {
        // Without this check an unknown code would reach the procedure; here it ends the save
        // before anything is written.
        if (code.isEmpty() || c.scalar(QStringLiteral("SELECT 1 FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {code}).isNull())
            throw db::DbError(QStringLiteral("The exam %1 is not in the catalogue; find it again before saving.").arg(code));
    }
    // The values were built before the code was settled, so a new exam's drawn code, or the
    // trimmed existing one, is put in now.
    values[0] = code;
    c.call(QStringLiteral("Lab_BF_Save_ExamProperties"), values);
    LogOn(c, employeeCode, QStringLiteral("UPDATE LAB EXAMS ") + code);
    tx.commit();
    return code;
}

} // namespace lab
