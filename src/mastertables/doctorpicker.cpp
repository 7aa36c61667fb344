/*
 * Keeps one process-wide maker for the picker window, calls it on request, and lets a scoped
 * object swap in another and put the earlier one back when destroyed.
 */
#include "mastertables/doctorpicker.h"

namespace lab::mastertables {

namespace {
DoctorPickerMaker& maker()
{
    static DoctorPickerMaker m;
    return m;
}
} // namespace

void setDoctorPickerMaker(DoctorPickerMaker m)
{
    maker() = std::move(m);
}

std::shared_ptr<IDoctorPicker> makeDoctorPicker()
{
    return maker() ? maker()() : nullptr;
}

ScopedDoctorPicker::ScopedDoctorPicker(DoctorPickerMaker m)
    : m_previous(maker())
{
    maker() = std::move(m);
}

ScopedDoctorPicker::~ScopedDoctorPicker()
{
    maker() = std::move(m_previous);
}

} // namespace lab::mastertables
