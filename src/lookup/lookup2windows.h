#pragma once

// How the main window opens the in-patient inquiry, the request-form search,
// the census and the request corrections: one call each, for its table of
// openers.

class QWidget;

namespace lab::lookup {

void openPatientInfo();          // modal
void openRequestFormSearch();    // modal
QWidget* openInPatientCensus();  // modeless: shown, not waited for; deletes itself when closed
void openChangeSpecimen();       // modal

} // namespace lab::lookup
