#include "formats/formatsearch.h"
#include "formats/agevalues.h"
#include "formats/formatcatalogue.h"
#include "formats/reagents.h"
#include "formats/sampleprintouts.h"
#include "suite/examsearch.h"

namespace lab {

void registerFormatSearchKinds()
{
    suite::ExamSearchKind k;
    k.kind = 7;
    k.title = QStringLiteral("Search Result Formats");
    k.probeField = QStringLiteral("Description");
    // The list names the kind of result sheet a format prints; its form
    // type and value type codes travel in the picked record unshown.
    k.headings = {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Result Sheet")};
    k.query = [](db::Connection& c, const QString& search, const QString&) {
        const db::Recordset found = formats::searchFormatsToPick(c, search);
        db::Recordset rows({QStringLiteral("FormCode"), QStringLiteral("Description"), QStringLiteral("ResultSheet"), QStringLiteral("FormType"),
                            QStringLiteral("ValueType")});
        for (const db::Row r : found) {
            const QString formType = r.text(QStringLiteral("FormType"));
            const QString valueType = r.text(QStringLiteral("ValueType"));
            rows.appendRow({r.value(QStringLiteral("FormCode")), r.value(QStringLiteral("Description")),
                            formats::resultSheetName(formType, valueType), formType, valueType});
        }
        return rows;
    };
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
