#pragma once

// The reader of an exam line picked from what the user typed in its Reader
// cell: where the line's own exam asks for a pathologist, the pathologist
// list first (its pick replaces the typed text); then the doctor search.
// The same steps and messages in every window with an exam table.

#include "charging/common/entrylookup.h"

#include <QString>
#include <optional>

class QWidget;

namespace lab::entry {

struct ReaderPickRules {
    // The pathologist list closed without a pick refuses the reader
    // ("Invalid Doctor!") instead of searching the typed text.
    bool pathologistRequired = false;
};

// The picked reader, or nothing (the user was told when the search was
// cancelled or the pathologist list refused). pathoSelection is the line's
// own exam's ("Y": a pathologist). Database failures throw DbError.
std::optional<PickedDoctor> pickReader(const QString& typed, const QString& pathoSelection, ReaderPickRules rules, QWidget* parent);

} // namespace lab::entry
