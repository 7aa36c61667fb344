/*
 * Decides whether an exam may be charged on a new line and at what price, and reprices a line
 * whose Type changes. priceAddedExam takes the caller's AddOptions through the refusals, then the
 * base price, site and HMO rules, surcharge, Type, settings and fee, and returns at the first
 * refusal. The surchargeApplied answer it gives is what repriceForType later needs, together with
 * the item price, to rebuild a ROUTINE price. Nothing is written to the database here; prices,
 * fees and STAT answers are read through the shared module connection and the shared date
 * settings.
 */
#include "charging/pricing/exampricing.h"
#include "rules/chargingrules.h"
#include "catalogue/clsloadexam.h"
#include "catalogue/pricing.h"
#include "session/formrules.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"

namespace lab::pricing {

// repriceForType compares these with an upper-cased Type by exact match, so they must stay in
// upper case.
const QString kStat = QStringLiteral("STAT");
const QString kRoutine = QStringLiteral("ROUTINE");
const QString kAmPickup = QStringLiteral("IN AM PICK UP");

namespace {

// Trims the value but not the word compared with, so "y " matches "Y".
bool is(const QString& value, const QString& what) { return value.trimmed().compare(what, Qt::CaseInsensitive) == 0; }

// Trailing blanks only: a leading blank makes another code.
QString withoutTrailingBlanks(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

Money firstMoney(const db::Recordset& rs, const QString& field)
{
    // A null reads 0, as no row does.
    return rs.isEmpty() ? Money() : rs.first().money(field);
}

// The base price and the room class it was read for.
KeyPrice basePrice(const QString& code, const AddOptions& o, const clsLoadExam& exam)
{
    // Besides the price, each case says whether a rate is listed; priceAddedExam uses that flag to
    // tell a missing rate from a rate set to 0.00.
    switch (o.base) {
    case BaseSource::PriceFunction:
        return keyPrice(o.patientKey, code);
    case BaseSource::CashSetting: {
        // A setting other than 1, 2 or 3 ends in an unlisted zero, which priceAddedExam refuses as
        // NoPrice.
        const QString basis = o.cashBasis.trimmed();
        if (basis == QLatin1String("1"))
            return keyPrice(o.patientKey.trimmed() + QStringLiteral("_Cash"), code);
        if (basis == QLatin1String("2") || basis == QLatin1String("3"))
            return keyPrice(o.patientKey, code);
        return {};
    }
    case BaseSource::RoomClassRate: {
        // The class is normalised first, so "b " is looked up as "B"; an out-patient is looked up
        // as "A" whatever room class was passed.
        const QString rateClass = o.inPatient ? o.roomClass.trimmed().toUpper() : QStringLiteral("A");
        // A class outside the caller's list is not looked up at all, even if the exam has a rate
        // for it. The class is still returned with the zero price, so that the refusal message can
        // name it.
        const std::optional<Money> rate =
            charging::roomClassIndex(rateClass, o.rateClasses) ? exam.ListedRate(rateClass) : std::nullopt;
        return {rate.value_or(Money()), rateClass, rate.has_value()};
    }
    case BaseSource::Given:
        // Marked as listed because the caller answers for this price; a zero here passes without a
        // question.
        return {o.givenBase, QString(), true};
    }
    return {};
}

} // namespace

AddOptions AddOptions::wardAddExam(const QString& admission, bool offHours)
{
    AddOptions o;
    o.patientKey = admission;
    // The HMO rate goes in after the surcharge, so no surcharge is added on top of it.
    o.hmo = HmoRule::ReplaceFinal;
    o.surchargeType = QStringLiteral("O");
    o.offHours = offHours;
    o.statOnSurcharge = true;
    return o;
}

AddOptions AddOptions::wardRequestGrid(bool inPatient, const QString& roomClass, bool offHours)
{
    AddOptions o;
    o.base = BaseSource::RoomClassRate;
    o.inPatient = inPatient;
    o.roomClass = roomClass;
    o.surchargeType = QStringLiteral("I");
    o.offHours = offHours;
    return o;
}

AddOptions AddOptions::counterInPatient(const QString& admission, bool offHours)
{
    AddOptions o;
    o.patientKey = admission;
    o.pavAdmissionRateF = true;
    o.surchargeType = QStringLiteral("I");
    o.offHours = offHours;
    o.fee = FeeRule::PatientClass;
    return o;
}

AddOptions AddOptions::counterOutPatient(const QString& registration, bool offHours)
{
    AddOptions o;
    o.patientKey = registration;
    // The HMO rate becomes the base here, so the surcharge is worked out on it, unlike in
    // wardAddExam.
    o.hmo = HmoRule::ReplaceBase;
    o.surchargeType = QStringLiteral("O");
    o.offHours = offHours;
    o.statOnSurcharge = true;
    o.fee = FeeRule::ProfFeeA;
    return o;
}

AddOptions AddOptions::assessment(const QString& idNumber, const QString& cashBasis, bool offHours)
{
    AddOptions o;
    o.base = BaseSource::CashSetting;
    o.patientKey = idNumber;
    o.cashBasis = cashBasis;
    o.surchargeType = QStringLiteral("O");
    o.offHours = offHours;
    o.statOnSurcharge = true;
    o.fee = FeeRule::ProfFeeA;
    return o;
}

AddOptions AddOptions::lateCharge(const QString& admission, bool offHours)
{
    AddOptions o;
    o.patientKey = admission;
    o.hmo = HmoRule::ReplaceBase;
    o.surchargeType = QStringLiteral("I");
    o.offHours = offHours;
    return o;
}

AddOptions AddOptions::backlog(const QString& rateClass, bool offHours)
{
    AddOptions o;
    o.base = BaseSource::RoomClassRate;
    o.roomClass = rateClass;
    // Narrows the classes looked up; a class outside this list gets no listed rate and the exam is
    // refused.
    o.rateClasses = charging::kPackageRateClasses.toString();
    o.surchargeType = QStringLiteral("O");
    o.offHours = offHours;
    // Clears the default reader and the pathologist choice, while the reader and fee editing flags
    // still come from the exam.
    o.readerDefaults = false;
    return o;
}

// An empty answer means that no fee applies (another class, an unknown exam or one without a
// reader), which the caller can tell apart from a fee of 0. The class is tested before the exam is
// loaded, so a wrong class costs no read.
std::optional<Money> rateClassFee(const QString& examCode, const QString& rateClass)
{
    if (!charging::roomClassIndex(rateClass, charging::kReaderFeeClasses))
        return std::nullopt;
    clsLoadExam exam(modMain().Connection);
    exam.LoadExam(examCode.trimmed());
    if (!exam.Found() || !exam.WithPF())
        return std::nullopt;
    return exam.ProfFee(rateClass);
}

bool sameCode(const QString& a, const QString& b)
{
    // Trailing blanks are cut from both sides, so "cbc " equals "CBC", while " CBC" is a different
    // code.
    return withoutTrailingBlanks(a).compare(withoutTrailingBlanks(b), Qt::CaseInsensitive) == 0;
}

bool isDuplicateCode(const QStringList& otherCodes, const QString& code)
{
    // A blank code never counts as a duplicate, so several lines that are still empty do not block
    // each other.
    if (withoutTrailingBlanks(code).isEmpty())
        return false;
    for (const QString& c : otherCodes)
        if (sameCode(c, code))
            return true;
    return false;
}

bool isChargeable(const QString& examCode)
{
    return !moduleConnection().call(QStringLiteral("Laboratory..Lab_CheckClassification"), {examCode}).isEmpty();
}

Money priceForKey(const QString& patientKey, const QString& examCode) { return keyPrice(patientKey, examCode).price; }

KeyPrice keyPrice(const QString& patientKey, const QString& examCode)
{
    const db::Recordset rs = moduleConnection().call(QStringLiteral("Laboratory.dbo.fn_LabGetPrice"), {patientKey, examCode});
    if (rs.isEmpty())
        return {};
    const db::Row r = rs.first();
    // A null price and a stored 0.00 both read as zero money; the last value separates them, false
    // for the null and true for the 0.00. The room class is filled in either case, for use in the
    // messages.
    return {r.money(QStringLiteral("Price")), r.text(QStringLiteral("RateClass")).trimmed(), !r.isNull(QStringLiteral("Price"))};
}

QString noPriceMessage(const AddedExam& refused)
{
    // An exam without a description is named by its code, which then appears twice in the text, as
    // in "CBC (CBC)".
    const QString exam = refused.description.trimmed().isEmpty() ? refused.code : refused.description.trimmed();
    const QString who = refused.rateClass.isEmpty() ? QStringLiteral("this patient")
                                                    : QStringLiteral("room class %1").arg(refused.rateClass);
    return QStringLiteral("%1 (%2) has no price in the exam table for %3, so it cannot be charged.\n\n"
                          "Ask for its rate to be set in the exam table.")
        .arg(exam, refused.code, who);
}

QString noPriceTitle() { return QStringLiteral("No Price"); }

QString zeroRateQuestion(const AddedExam& priced)
{
    const QString exam = priced.description.trimmed().isEmpty() ? priced.code : priced.description.trimmed();
    const QString who = priced.rateClass.isEmpty() ? QStringLiteral("this patient") : QStringLiteral("room class %1").arg(priced.rateClass);
    return QStringLiteral("The exam table sets the rate of %1 (%2) for %3 to 0.00.\n\nCharge it at 0.00?").arg(exam, priced.code, who);
}

QString zeroRateTitle() { return QStringLiteral("Rate of 0.00"); }

Money profFeeForKey(const QString& patientKey, const QString& examCode)
{
    return firstMoney(moduleConnection().call(QStringLiteral("Laboratory.dbo.fn_LabGetProfFee"), {patientKey, examCode}),
                      QStringLiteral("Price"));
}

bool isAdmissionType9(const QString& idNum)
{
    // The type is tested in the query itself, so a missing record and another type both answer
    // false.
    return !moduleConnection()
                .query(QStringLiteral("SELECT AdmissionTypeID FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ? AND TRIM(AdmissionTypeID) = '9'"),
                       {idNum.trimmed()})
                .isEmpty();
}

AddedExam priceAddedExam(const QString& examCode, const QStringList& otherCodes, const AddOptions& o)
{
    AddedExam r;
    // Leading blanks are kept, in line with sameCode, and this cut form is used for every lookup
    // below.
    const QString code = withoutTrailingBlanks(examCode);
    r.code = code;
    if (isDuplicateCode(otherCodes, code)) {
        r.outcome = AddOutcome::Duplicate;
        return r;
    }
    // The line's own exam record: nothing of the exam added before reaches it.
    clsLoadExam exam(modMain().Connection);
    exam.LoadExam(code);
    // The refusals run before any price is read. When several apply, the first one tested is
    // reported: Duplicate, then Restricted, then NotChargeable.
    if (o.cashBasisPatient && !IsUnrestrictedExam(code, true, false)) {
        r.outcome = AddOutcome::Restricted;
        return r;
    }
    if (o.checkChargeable && !isChargeable(code)) {
        r.outcome = AddOutcome::NotChargeable;
        return r;
    }
    r.outcome = AddOutcome::Added;
    // Name and rate class are filled in before the zero-rate test because the refusal message and
    // the question are built from them.
    r.description = exam.Exam();
    r.section = exam.SectionID();

    const KeyPrice listed = basePrice(code, o, exam);
    Money base = listed.price;
    bool rateSet = listed.listed;
    r.rateClass = listed.rateClass;
    if (o.pavAdmissionRateF && IsClientSite(QStringLiteral("PAV")) && isAdmissionType9(o.patientKey)) {
        const std::optional<Money> rateF = exam.ListedRate(QStringLiteral("F"));
        // RateF replaces the price already read, along with its listed flag. An empty RateF thus
        // leads to NoPrice even when the patient key had a price.
        base = rateF.value_or(Money());
        rateSet = rateF.has_value();
    }
    // Must come before the zero test, so that the test judges the base price actually used.
    if (o.hmo == HmoRule::ReplaceBase)
        base = SpecialHMOPrice(code, o.patientKey, base);
    // A rate the catalogue does not have for the patient (a room class
    // without a column, an empty rate) is never charged as 0.00; a rate the
    // exam table sets to 0.00 is charged only once the user says so. A
    // member priced under its profile or package comes with its price given.
    if (base.isZero() && o.base != BaseSource::Given) {
        // A missing rate is refused without asking. A rate listed as 0.00 is refused too when the
        // caller supplied no question.
        if (!rateSet || !o.confirmZeroRate) {
            r.outcome = AddOutcome::NoPrice;
            return r;
        }
        if (!o.confirmZeroRate(r)) {
            r.outcome = AddOutcome::Declined;
            return r;
        }
    }
    r.itemPrice = base;

    // An out-patient priced by room class skips this whole block: the price stays at the base and
    // the empty type leaves the line's Type alone.
    const bool priced = !(o.base == BaseSource::RoomClassRate && !o.inPatient);
    Money price = base;
    if (priced) {
        Money surcharged = base;
        // AM pick-up leaves surchargeApplied false, so the later STAT-on-surcharge step cannot
        // override ROUTINE; the STAT box still can.
        if (o.amPickup) {
            r.type = kRoutine;
        } else {
            const SurchargeOutcome s = ApplySurcharge(code, base, o.surchargeType);
            surcharged = s.price;
            r.surchargeApplied = s.applied;
        }
        price = surcharged;
        // With a base of 200 surcharged to 240, an exam answering "Y" goes back to 200 as STAT,
        // one answering "N" stays at 240 as ROUTINE, and any other answer keeps 240 with the type
        // untouched.
        if (o.offHours) {
            const QString stat = SharedDateSettings().IsStat(code);
            if (is(stat, QStringLiteral("Y"))) {
                // A STAT exam in off hours keeps its base price.
                r.type = kStat;
                price = base;
                // Cleared along with the price; otherwise a later change to ROUTINE would mark up
                // a line that carries no surcharge.
                r.surchargeApplied = false;
            } else if (is(stat, QStringLiteral("N"))) {
                r.type = kRoutine;
            }
        }
        if (o.hmo == HmoRule::ReplaceFinal)
            price = SpecialHMOPrice(code, o.patientKey, price);
        if (o.statOnSurcharge && r.surchargeApplied && GetStatOnSurcharge())
            r.type = kStat;
        // Comes last so that the ticked box wins over a ROUTINE set above. It changes the type
        // alone, not the price.
        if (o.statBox)
            r.type = kStat;
    }
    r.price = price;
    // Compares prices instead of reading surchargeApplied, so an HMO rate of 450 replacing a base
    // of 500 also counts.
    r.priceSurcharged = price != base;

    LineSettings& s = r.settings;
    // Text that is not a number gives 0, and a fraction is dropped.
    s.maxQuantity = exam.MaxQty().trimmed().toDouble();
    s.pathoSelection = o.readerDefaults ? exam.PathoSelection() : QString();
    s.withReader = exam.WithPF();
    s.openFee = exam.OpenProfFee();
    s.openQuantity = exam.OpenQuantity();
    s.fixedRate = exam.FixRate();
    s.readerId = o.readerDefaults && exam.WithPF() ? exam.ProfID1().trimmed() : QString();

    switch (o.fee) {
    case FeeRule::None:
        break;
    case FeeRule::ProfFeeA:
        // Set even when the fee is 0, so that the caller can tell a fee of 0 from a fee still to
        // come.
        r.feeSet = true;
        r.fee = Money::fromText(exam.ProfFeeA());
        break;
    case FeeRule::PatientClass:
        r.feeSet = true;
        r.fee = profFeeForKey(o.patientKey, code);
        break;
    }
    return r;
}

TypeRules TypeRules::ward()
{
    TypeRules r;
    r.unknownTypeIsRoutine = false;
    // Takes effect because unknown types are left alone here; under the other rules "IN AM PICK
    // UP" has already become ROUTINE before this is tested.
    r.amPickupKeepsItemPrice = true;
    return r;
}

TypeRules TypeRules::counter() { return TypeRules(); }

TypeRules TypeRules::lateCharge()
{
    TypeRules r;
    r.routineKeepsWorkingPrice = true;
    r.statMarksUp = false;
    return r;
}

TypeRules TypeRules::backlog() { return lateCharge(); }

// Tests the types in order: ROUTINE and the pick-up type return early, so the exam's own STAT
// answer cannot overrule them. For the remaining types that answer can change both type and price.
RepricedLine repriceForType(const LineForType& l, const TypeRules& rules)
{
    RepricedLine r;
    r.type = l.type;
    QString t = l.type.trimmed().toUpper();
    if (rules.unknownTypeIsRoutine && t != kStat && t != kRoutine) {
        t = kRoutine;
        r.type = kRoutine;
    }
    // The working price: the charged price in off hours, else the item price.
    const Money working = l.offHours ? l.price : l.itemPrice;
    if (t == kRoutine) {
        if (rules.routineKeepsWorkingPrice)
            r.price = working;
        else
            r.price = l.surchargeApplied ? ApplyExamMarkup(l.itemPrice, l.code) : l.itemPrice;
        return r;
    }
    if (t == kAmPickup && rules.amPickupKeepsItemPrice) {
        r.price = l.itemPrice;
        return r;
    }
    const QString stat = SharedDateSettings().IsStat(l.code);
    // Where STAT marks up, the user's STAT is enough. Under the late-charge rules the exam itself
    // must answer "Y", and a STAT typed on an exam answering "N" is turned back into ROUTINE.
    if ((rules.statMarksUp && t == kStat) || is(stat, QStringLiteral("Y"))) {
        r.type = kStat;
        r.price = rules.statMarksUp ? ApplyExamMarkup(l.itemPrice, l.code) : working;
    } else if (is(stat, QStringLiteral("N"))) {
        r.type = kRoutine;
        r.price = working;
    } else {
        // Reached when the exam answers neither "Y" nor "N"; the type stays as the user typed it.
        // Off hours keep the charged price, so it is not marked up a second time.
        r.price = l.offHours ? working : ApplyExamMarkup(l.itemPrice, l.code);
    }
    return r;
}

} // namespace lab::pricing
