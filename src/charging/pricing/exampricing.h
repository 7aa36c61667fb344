#pragma once

// The pricing of an exam that the user adds to a charging window's grid, and
// the re-pricing of a line when its Type changes. Widget-free: the window
// runs its exam search and shows the messages; this decides whether the exam
// may be charged and at what item price, price, type, fee and settings.
//
// Every charging window prices an added exam by the same steps; they differ
// only in the data below, which each caller passes as AddOptions:
//
// | caller                      | base price                          | site rule          | surcharge type | STAT on surcharge | STAT box, AM pick-up | cash-basis refusal | fee        |
// |-----------------------------|-------------------------------------|--------------------|----------------|-------------------|----------------------|--------------------|------------|
// | ward, Add Exam              | fn_LabGetPrice(admission)           | HMO replaces final | "O"            | yes               | no                   | no                 | none       |
// | ward, code on request grid  | room-class rate A-F; out-patient A  | none               | "I"            | no                | no                   | no                 | none       |
// | counter, in-patient         | fn_LabGetPrice(admission)           | PAV type 9: RateF  | "I"            | no                | STAT box             | yes                | room class |
// | counter, out-patient        | fn_LabGetPrice(registration)        | HMO replaces base  | "O"            | yes               | STAT box             | no                 | ProfFeeA   |
// | cash assessment             | by CashBasis: "_Cash" / key / none  | none               | "O"            | yes               | both                 | no                 | ProfFeeA   |
// | late charges                | fn_LabGetPrice(admission)           | HMO replaces base  | "I"            | no                | no                   | no                 | none       |
//
// and for the Type re-pricing (TypeRules):
//
// | caller                     | unknown type -> ROUTINE | "IN AM PICK UP" | ROUTINE price         | STAT price                   |
// |----------------------------|-------------------------|-----------------|-----------------------|------------------------------|
// | ward                       | no                      | item price      | markup if surcharged  | markup of item price         |
// | counter, cash assessment   | yes                     | -               | markup if surcharged  | markup of item price         |
// | late charges               | yes                     | -               | working price         | STAT exam: working price     |
//
// Whatever the caller, everything a line gets is its own: its surcharge
// outcome, maximum quantity, pathologist choice and which of its cells may be
// edited come from its own exam, never from the exam added before. The
// window's off-hours state is an input and is never changed by a line.

#include "rules/chargingrules.h"
#include "platform/core/money.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lab::pricing {

extern const QString kStat;     // "STAT"
extern const QString kRoutine;  // "ROUTINE"
extern const QString kAmPickup; // "IN AM PICK UP"

enum class BaseSource {
    PriceFunction,  // fn_LabGetPrice with the patient key
    CashSetting,    // the cash assessment's CashBasis: "1" key + "_Cash", "2" or "3" the key, else 0
    RoomClassRate,  // the exam's rate of the room class (A to F, else 0); an out-patient pays RateA
    Given,          // the caller's base price (a package member's rate of the patient's class)
};

enum class HmoRule {
    None,
    ReplaceBase,   // at site TALUN the special HMO's rate is the base price (surcharged after)
    ReplaceFinal,  // at site TALUN the special HMO's rate replaces the priced result
};

enum class FeeRule {
    None,          // the reader search sets the fee later
    ProfFeeA,      // the exam's ProfFeeA whatever the patient
    PatientClass,  // fn_LabGetProfFee with the patient key (fees A to E, else 0)
};

struct AddedExam;

struct AddOptions {
    BaseSource base = BaseSource::PriceFunction;
    QString patientKey;         // the admission or registration number
    QString cashBasis;          // CashSetting only
    QString roomClass;          // RoomClassRate only
    bool inPatient = true;      // RoomClassRate: false prices RateA with no surcharge or type
    bool pavAdmissionRateF = false;  // at site PAV an admission of type 9 pays RateF
    HmoRule hmo = HmoRule::None;
    QString surchargeType = QStringLiteral("O");
    bool offHours = false;           // the window's clock state (holiday, Sunday, night)
    bool statOnSurcharge = false;    // a surcharged line reads "STAT" when the set-up's StatOnSurcharge is on
    bool statBox = false;            // the window's STAT box is ticked: the line reads "STAT"
    bool amPickup = false;           // "In AM Pickup": ROUTINE at the base price, no surcharge
    bool cashBasisPatient = false;   // AllowUnrestrictedCharging on and the account under cash basis
    FeeRule fee = FeeRule::None;
    Money givenBase;                 // Given only
    bool checkChargeable = true;     // false: a package member is priced without the counter's check
    QString rateClasses = charging::kLineRateClasses.toString();  // RoomClassRate: the classes with a rate column; others price 0
    bool readerDefaults = true;      // false: no default reader and no pathologist picker for the line
    // Asked when the exam table sets the exam's rate for the class to 0.00
    // (not left empty): true charges it at 0.00, false refuses it
    // (Declined). Without it such an exam is refused as having no price.
    std::function<bool(const AddedExam&)> confirmZeroRate;

    // The callers' settings of the table above; a caller then sets its
    // boxes (statBox, amPickup), cashBasis, roomClass or cashBasisPatient.
    static AddOptions wardAddExam(const QString& admission, bool offHours);
    static AddOptions wardRequestGrid(bool inPatient, const QString& roomClass, bool offHours);
    static AddOptions counterInPatient(const QString& admission, bool offHours);
    static AddOptions counterOutPatient(const QString& registration, bool offHours);
    static AddOptions assessment(const QString& idNumber, const QString& cashBasis, bool offHours);
    static AddOptions lateCharge(const QString& admission, bool offHours);
    // The manual backlog entry: the rate of the rate class A to D (any other
    // class 0), the out-patient surcharge, no fee, reader or markup.
    static AddOptions backlog(const QString& rateClass, bool offHours);
};

// What a line takes from its own exam.
struct LineSettings {
    qint64 maxQuantity = 0;
    QString pathoSelection;     // "Y": the reader is a pathologist picked from a list
    bool withReader = false;    // WithPF: Reader Name may be edited
    bool openFee = false;       // OpenProfFee: Fee may be edited
    bool openQuantity = false;  // OpenQuantity: Qty may be edited
    bool fixedRate = false;     // FixRate: Item Price may not be edited
    QString readerId;           // ProfID1 of an exam with a reader
    QString editablePriceFlag() const { return fixedRate ? QStringLiteral("N") : QStringLiteral("Y"); }
};

enum class AddOutcome {
    Added,
    Duplicate,      // "Item already exists!"
    Restricted,     // a cash-basis account may not be charged this exam
    NotChargeable,  // Lab_CheckClassification answers no row: refused without a message
    NoPrice,        // the catalogue has no price of the exam for the patient: refused with noPriceMessage
    Declined,       // its rate is 0.00 and the user chose not to charge it: refused, nothing more to say
};

struct AddedExam {
    AddOutcome outcome = AddOutcome::NotChargeable;
    QString code;
    QString description;          // the exam's name and section, from its record
    QString section;
    QString type;                 // "" leaves the line's Type as it was
    Money itemPrice;              // the base price
    Money price;                  // the unit price charged
    bool surchargeApplied = false;  // this line got its exam's surcharge
    bool priceSurcharged = false;   // the price differs from the item price: no STAT markup from the engine
    bool feeSet = false;
    Money fee;
    LineSettings settings;
    QString rateClass;            // the room class the exam was priced for ("" where the price reads none)
};

// The refusal of an exam the catalogue has no price for, for that patient:
// it names the exam and the room class. A line is never charged at 0.00
// because a rate is missing; a member of a profile or package priced 0
// under it is not concerned.
QString noPriceMessage(const AddedExam& refused);
QString noPriceTitle();  // "No Price"

// The question before an exam is charged at a rate the exam table sets to
// 0.00 for the class (AddOptions::confirmZeroRate); No is the default.
QString zeroRateQuestion(const AddedExam& priced);
QString zeroRateTitle();

// Codes compare without regard to letter case or trailing blanks.
bool sameCode(const QString& a, const QString& b);
// True when one of the other lines' codes equals the code.
bool isDuplicateCode(const QStringList& otherCodes, const QString& code);

// Whether the laboratory may charge the exam (Lab_CheckClassification).
bool isChargeable(const QString& examCode);
// fn_LabGetPrice: the exam's rate for the patient key; 0 without a row or
// with a null price.
Money priceForKey(const QString& patientKey, const QString& examCode);
// The same with the room class the key is priced by ("" without a row).
struct KeyPrice {
    Money price;
    QString rateClass;
    bool listed = false;  // the exam table holds a rate for the class (0.00 included)
};
KeyPrice keyPrice(const QString& patientKey, const QString& examCode);
// fn_LabGetProfFee: the exam's professional fee for the patient key.
Money profFeeForKey(const QString& patientKey, const QString& examCode);
// PATIENT_DATA..tbPatient2 records the admission as of type 9.
bool isAdmissionType9(const QString& idNum);

// The reader's fee of a rate class: ProfFeeA to ProfFeeE of the exam for the
// class A to E, not multiplied by the quantity; nothing for another class.
std::optional<Money> rateClassFee(const QString& examCode, const QString& rateClass);

// Checks and prices the exam for a new line. otherCodes are the codes of the
// window's other lines (empty where duplicates are not tested). Database
// failures throw db::DbError.
AddedExam priceAddedExam(const QString& examCode, const QStringList& otherCodes, const AddOptions& o);

// The Type re-pricing rules of a window.
struct TypeRules {
    bool unknownTypeIsRoutine = true;   // a type that is neither STAT nor ROUTINE becomes ROUTINE
    bool amPickupKeepsItemPrice = false;  // "IN AM PICK UP" is priced at the item price
    bool routineKeepsWorkingPrice = false;  // ROUTINE takes the working price, never a markup
    bool statMarksUp = true;            // STAT takes the exam's markup on the item price; when false
                                        // only a STAT exam reads STAT, at the working price
    static TypeRules ward();
    static TypeRules counter();         // counter entry and cash assessment
    static TypeRules lateCharge();
    // The backlog entry: ROUTINE keeps the working price; STAT marks up only
    // an exam whose STAT answer is neither yes nor no, outside off hours.
    static TypeRules backlog();
};

struct LineForType {
    QString type;        // the Type as the user left it
    QString code;        // the line's own exam
    Money itemPrice;
    Money price;
    bool surchargeApplied = false;  // the line's own surcharge outcome
    bool offHours = false;          // the window's clock state
};

struct RepricedLine {
    QString type;
    Money price;  // the unit price; the amount is quantity × price through the markup engine
};

RepricedLine repriceForType(const LineForType& line, const TypeRules& rules);

} // namespace lab::pricing
