// Tables of the statistical reports: the categories of the department of
// health's monthly form with each section's category, and the catalogue's
// mark of the exams the laboratory sends to outside laboratories.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addStatisticsTables(QList<Table>& t)
{
    // The lines of the health department's monthly form, in the form's
    // order (FormOrder), and the category each section's work is reported
    // under. A section without a row here is reported under "OTHERS".
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabDOHCategory"),
               {text(QStringLiteral("CategoryID")), text(QStringLiteral("Category")), integer(QStringLiteral("FormOrder"), QStringLiteral("0"))},
               {QStringLiteral("CategoryID")}, {}};
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabDOHSectionCategory"),
               {text(QStringLiteral("LabSectionID")), text(QStringLiteral("CategoryID"))}, {QStringLiteral("LabSectionID")}, {}};

    // The divisions of the annual reports (ACP, HTM, IMM), which group the
    // sections their own way, apart from the catalogue's division codes: one
    // row per section of a division, the division's name on each.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabDivisionSection"),
               {text(QStringLiteral("DivisionCode")), text(QStringLiteral("Division")), text(QStringLiteral("LabSectionID"))},
               {QStringLiteral("DivisionCode"), QStringLiteral("LabSectionID")}, {}};

    // An exam the laboratory sends out to be done elsewhere carries SendOut
    // 1 in the exam catalogue (described before this point).
    for (Table& each : t)
        if (each.database.compare(QLatin1String("BUILD_FILE"), Qt::CaseInsensitive) == 0
            && each.name.compare(QLatin1String("tbCoLabExam"), Qt::CaseInsensitive) == 0)
            each.columns << flag(QStringLiteral("SendOut"));
}

} // namespace lab::databases
