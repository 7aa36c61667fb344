#pragma once

// The manual backlog entry without widgets: requests the laboratory has
// already performed are recorded under the charge-slip number issued on
// paper, so that their results can be entered. Nothing is billed, barcoded
// or sent to a station; the one charge posting writes the master lines and
// the log line with the options below.

#include "charging/cash/assessmentprint.h"
#include "charging/common/counterposting.h"
#include "charging/posting/chargeslipposting.h"
#include "charging/posting/postingpresets.h"
#include "platform/db/connection.h"
#include "suite/components.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace lab::cash {

// The master's number of a typed charge-slip number: "M" + number + "L".
QString backlogNumber(const QString& csNum);

// The check of a typed number before saving: an empty number is refused; a
// number already in the master for another patient is refused naming that
// patient; for the same patient the user is asked whether to add to it.
struct BacklogNumberCheck {
    enum Outcome { Free, Empty, OtherPatient, SamePatient };
    Outcome outcome = Free;
    QString number;
    QString otherPatient;  // the name (or hospital number) of the other patient
    QString message() const;
    QString title() const;
};
BacklogNumberCheck checkBacklogNumber(db::Connection& c, const QString& csNum, const QString& hospNum);

// "Unable to Save Data!" titled "Save Error".
QString backlogSaveErrorMessage();

// A package whose member exams are not all in the exam list is not entered
// at all; the message names the missing ones.
QString packageRefusedMessage(const QStringList& missingCodes);

// The patient types of the window.
enum class BacklogPatientKind { WalkIn = 0, Charge = 1, Confined = 2 };

// What a look-up writes into the header; accountNum and company only for a
// charge patient (the other look-ups keep the boxes as they are).
struct BacklogPatient {
    QString hospNum, idNum, name, sex, age, civilStatus, rateClass, room;
    std::optional<QString> accountNum, company;
};
// Walk-ins through the cash patient search (the ID number is the hospital
// number), charge patients through a fresh out-patient search of their own
// (civil status as its code), confined patients through the window's
// patient search component. Room "OPD", or "OPS" with the forward box, rate
// class "A", except for confined patients (the admission's room and class).
std::optional<BacklogPatient> lookUpBacklogPatient(BacklogPatientKind kind, suite::IPatientSearch* confinedSearch, const QString& typed,
                                                   bool forwardToService);

// The charge slip of a saved backlog (LabChargeSlip.RPT): its work rows
// from the window's lines (every line up to the first without a code, each
// reader's fee after its line) and its 21 values.
QList<posting::WorkSlipLine> backlogSlipLines(const QList<AssessmentLine>& lines);
QString backlogSlipCaption();  // "MANUAL REQUEST ENTRY CHARGESLIP PRINTOUT"

} // namespace lab::cash
