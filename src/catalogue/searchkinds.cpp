/*
 * Registers the search kinds 1, 2 and 5 with the suite's exam search. Each gets a title, a probe
 * field, column headings and a query that passes its own number to SearchCatalogue, so one search
 * function serves them all.
 */
#include "catalogue/searchkinds.h"
#include "catalogue/cataloguesearch.h"
#include "suite/examsearch.h"

namespace lab {

void registerCatalogueSearchKinds()
{
    auto kind = [](int k, const char* title, const char* probe, QStringList headings) {
        suite::ExamSearchKind s;
        s.kind = k;
        s.title = QLatin1String(title);
        s.probeField = QLatin1String(probe);
        s.headings = std::move(headings);
        // The number is captured by value because the query is kept after this helper returns,
        // when a reference to k would dangle.
        s.query = [k](db::Connection& c, const QString& search, const QString& second) {
            return SearchCatalogue(c, k, search, second);
        };
        suite::registerExamSearchKind(s);
    };
    kind(1, "Search Laboratory Exams", "LabExam",
         {QStringLiteral("Code"), QStringLiteral("Exam"), QStringLiteral("Section"), QStringLiteral("Section Name"),
          QStringLiteral("Rate A"), QStringLiteral("Rate B"), QStringLiteral("Rate C"), QStringLiteral("Rate D"), QStringLiteral("Rate E")});
    kind(2, "Search Specimens", "Specimen",
         {QStringLiteral("Code"), QStringLiteral("Specimen"), QStringLiteral("Class"), QStringLiteral("Active")});
    kind(5, "Search Exam Specimens", "ExamSpecimen", {QStringLiteral("Code"), QStringLiteral("Specimen")});
}

} // namespace lab
