#pragma once

// Duplicates of a charge slip. The new-format slip is read by its template
// from the database; the work-table slip prints the signed-in user's rows of
// the charge-slip work table, written here in one transaction from what the
// charge slip still charges. The refund and re-printing windows use the same.

#include "platform/db/connection.h"

#include <QString>
#include <QVariantList>

class QWidget;

namespace lab::corrections {

enum class DuplicateKind { NewFormat, WorkTable };

// The printable lines of a charge slip (Lab_Cancel_GetCharges).
db::Recordset printableLines(db::Connection& c, const QString& chargeSlip);

// The four values of the new-format slip.
QVariantList newFormatParameters(const QString& hospitalAddress, const QString& admission, const QString& chargeSlip);

// What the work-table slip shows besides its lines; the patient values come
// from the charge slip itself, never from what a window happens to show.
struct WorkSlipContext {
    QString medTechName, hospitalTitle, hospitalAddress, hospitalTin, employeeCode;
};

// Replaces the user's work rows by the printable lines of the charge slip
// (one transaction) and answers those lines; the rows are deleted all the
// same when nothing is left to print.
db::Recordset writeWorkRows(db::Connection& c, const QString& chargeSlip, const QString& employeeCode);

// Writes the user's work rows from the printable lines (one transaction) and
// answers the 21 values of the work-table slip; empty when nothing is left
// to print (the user's old rows are deleted all the same).
QVariantList writeWorkTableSlip(db::Connection& c, const QString& chargeSlip, const WorkSlipContext& context);

// The older cancellation window prints the user's work rows under its own
// heading: the in-patient layout for a numeric hospital number with an
// admission number, the plain one otherwise, with three values.
QString olderSlipTemplate(const QString& hospNum, const QString& admission);
QVariantList olderSlipParameters(const QString& chargeSlip, const QString& admission);

// The patient a window shows itself (re-printing by patient): its values
// replace those of the charge slip's header, and the slip is never marked
// for the out-patient service.
struct WorkSlipPatient {
    QString name, account, age, sex, civilStatus;
};
// The same from printable lines the caller read, with its patient.
QVariantList writeWorkTableSlip(db::Connection& c, const db::Recordset& lines, const WorkSlipContext& context,
                                const WorkSlipPatient& patient);

// The print command of a cancel window: refuses a charge slip with nothing
// left ("Cancelled Request"), else shows the duplicate and, where the window
// says so, logs the reprint.
void printDuplicateChargeSlip(db::Connection& c, const QString& chargeSlip, const QString& employeeCode, DuplicateKind kind,
                              QWidget* parent, bool logReprint = true);

// The print command of the older cancellation window: the user's work rows
// from the slip's printable lines, then the in-patient or plain layout for
// the slip's own patient; refused like the other, and not logged.
void printOlderChargeSlip(db::Connection& c, const QString& chargeSlip, const QString& employeeCode, QWidget* parent);

} // namespace lab::corrections
