#pragma once

// The requesting doctor of an entry window looked up from what the user
// typed: the doctor search, then the found doctor's code and name written
// into the window's two boxes. The same steps and messages in every window
// with a doctor box; the windows differ only in the rules below.

#include "charging/common/entrylookup.h"
#include "platform/ui/leavecheck.h"

#include <QList>
#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

namespace lab::entry {

struct DoctorLookupRules {
    enum class Name {
        LastFirst,       // "LAST,FIRST"
        LastSpaceFirst,  // "LAST, FIRST"
        TitleFirstLast,  // "DR. FIRST LAST"
    };
    Name name = Name::LastFirst;
    // A search the user cancelled says "Invalid Doctor!".
    bool cancelSays = true;
    // Nothing found empties the name box, so that a code typed over a found
    // one never keeps that doctor's name.
    bool missClearsName = false;
    // A found doctor's name is not edited by hand.
    bool lockName = false;
};

// "Invalid Doctor!": a doctor or reader search the user cancelled.
void sayInvalidDoctor(QWidget* parent);

// The doctor found for typed, written into code (when the window has a code
// box) and name (the code first: a window whose change handler empties the
// name on a new code keeps the found name), the name shown from its start;
// or nothing. A text no doctor answers to is told by the search. Database
// failures throw DbError.
std::optional<PickedDoctor> lookUpDoctor(const QString& typed, QLineEdit* code, QLineEdit* name, const DoctorLookupRules& rules,
                                         QWidget* parent);

// Why the doctor's name box may not be left as it stands: empty.
std::optional<ui::Refusal> doctorNameMissing(const QLineEdit* name);

// The doctor's name box may not be left empty (a doctor not on the list
// is typed there by name): leaving it empty, whichever way, says "You have
// to fill-up doctor name first." and keeps the focus in it, except for the
// controls named (the window's Cancel and Exit).
void requireDoctorName(QLineEdit* name, const QList<QWidget*>& leaveFreely);

} // namespace lab::entry
