#include "formats/formatsearch.h"
#include "formats/agevalues.h"
#include "formats/formatcatalogue.h"
#include "formats/reagents.h"
#include "suite/examsearch.h"

namespace lab {

void registerFormatSearchKinds()
{
    suite::ExamSearchKind k;
    k.kind = 7;
    k.title = QStringLiteral("Search Result Formats");
    k.probeField = QStringLiteral("Description");
    k.headings = {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Form Type"), QStringLiteral("Value Type")};
    k.query = [](db::Connection& c, const QString& search, const QString&) { return formats::searchFormatsToPick(c, search); };
    suite::registerExamSearchKind(k);

    suite::ExamSearchKind reagents;
    reagents.kind = 8;
    reagents.title = QStringLiteral("Search Reagents");
    reagents.probeField = QStringLiteral("reagent");
    reagents.headings = {QStringLiteral("Code"), QStringLiteral("Reagent")};
    reagents.query = [](db::Connection& c, const QString& search, const QString&) {
        return suite::exactCodeFirst(formats::searchReagentsToPick(c, search), 0, search);
    };
    suite::registerExamSearchKind(reagents);

    // The age groups of the exam whose code comes as the search text; the
    // second text narrows them.
    suite::ExamSearchKind ages;
    ages.kind = 10;
    ages.title = QStringLiteral("Search Age Groups");
    ages.probeField = QStringLiteral("Age");
    ages.headings = {QStringLiteral("Age Code"), QStringLiteral("Age")};
    ages.query = [](db::Connection& c, const QString& exam, const QString& text) {
        return formats::searchAgeGroupsToPick(c, exam, text);
    };
    suite::registerExamSearchKind(ages);
}

} // namespace lab
