#pragma once

// The charging windows' charge-slip set-up and per-user series check, run at
// a window's load and at the start of every posting before its number is
// drawn. With the series on, a user without a series gets the series dialog;
// a user whose next number is already used is told so and gets the dialog
// again. A user still without a series afterwards cannot post: the posting
// asks requireSeriesForPosting before it draws.

#include "session/chargingclearance.h"

#include <QString>

class QWidget;

namespace lab {

struct ChargeSlipSetup {
    QString text;          // ChargeSlipSetup as the set-up holds it
    bool seriesOn = false; // the per-user series numbers the charge slips
    bool hasSeries = false;
    QString chargeSlipNo;  // the user's next number, a preview ("C…L")
    bool canPost() const { return !seriesOn || hasSeries; }
};

// Reads the set-up and, with the series on, checks the signed-in user's
// series (opening frmChargeSlipVerification through the modal runner).
// Database failures throw DbError to the window.
ChargeSlipSetup LoadChargeSlipSetup(QWidget* parent = nullptr);

// False, after telling the user, when the series is on and the user has none.
bool requireSeriesForPosting(const ChargeSlipSetup& setup, QWidget* parent = nullptr);
QString noSeriesMessage();

} // namespace lab
