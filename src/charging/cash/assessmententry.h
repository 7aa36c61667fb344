#pragma once

// The cash assessment's exam lines without widgets: each line keeps the
// values of its own exam (maximum quantity, pathologist choice, fee, locks,
// whether its price carries a surcharge), so that a check or a re-pricing of
// one line never reads the exam added last. Amounts are always quantity ×
// price plus the line's markups, computed by the markup engine; the total is
// what the cashier collects: the amounts plus the readers' fees.
//
// The window shows the lines in its grid and hands every user action to the
// model; the model answers what to show (messages, the total caption).

#include "charging/markups/markupengine.h"
#include "charging/pricing/exampricing.h"
#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace lab::cash {

// The cash counter's surcharge time: all day when the day has a holiday
// greeting (a holiday or a Sunday), else the server's hour read once
// (charging::isAfterHours: 19:00 to 05:59).
bool readSurchargeTime(bool holidayGreeting);

// Prices one exam for a new line through the one exam-line pricing, with
// the window's patient, clock and boxes. classRate, when given, is the base
// price (a package member's rate of the patient's room class).
using ExamLinePricer = std::function<pricing::AddedExam(const QString& examCode, const std::optional<Money>& classRate)>;

// The pricing options of the cash assessment: the base price by CashBasis,
// the out-patient surcharge in surcharge time, STAT on surcharge, the Stat
// box and "In AM Pickup"; a package member's class rate as the base price.
pricing::AddOptions assessmentPricing(const QString& idNumber, const QString& cashBasis, bool surchargeTime, bool statBox,
                                      bool amPickup, const std::optional<Money>& classRate);

struct AssessmentLine {
    QString code;
    QString exam;
    QString sectionId;
    QString type = QStringLiteral("ROUTINE");
    QString specimenId;
    QString specimen;
    qint64 quantity = 1;
    Money itemPrice;
    Money price;
    Money amount;                  // written by recompute()
    bool surchargeApplied = false; // this line got its exam's surcharge
    bool priceSurcharged = false;  // its price carries a surcharge: no STAT amount from the engine
    pricing::LineSettings settings;  // from the line's own exam
    Money feeRate;                 // ProfFeeA of the line's own exam
    // The reader and the fee.
    QString readerCode;
    QString readerName;
    Money fee;
    bool feeTyped = false;    // the user typed the fee: a quantity change keeps it

    bool editablePrice() const { return !settings.fixedRate; }
    QString editablePriceFlag() const { return settings.editablePriceFlag(); }
};

// A new line from the pricing's answer.
AssessmentLine assessmentLine(const pricing::AddedExam& priced);

// The reader's fee of a line: quantity × ProfFeeA of the line's own exam
// when the exam carries a fee and the line has a reader; 0 otherwise.
Money readerFee(const AssessmentLine& line);

struct EntryMessage {
    QString text;
    QString title;
    bool critical = false;
    bool isEmpty() const { return text.isEmpty(); }
};

QString invalidPriceMessage();       // "Invalid price value!"

class AssessmentEntry {
public:
    AssessmentEntry();

    markups::MarkupEngine engine;
    QList<AssessmentLine> lines;
    bool surchargeTime = false;  // the window's clock state, read once per decision

    int indexOf(const QString& code, int except = -1) const;
    bool contains(const QString& code, int except = -1) const { return indexOf(code, except) >= 0; }

    // Appends a line and recomputes; answers its index.
    int append(const AssessmentLine& line);
    void remove(int index);

    // The quantity typed on a line (pricing::checkQuantity). A quantity that
    // is not a number becomes 1 silently; one with a decimal point, 0 or
    // below, or above the line's own maximum is refused with its message and
    // becomes 1.
    EntryMessage setQuantity(int index, const QString& typed);
    // The base price typed on a line whose price may be edited: a number
    // with at most two decimals, 0 or above. A STAT line's price is the base
    // raised by the exam's markup. A refused text keeps the old price.
    EntryMessage setItemPrice(int index, const QString& typed);
    // The fee typed on a line whose fee may be edited.
    EntryMessage setFee(int index, const QString& typed);
    // The Type chosen on a line ("STAT" or "ROUTINE"; anything else reads
    // ROUTINE). With a STAT rate in the markup options the engine adds the
    // STAT markup; without one the line is re-priced by the one Type
    // re-pricing (the exam's markup on its base price).
    void setType(int index, const QString& type);
    // The Stat box: every line's Type follows it.
    void setAllTypes(bool stat);
    // "In AM Pickup": ticked, every line is routine at its base price;
    // cleared, a line whose exam carries a surcharge gets it again.
    void setInAmPickup(bool ticked);
    void setReader(int index, const QString& code, const QString& name);

    // Recomputes every line's amount through the markup engine and the
    // total; answers the operator messages.
    markups::MarkupEngine::Result recompute();
    const markups::MarkupEngine::Result& lastResult() const { return m_result; }
    Money total() const { return m_result.total; }
    QString totalCaption() const { return m_result.totalCaption; }

private:
    void repriceByType(AssessmentLine& line);
    markups::MarkupEngine::Result m_result;
};

// The specimens of an exam (Lab_Get_Specimen): one row is taken directly;
// none falls back to the exam's whole list; an exam without specimens gets
// code "0", name "None". A null specimen name reads "NONE".
struct SpecimenChoice {
    QString code;
    QString name;
};
struct SpecimenLookup {
    bool direct = false;  // choices holds the one specimen to take
    QList<SpecimenChoice> choices;
};
SpecimenLookup lookUpSpecimens(db::Connection& c, const QString& examCode, const QString& filter);

} // namespace lab::cash
