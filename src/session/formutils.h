#pragma once

// Shared routines of the windows: key handling in text boxes, the embossed
// heading, list-grid set-up from compact texts, the duplicate test of the
// request grids and the set-up of the patient list window.

#include "session/formrules.h"

#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace lab {

namespace suite {
class IPatientSearch;
}

// Upper-cases the key when the focus is in a text box or a combo box of the
// active window; leaves it alone elsewhere (grids, buttons).
void UpperCaseKey(int& keyAscii);
// Selects the whole text of the focused text box.
void SelectAllText();

// True when another line of the window's request grid holds the code; the
// grid's current row is set back to `row` either way. The grid is the
// window's child "grdInput" (IsDuplicateNewInput: "grdNewInput") and offers
// the members Rows and Row (properties) and Get_CellText(row, column).
// A window without that grid is a programming error (std::logic_error).
bool IsDuplicateInput(int row, const QString& code, QWidget* window);
bool IsDuplicateNewInput(int row, const QString& code, QWidget* window);

// Gives the window's heading label "lblHeader_0" its embossed look with four
// copies "lblHeader_1" .. "lblHeader_4" that follow it.
void EmbossHeader(QWidget* window);

// Sets the column count and the headings of columns 1 onward from a text of
// pieces each ended by "?" ("CODE?DESCRIPTION?STATUS?").
void FormatGridHeader(QTableWidget* grid, int count, const QString& headings);
// Aligns the grid's columns from "<" (left), ">" (right), "^" (centre) marks.
void SetGridAlignment(QTableWidget* grid, const QString& alignment);

// Prepares the patient list window (its "lblTitle", "lblSTitle", "lblHelpTip"
// and grid "grdDispWindow") without showing it. Row counts include the fixed
// heading rows; the heading row is the grid's header. Widths and heights are
// comma-separated twips; an empty item leaves its column or row as it is.
void ShowSelectedItems(QWidget* window, const QVariant& unused1, const QVariant& unused2, int cols, int rows, int fixedCols,
                       int fixedRows, const QString& format, const QString& helpLine, const QString& widths,
                       const QString& heights, const QString& title);

// Passes every typed character of the box through the rule (a key code in,
// the code to type out, 0 to drop the key); Backspace and editing keys are
// the rule's to allow as code 8.
void installKeyRule(QLineEdit* box, std::function<int(int)> rule);

// The window's own patient search, connected to the module's database;
// nothing, after telling the user under the title, when the component
// cannot be made.
std::shared_ptr<suite::IPatientSearch> openPatientSearch(QWidget* parent, const QString& title = QString());

// The window's large bold heading "lblHeader_0" (EmbossHeader gives it its
// embossed look).
QLabel* makeHeaderLabel(const QString& text, QWidget* parent);

// The bold, framed, right-aligned batch total ("lblBatchTotal", "0.00") of
// a request window, at least minimumTwips wide.
QLabel* makeBatchTotalLabel(QWidget* parent, int minimumTwips);

// The framed value labels "lblRequestEntry_0" onward of a cash window's
// header, at least minimumTwips wide; the amounts, from the fourth label on,
// are right-aligned. They start as resetRequestValueLabels leaves them.
void makeRequestValueLabels(QWidget* parent, QLabel** labels, int count, int minimumTwips);
// The first three labels blank, the amounts "0.00".
void resetRequestValueLabels(QLabel* const* labels, int count);

// The question of a charging window closed with unsaved lines ("Are you
// sure you want to exit without saving?", No by default): true to leave.
bool confirmExitWithoutSaving(QWidget* parent);

// Fills the transplant and dialysis boxes of a request with their choices,
// the first one chosen.
void fillTransplantDialysis(QComboBox* transplant, QComboBox* dialysis);

} // namespace lab
