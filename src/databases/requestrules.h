#pragma once

// Rules of the request path that the procedures and the posting code share.

#include "platform/core/text.h"

#include <QString>

namespace lab::databases {

// An admission (in-patient) number ends in two digits; a registration
// (out-patient, ER, cash) number does not.
inline bool isInPatientId(const QString& idNum) { return text::EndsWithDigits(idNum); }

// The bill table of a patient: in-patients' lines go to the daily bill,
// everyone else's to the out-patient table.
inline QString billTableFor(const QString& idNum)
{
    return isInPatientId(idNum) ? QStringLiteral("BILLING..tbBillDailyBill") : QStringLiteral("BILLING..tbBillOPDailyOut");
}

// The status a station line takes when the laboratory charges it, and the
// one it takes when revoked or cancelled.
inline QString stationProcessedStatus() { return QStringLiteral("X"); }
inline QString stationRevokedStatus() { return QStringLiteral("R"); }

// Where a charge-slip or assessment number stands once it is used: postings,
// bills, assessments, barcodes and the stations' logbook and lines. The
// condition binds the number once per place (chargeSlipUsePlaces() times).
inline QString chargeSlipUsedCondition()
{
    return QStringLiteral("(EXISTS (SELECT 1 FROM LABORATORY..tbLabMaster WHERE RefNum = ?) "
                          "OR EXISTS (SELECT 1 FROM BILLING..tbBillDailyBill WHERE RefNum = ?) "
                          "OR EXISTS (SELECT 1 FROM BILLING..tbBillOPDailyOut WHERE RefNum = ?) "
                          "OR EXISTS (SELECT 1 FROM BILLING..tbCashAssessment WHERE RefNum = ?) "
                          "OR EXISTS (SELECT 1 FROM LABORATORY..tbLabBarcode WHERE RefNum = ?) "
                          "OR EXISTS (SELECT 1 FROM STATION..tbNurseLogbook WHERE RefNum = ?) "
                          "OR EXISTS (SELECT 1 FROM STATION..tbNurseCommunicationFile WHERE ReferenceNum = ?))");
}
constexpr int chargeSlipUsePlaces() { return 7; }

// The messages a refused claim of a station line shows.
inline QString processedMessage() { return QStringLiteral("This request has been PROCESSED!"); }
inline QString cancelledMessage() { return QStringLiteral("This request has been CANCELLED!"); }

// The item code a station sends to ask for the cancellation of a charge.
inline QString cancellationNoticeCode() { return QStringLiteral("00"); }

} // namespace lab::databases
