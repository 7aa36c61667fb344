// The demo hospital's marks for the statistical reports: the categories of
// the health department's monthly form (histopathology has none, so its work
// shows under "OTHERS") and three exams sent to an outside laboratory, which
// the demo history charges a few times a month.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void loadStatisticsDemoData(Connection& c)
{
    struct Category { const char* id; const char* name; int order; };
    const Category categories[] = {
        {"HEMA", "HEMATOLOGY", 1},          {"CM", "CLINICAL MICROSCOPY", 2}, {"CC", "CLINICAL CHEMISTRY", 3},
        {"IS", "IMMUNOLOGY AND SEROLOGY", 4}, {"MICRO", "MICROBIOLOGY", 5},    {"BB", "BLOOD BANKING", 6},
    };
    for (const Category& k : categories)
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabDOHCategory (CategoryID, Category, FormOrder) VALUES (?, ?, ?)"),
                  {QLatin1String(k.id), QLatin1String(k.name), k.order});
    const char* sections[][2] = {{"1", "HEMA"}, {"2", "CC"}, {"3", "CM"}, {"4", "IS"}, {"5", "MICRO"}, {"6", "BB"}};
    for (const auto& s : sections)
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabDOHSectionCategory (LabSectionID, CategoryID) VALUES (?, ?)"),
                  {QLatin1String(s[0]), QLatin1String(s[1])});

    // The annual reports' divisions: clinical pathology, hematology with the
    // blood bank, immunology.
    const char* divisions[][3] = {{"ACP", "ANATOMIC AND CLINICAL PATHOLOGY", "2"}, {"ACP", "ANATOMIC AND CLINICAL PATHOLOGY", "3"},
                                  {"ACP", "ANATOMIC AND CLINICAL PATHOLOGY", "5"}, {"ACP", "ANATOMIC AND CLINICAL PATHOLOGY", "7"},
                                  {"HTM", "HEMATOLOGY AND TRANSFUSION MEDICINE", "1"},
                                  {"HTM", "HEMATOLOGY AND TRANSFUSION MEDICINE", "6"}, {"IMM", "IMMUNOLOGY", "4"}};
    for (const auto& d : divisions)
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabDivisionSection (DivisionCode, Division, LabSectionID) VALUES (?, ?, ?)"),
                  {QLatin1String(d[0]), QLatin1String(d[1]), QLatin1String(d[2])});

    // Ferritin, CEA and AFP go to the reference laboratory.
    c.execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET SendOut = 1 WHERE LabExamID IN ('56', '80', '81')"));
}

} // namespace lab::databases
