#include "formats/formatsearch.h"
#include "formats/formatcatalogue.h"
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
}

} // namespace lab
