#pragma once

// The look-up classes open their pickers through these slots: the windows
// library fills them (lookup::installLookupWindows) and tests may put their
// own answers in. An empty slot picks nothing.

#include <QString>
#include <functional>

namespace lab::lookup {

// What a picker hands back: Valid when the window ended with a pick, and the
// picked row's key.
struct Pick {
    bool Valid = false;
    QString ResultCode;
};

// The generic patient picker's inputs (frmPatientList).
struct PatientListRequest {
    QString ListCaption;
    QString CurrentCaption;  // empty hides the current-registration box
    QString PatientQuery;    // the statement template with #1, #2, #3
    QString PatientRecord;   // the first search text
    bool hideAddWalkIn = false;
};

struct Pickers {
    // frmRegisteredOPD with its search box preset to the text.
    std::function<Pick(const QString& patientRecord)> registeredOutpatients;
    // frmPatientList.
    std::function<Pick(const PatientListRequest& request)> patientList;
    // A warning box (exclamation icon, the application's title).
    std::function<void(const QString& text)> warn;
};

Pickers& pickers();

// Installs pickers for the life of the object and restores the previous ones.
class ScopedPickers {
public:
    explicit ScopedPickers(Pickers p) : m_previous(pickers()) { pickers() = std::move(p); }
    ~ScopedPickers() { pickers() = m_previous; }
    ScopedPickers(const ScopedPickers&) = delete;
    ScopedPickers& operator=(const ScopedPickers&) = delete;

private:
    Pickers m_previous;
};

} // namespace lab::lookup
