#pragma once

namespace lab {

// Registers the exam-search dialog's company kind (3): the accounts by
// number or company; the second text "V" lists research studies only.
void registerEntrySearchKinds();

} // namespace lab
