#pragma once

// The doctor listing of the code-search component, as the section and
// default-pathologist windows use it: search by text (kind 1, doctors),
// then read the chosen doctor. The windows reach it through a provider so
// that the component's listing plugs in without touching them; while no
// provider is set, a search finds nothing and is not counted as cancelled.

#include <QString>
#include <functional>
#include <memory>

namespace lab::mastertables {

struct DoctorRecord {
    QString ResultCode;
    QString FirstName;
    QString LastName;
};

class IDoctorListing {
public:
    virtual ~IDoctorListing() = default;
    bool SearchMode = false;
    // True when a doctor was chosen (or the text matched one).
    virtual bool SearchListing(const QString& searchText, int kind) = 0;
    virtual DoctorRecord doctorRecord() const = 0;
    // After a false answer: whether the user cancelled.
    virtual bool Cancelled() const = 0;
};

inline constexpr int kDoctorListingKind = 1;

using DoctorListingProvider = std::function<std::shared_ptr<IDoctorListing>()>;
void setDoctorListingProvider(DoctorListingProvider provider);
// The listing to use now; null while no provider is set.
std::shared_ptr<IDoctorListing> doctorListing();

// Installs a provider for the life of the object (tests).
class ScopedDoctorListing {
public:
    explicit ScopedDoctorListing(DoctorListingProvider provider);
    ~ScopedDoctorListing();
    ScopedDoctorListing(const ScopedDoctorListing&) = delete;
    ScopedDoctorListing& operator=(const ScopedDoctorListing&) = delete;

private:
    DoctorListingProvider m_previous;
};

} // namespace lab::mastertables
