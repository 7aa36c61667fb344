/*
 * Keeps one provider function for the whole program, calls it each time a listing is wanted, and
 * lets a scoped object replace it for a while.
 */
#include "mastertables/doctorlisting.h"

namespace lab::mastertables {

namespace {
DoctorListingProvider& provider()
{
    static DoctorListingProvider p;
    return p;
}
} // namespace

void setDoctorListingProvider(DoctorListingProvider p)
{
    provider() = std::move(p);
}

std::shared_ptr<IDoctorListing> doctorListing()
{
    return provider() ? provider()() : nullptr;
}

ScopedDoctorListing::ScopedDoctorListing(DoctorListingProvider p)
    : m_previous(provider())
{
    provider() = std::move(p);
}

ScopedDoctorListing::~ScopedDoctorListing()
{
    // Scopes must end in reverse order to restore correctly.
    provider() = std::move(m_previous);
}

} // namespace lab::mastertables
