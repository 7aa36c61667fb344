#pragma once

// A box that may not be left as it stands: an empty doctor's name, a doctor
// code that is not a number, initials another technologist holds. The
// box's check runs whenever the focus leaves the box inside its window,
// however it leaves: Tab, Shift+Tab, a click on another control, a
// mnemonic, Enter where the window moves on with it, or the window moving
// the focus itself. A refused check keeps the focus in the box (what is
// typed next goes there) and says why in words; the click or mnemonic that
// tried to leave is not carried out. The window's commands that drop the
// entry (a Cancel, an Exit) leave without the check. A disabled or hidden
// box, or the focus going to another window (a message, a list the window
// opens), runs no check.

#include "platform/ui/prompt.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace lab::ui {

// Why a box may not be left: the words, shown with OK only.
struct Refusal {
    QString text;
    QString title;
    Icon icon = Icon::Information;
};

struct LeaveCheck {
    // Nothing: the box may be left; otherwise why not. It may act on the
    // window too (a save button the answer enables or disables).
    std::function<std::optional<Refusal>()> check;
    // Controls the focus may go to without the check (Cancel, Exit).
    QList<QWidget*> exempt;
};

// Gives the box its check; a second call replaces it.
void checkOnLeaving(QWidget* box, LeaveCheck check);

// Runs the box's check now, as leaving it would (Enter that goes on, a
// save that reads the box): true when it passes; otherwise says why and
// puts the focus back in the box. A box without a check passes.
bool mayLeave(QWidget* box);

// Whether the box has a check (the tests that walk every window).
bool hasLeaveCheck(const QWidget* box);

} // namespace lab::ui
