#pragma once

// A paid cash assessment as the laboratory takes it up: the exam rows of one
// official receipt that are not taken up yet (a reader's fee row belongs to
// the exam row that names the reader), with the patient they were assessed
// for. Read afresh when the counter takes the receipt up, so that a receipt
// taken up meanwhile (at another workstation) reads as nothing to take up.

#include "charging/cash/assessmentpatient.h"
#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace lab::cash {

struct PaidItem {
    QString code;
    qint64 quantity = 1;
    Money amount;  // what the cashier took for the line
    QString specimenId;
    bool stat = false;
    QString readerCode;
    Money fee;
};

struct PaidAssessment {
    QString orNumber;
    QString refNum;  // the assessment's number
    PatientKind kind = PatientKind::WalkIn;
    QString hospNum;
    QString idNum;
    QString patientName;
    QString doctorId;
    QString doctorName;  // as typed at the assessment (a doctor not on the list)
    QList<PaidItem> items;
    bool empty() const { return items.isEmpty(); }
    // What the look-up of the window types to find the patient: a walk-in's
    // hospital number, else the registration or admission number.
    QString lookUpText() const { return kind == PatientKind::WalkIn ? hospNum : idNum; }
};

// The receipt's exam rows not taken up, in the order they were assessed.
PaidAssessment readPaidAssessment(db::Connection& c, const QString& orNumber);

// The charge slip a paid walk-in request of the list prints under, and the
// patient number that goes with it.
struct PaidRequestSlip {
    QString chargeSlip;
    QString patientId;
};
// Once the receipt is taken up, the slip its lines were posted under and
// their patient number; until then the assessment itself (its number and
// the hospital number given).
PaidRequestSlip paidRequestSlip(db::Connection& c, const QString& assessmentNum, const QString& hospNum, const QString& orNumber);

// A paid row's quantity as the lists show it, alike on both engines and as
// the assessment shows it: "1", "1.50".
QString paidQuantityText(const QVariant& quantity);

// "The items of OR … have been taken up already."
QString alreadyTakenUpMessage(const QString& orNumber);
// Whether the receipt's paid items were taken up: some were posted and
// none waits any more.
bool receiptTakenUp(db::Connection& c, const QString& orNumber);
// Said instead of opening an assessment that cannot be saved here.
QString walkInCounterNeededMessage(const PaidAssessment& p);
// The assessment's patient is no longer found by its numbers.
QString patientNotFoundMessage(const PaidAssessment& p);

} // namespace lab::cash
