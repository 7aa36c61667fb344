#pragma once

#include "suite/components.h"

namespace lab::suite {

// The suite's code search, as far as the laboratory uses it: addresses by
// zip code (kind 0), doctors (kind 1), laboratory exams (kind 18) and
// laboratory sections (kind 19). It
// works on the connection start-up hands it, or opens its own on the
// configured databases.
class clsCodeSearch : public ICodeSearch {
public:
    void Initialize_Classes() override { m_initialized = true; }
    bool SearchListing(const QString& searchText, int kind) override;

private:
    db::Connection& conn();
    db::ConnectionPtr m_own;
    bool m_initialized = false;
};

} // namespace lab::suite
