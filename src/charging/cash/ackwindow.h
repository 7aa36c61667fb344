#pragma once

// What the two windows that acknowledge requests by printing share: their
// list grid, the note under it, the command row (a charge-slip print, a
// request-form print and Exit), and the charge slip's print.

#include <QString>

class QBoxLayout;
class QPushButton;
class QTableWidget;
class QWidget;

namespace lab::cash {

// A read-only list of whole rows, one chosen at a time, added to the layout.
QTableWidget* addRequestList(QWidget* window, QBoxLayout* layout, const char* name);

// The note that a print acknowledges the request, under the list.
void addAcknowledgementNote(QWidget* window, QBoxLayout* layout, const char* name);

// The command row: the two prints and "E&xit" (which closes the window).
struct AckCommands {
    QPushButton* chargeSlip = nullptr;
    QPushButton* requestForm = nullptr;
    QPushButton* close = nullptr;
};
AckCommands addAckCommands(QWidget* window, QBoxLayout* layout, const char* chargeSlipName, const char* requestFormName,
                           const char* requestFormCaption);

// Prints LabChargeslip_NewFormat.rpt of the charge slip (the hospital's
// address, "Original Copy", the patient's number, the number) in the report
// viewer under that caption; answers whether the charge slip was produced
// (a missing template, or one that cannot open, says so and answers false).
bool printNewFormatChargeSlip(const QString& patientId, const QString& chargeSlip, const QString& caption);

// The signed-in employee's code.
QString signedInEmployee();

} // namespace lab::cash
