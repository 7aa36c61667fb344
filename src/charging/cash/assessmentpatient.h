#pragma once

// The cash assessment's patient look-ups without widgets: a walk-in, a
// registered out-patient or a confined patient becomes the values of the
// window's header. A look-up either answers one whole patient or nothing;
// every value it does not set is empty, so that a walk-in's form never shows
// another patient's dates.

#include "suite/components.h"

#include <QDate>
#include <QString>
#include <optional>

namespace lab::cash {

enum class PatientKind { WalkIn = 0, Outpatient = 1, Confined = 2 };

struct AssessmentPatient {
    PatientKind kind = PatientKind::WalkIn;
    QString hospNum;
    QString idNum;      // walk-in: "T" + hospital number + "C"
    QString name;       // "LAST, FIRST MIDDLE"
    QString sex;
    QString age;
    QString civilStatus;  // the word ("Separated"); empty for an unknown code
    QString roomClass;    // walk-in "A", confined the room's class, out-patient none
    QString room;
    QDate birthDate;
    QDate admissionDate;  // registration (out-patient) or admission (confined)
};

// A walk-in's ID number from the hospital number: 000123 gives T000123C.
QString walkInIdNumber(const QString& hospNum);

// Walk-in patients through the cash patient search (its list when the text
// singles out nobody).
std::optional<AssessmentPatient> lookUpWalkIn(const QString& typed);
// Whether an out-patient look-up holds the module's cash-link mode while its
// search runs (the search then lists cash-linked out-patients) or leaves it
// off (the search's own can-post test applies to a single hit).
enum class CashLink { Hold, Leave };

// Registered out-patients through the module's shared out-patient search. A
// call while the cash-link mode is held (another look-up's picker is open)
// answers nothing at once.
std::optional<AssessmentPatient> lookUpOutpatient(const QString& typed, CashLink link = CashLink::Hold);
// Confined patients through the window's own patient search component.
std::optional<AssessmentPatient> lookUpConfined(suite::IPatientSearch& search, const QString& typed);

} // namespace lab::cash
