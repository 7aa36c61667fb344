#pragma once

// The questions every pricing window asks of the server: may this exam carry
// its surcharge for this kind of patient, what is its markup, is it a STAT
// exam, what hour is it, does a special HMO cover the account, is the exam
// exempted from the hemodialysis surcharge, what barcode prefix does its
// section use. All run on the module's connection.

#include "platform/core/money.h"
#include "platform/core/text.h"

#include <QString>

namespace lab {

// The date settings; holds no state between calls.
class clsDateSettings {
public:
    // A part of the server's clock as text (5 is the hour); "" without a row.
    QString GetDatePart(int partCode);
    // "Y" the exam is done STAT, "N" routine, anything else either.
    QString IsStat(const QString& examCode);
    // Whether the exam carries its surcharge for that patient type.
    bool WithSurcharge(const QString& examCode, const QString& patientType);
};

// The module's instance, created on first use.
clsDateSettings& SharedDateSettings();

// What ApplySurcharge found: the price, and whether the exam's surcharge is
// in it (the line's own outcome, never kept for the next line).
struct SurchargeOutcome {
    Money price;
    bool applied = false;
};

// The price with the exam's surcharge (its markup percentage) when the exam
// carries one for the patient type; otherwise the price unchanged. Loads the exam into the surcharge record only,
// never into the shared one. An exam that is not in the catalogue gets no
// surcharge. Amounts are whole cents; the surcharge is rounded half away
// from zero to the cent.
SurchargeOutcome ApplySurcharge(const QString& examCode, Money price, const QString& patientType);

// The price raised by the exam's markup percentage. Loads the exam into the
// shared record, replacing the exam it held. An exam that is not in the
// catalogue gets no markup.
Money ApplyExamMarkup(Money price, const QString& examCode);

// The code of the special HMO covering the account, or "". An id that ends
// in two digits is never a special HMO account and is not looked up.
QString IsSpecialHMO(const QString& idNum);
// The special rate of the exam for that HMO, or zero.
Money GetSpecialHMORate(const QString& examCode, const QString& hmoCode);
// The price of an exam line for the account: at site TALUN, the special HMO
// rate when the account's HMO has a non-zero one; otherwise the list price.
Money SpecialHMOPrice(const QString& examCode, const QString& idNum, Money listPrice);

// Whether the exam is exempted from the hemodialysis surcharge; false on any
// failure.
bool IsSurchargeExempted(const QString& examCode);
// Whether the last two characters of the trimmed text form a number.
using text::EndsWithDigits;
// Always "False": the posting statements pass it as one of their arguments.
QString FalseText(const QString& a, const QString& b);
// The barcode prefix of the section, or "".
QString GetBarcodePrefix(const QString& sectionCode);

} // namespace lab
