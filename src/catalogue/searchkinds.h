#pragma once

namespace lab {

// Registers the catalogue's kinds with the exam-search dialog: 1 exams,
// 2 specimens, 5 the specimens of one exam.
void registerCatalogueSearchKinds();

} // namespace lab
