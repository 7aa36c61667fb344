#pragma once

// The one pick of a laboratory section through the code-search component's
// section list (kind 19). Each caller keeps its own rule for whether to ask
// at all and its own use of the pick (CurrentSection, a report value).

#include <QString>

class QWidget;

namespace lab {

struct LabSectionPick {
    enum class Outcome { Picked, NotPicked, Failed };
    Outcome outcome = Outcome::NotPicked;
    QString code;  // LABSectionRecord.ResultCode
    QString name;  // LABSectionRecord.LabSection
    bool picked() const { return outcome == Outcome::Picked; }
    bool failed() const { return outcome == Outcome::Failed; }
};

// Shows the section list. A search that fails shows its description and
// answers Failed, which every caller treats as a cancel.
LabSectionPick pickLabSection(QWidget* parent = nullptr);

} // namespace lab
