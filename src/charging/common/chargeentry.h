#pragma once

// The exam lines of a charging window without widgets: one line type and the
// operations every window's exam table performs on it (take a priced exam,
// re-price after a Type change, quantity, item price, specimen, reader and
// fee, remove), the one total, and the lines as the posting takes them.
//
// Each line keeps the values of its own exam (maximum quantity, pathologist
// choice, fee rate, which cells may be edited, whether its price carries a
// surcharge), so that a check or a re-pricing of one line never reads the
// exam added last. Amounts are always quantity × price plus the line's
// markups, computed by the markup engine; the total is the amounts plus the
// readers' fees.
//
// The windows differ only in the data of their EntryPreset; a window shows
// the lines in its grid, hands every user action to the model and shows
// what it answers (messages, the total caption). No window computes an
// amount, a total or a fee itself.

#include "charging/markups/markupengine.h"
#include "charging/posting/chargeslipposting.h"
#include "charging/pricing/exampricing.h"
#include "charging/pricing/linecompletion.h"
#include "platform/core/money.h"
#include "rules/chargingrules.h"

#include <QList>
#include <QString>
#include <optional>

namespace lab::charging {

// When a line's reader's fee is worked out from its fee rate.
enum class ReaderFeeRule {
    RateTimesQuantity,  // the rate × the quantity once the line has a reader; a quantity change follows
    RateOnReader,       // the rate × the quantity when a reader is picked; a quantity change keeps the fee
    RateOnce,           // the rate, not multiplied, when a reader is picked
    RateClass,          // the exam's fee of the entry's rate class (A to E) when a reader is picked;
                        // another class keeps the fee the line has
    PatientKey,         // the exam's fee for the entry's patient key × the quantity when a reader is
                        // picked (fn_LabGetProfFee); an exam without a reader keeps the fee
};

// How a typed price or fee is read; never below zero.
enum class TypedMoney {
    PlainTwoDecimals,   // plain digits with at most two decimals
    AnyNumber,          // any number the money column reads, rounded to the cent; empty reads 0
    AnyNumberNotEmpty,  // the same, but an empty cell is refused
};
// why, when given, receives the money column's reason for a text that is
// no number.
std::optional<Money> readTypedMoney(TypedMoney rule, const QString& typed, QString* why = nullptr);

// How the windows differ in the operations of their lines.
struct EntryPreset {
    ChargingWindow window = ChargingWindow::CashAssessment;
    markups::HostSettings host = markups::HostSettings::assessment();
    pricing::TypeRules typeRules = pricing::TypeRules::counter();
    pricing::QuantityRules quantityRules;
    ReaderFeeRule readerFee = ReaderFeeRule::RateTimesQuantity;
    // A new line carries its priced fee at once (before any reader).
    bool feeOnAdd = false;
    TypedMoney typedMoney = TypedMoney::PlainTwoDecimals;
    // A quantity typed on a line whose price may be edited starts its
    // prices over at 0.00: the price is typed again for the new quantity.
    bool quantityResetsOpenPrice = false;

    static EntryPreset of(ChargingWindow window);
};

struct ChargeLine {
    QString code;
    QString exam;        // the exam's name
    QString sectionId;
    QString type = QStringLiteral("ROUTINE");
    QString specimenId;
    QString specimen;
    qint64 quantity = 1;
    Money itemPrice;               // the base price of one unit
    Money price;                   // the unit price charged
    Money amount;                  // written by recompute()
    bool surchargeApplied = false; // this line got its exam's surcharge
    bool priceSurcharged = false;  // its price carries a surcharge: no STAT amount from the engine
    pricing::LineSettings settings;  // from the line's own exam
    Money feeRate;                 // the fee of one unit the pricing found for the line's exam
    // The reader and the fee.
    QString readerCode;
    QString readerName;
    Money fee;
    bool feeTyped = false;    // the user typed the fee: a quantity change keeps it
    // A station's request line (ward, blood bank).
    QString remarks;
    QString stationRequestNum;  // empty: a line added at the laboratory
    bool delayed = false;       // ">>>": left for a later charge slip
    // A blood-bank line: the quantity the station asked for, which the
    // issued quantity (the line's quantity) must equal; 0 on other lines.
    qint64 requested = 0;
    bool examFound = true;      // the exam is in the catalogue; a save refuses a line whose exam is not

    bool editablePrice() const { return !settings.fixedRate; }
    QString editablePriceFlag() const { return settings.editablePriceFlag(); }
    bool filled() const { return !code.trimmed().isEmpty(); }
};

// A new line from the pricing's answer.
ChargeLine chargeLine(const pricing::AddedExam& priced);

// The reader's fee of a line by a rule that reads no rate class: 0 without
// a reader or for an exam without one.
Money readerFee(const ChargeLine& line, ReaderFeeRule rule);

// The filled lines up to the first without a code, as the posting takes
// them.
QList<posting::PostingLine> postingLines(const QList<ChargeLine>& lines);

// The first line whose exam code is not a number (-1: none): the save
// refuses it with invalidExamCodeMessage.
int firstInvalidCode(const QList<ChargeLine>& lines);

// The quantity the blood bank issues on a line, as typed, against the one
// requested.
enum class Issue {
    Nothing,     // nothing typed, or 0
    Requested,   // the requested quantity
    Other,       // any other quantity: refused
    NotANumber,  // text that is no number (pricing::readQuantity): refused, nothing issued
};
Issue issueOf(const QString& typed, qint64 requested);
QString issueRefusedMessage();  // "You cannot issue quantity greater than or less than the requested quantity."

struct EntryMessage {
    QString text;
    QString title;
    bool critical = false;
    QString reason;  // a refused amount: why the money column does not read it, when it says
    bool isEmpty() const { return text.isEmpty(); }
};

QString invalidPriceMessage();       // "Invalid price value!"

class ChargeEntry {
public:
    explicit ChargeEntry(const EntryPreset& preset);

    const EntryPreset& preset() const { return m_preset; }
    markups::MarkupEngine engine;
    QList<ChargeLine> lines;
    bool surchargeTime = false;  // the window's clock state, read once per decision
    QString rateClass;           // ReaderFeeRule::RateClass: the patient's rate class
    QString patientKey;          // ReaderFeeRule::PatientKey: the admission or registration

    int indexOf(const QString& code, int except = -1) const;
    bool contains(const QString& code, int except = -1) const { return indexOf(code, except) >= 0; }

    // Appends a line and recomputes; answers its index.
    int append(const ChargeLine& line);
    // Puts a priced line in the place of line index (appended when index is
    // the number of lines); answers its index.
    int place(int index, const ChargeLine& line);
    void remove(int index);
    void clear();

    // The reader's fee of a line by the preset's rule: 0 without a reader
    // or for an exam without one; RateClass: nothing for another class.
    std::optional<Money> readerFee(const ChargeLine& line) const;

    // The quantity typed on a line (pricing::checkQuantity under the
    // preset's rules against the line's own maximum). A refused number
    // becomes 1 and answers its message; text that is no number answers its
    // message and leaves the line as it was.
    EntryMessage setQuantity(int index, const QString& typed);
    // The base price typed on a line whose price may be edited, 0 or above.
    // A STAT line's price is the base raised by the exam's markup. A refused
    // text keeps the old price.
    EntryMessage setItemPrice(int index, const QString& typed);
    // The fee typed on a line whose fee may be edited; a refused text keeps
    // the old fee.
    EntryMessage setFee(int index, const QString& typed);
    // The Type chosen on a line ("STAT" or "ROUTINE"; anything else reads
    // ROUTINE where the Type rules say so, else it stays as chosen). With a STAT rate in the markup options the engine adds the
    // STAT markup; without one the line is re-priced by the preset's Type
    // re-pricing.
    void setType(int index, const QString& type);
    // The Stat box: every line's Type follows it.
    void setAllTypes(bool stat);
    // "In AM Pickup": ticked, every line is routine at its base price;
    // cleared, a line whose exam carries a surcharge gets it again.
    void setInAmPickup(bool ticked);
    void setSpecimen(int index, const QString& id, const QString& name);
    // The reader picked for a line; the fee by the preset's rule.
    void setReader(int index, const QString& code, const QString& name);

    // The blood bank's lines as loaded: each waits for the quantity the
    // blood bank issues (quantity 0, the station's quantity kept as
    // requested). The fee a line was loaded with (its room class's) is kept
    // as its fee rate: the line carries it once something is issued.
    void awaitIssue();
    // The quantity typed in a line's Issued cell becomes its quantity (a
    // whole number; anything else issues nothing), with its fee when
    // something is issued. Answers how it compares with the requested
    // quantity.
    Issue setIssued(int index, const QString& typed);
    // Some line not delayed has its quantity issued.
    bool anyIssued() const;

    // The window's markup frame changed (its options, clock or boxes): the
    // engine follows it; a change of the Stat box sets every line's Type
    // where the window's host says so. Recomputes.
    markups::MarkupEngine::Result followMarkups(const markups::MarkupEngine& frame);

    // Recomputes every line's amount through the markup engine and the
    // total; answers the operator messages.
    markups::MarkupEngine::Result recompute();
    // The total of the lines as they stand (amounts plus fees), without
    // running the markups again: a loaded ward grid shows the amounts its
    // station lines were priced at.
    void retotal();
    const markups::MarkupEngine::Result& lastResult() const { return m_result; }
    Money total() const { return m_result.total; }
    QString totalCaption() const { return m_result.totalCaption; }

    // The filled lines up to the first without a code, as the posting takes
    // them (the amounts and fees of the last recompute). A blood-bank line
    // with nothing issued stays pending.
    QList<posting::PostingLine> postingLines() const { return charging::postingLines(lines); }

private:
    void repriceByType(ChargeLine& line);
    EntryPreset m_preset;
    markups::MarkupEngine::Result m_result;
};

} // namespace lab::charging
