#pragma once

// The doctor and pathologist picker as its openers use it: set
// IsPathologist and SearchText, show the window modally (through
// ui::runModal), read ResultCode (empty when nothing was picked in this
// opening). The picker registers its maker here; while none is registered,
// the typed text goes to the doctor listing as it stands.

#include <QString>
#include <functional>
#include <memory>

namespace lab::mastertables {

class IDoctorPicker {
public:
    virtual ~IDoctorPicker() = default;
    virtual void setIsPathologist(bool pathologist) = 0;
    virtual void setSearchText(const QString& text) = 0;
    // Resets the result, searches the text and shows the window modally.
    virtual int ShowModal() = 0;
    virtual QString ResultCode() const = 0;
};

using DoctorPickerMaker = std::function<std::shared_ptr<IDoctorPicker>()>;
void setDoctorPickerMaker(DoctorPickerMaker maker);
std::shared_ptr<IDoctorPicker> makeDoctorPicker();  // null while none is registered

class ScopedDoctorPicker {
public:
    explicit ScopedDoctorPicker(DoctorPickerMaker maker);
    ~ScopedDoctorPicker();
    ScopedDoctorPicker(const ScopedDoctorPicker&) = delete;
    ScopedDoctorPicker& operator=(const ScopedDoctorPicker&) = delete;

private:
    DoctorPickerMaker m_previous;
};

} // namespace lab::mastertables
