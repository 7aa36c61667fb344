/*
 * Turns a search kind and two texts into one parameterised query and returns its rows, sorted by
 * name. The typed text is used twice over, whole for the code and as an escaped LIKE pattern for
 * the names, so each value list must follow the order of the question marks in its statement.
 */
#include "catalogue/cataloguesearch.h"
#include "platform/db/likepattern.h"

namespace lab {

db::Recordset SearchCatalogue(db::Connection& c, int kind, const QString& searchText, const QString& secondText)
{
    const QString text = searchText.trimmed();
    const QString prefix = db::likeStartsWith(text);
    switch (kind) {
    case 1:
        // The left join keeps an exam whose section is missing, with an empty section name. Under
        // "B" a null status counts as A and a null classification as C, so such exams stay listed.
        return c.query(QStringLiteral(
                           "SELECT e.LabExamID AS LabExamID, e.LabExam AS LabExam, e.SectionID AS SectionID, "
                           "COALESCE(s.LabSection, '') AS LabSection, e.RateA AS RateA, e.RateB AS RateB, e.RateC AS RateC, "
                           "e.RateD AS RateD, e.RateE AS RateE "
                           "FROM BUILD_FILE..tbCoLabExam e LEFT JOIN BUILD_FILE..tbCoLabSection s ON s.LabSectionID = e.SectionID "
                           "WHERE (? = '' OR e.LabExamID = ? OR e.LabExam LIKE ? ESCAPE '!' OR e.ShortName LIKE ? ESCAPE '!') "
                           "AND (? <> 'B' OR (COALESCE(e.Status, 'A') <> 'I' AND COALESCE(e.Classification, 'C') <> 'R')) "
                           "ORDER BY e.LabExam"),
                       {text, text, prefix, prefix, secondText.trimmed().toUpper()});
    case 2:
        return c.query(QStringLiteral("SELECT SpecimenID, Specimen, Class, Active FROM BUILD_FILE..tbCoLabSpecimen "
                                      "WHERE (? = '' OR SpecimenID = ? OR Specimen LIKE ? ESCAPE '!') ORDER BY Specimen"),
                       {text, text, prefix});
    case 5:
        // A null Active counts as active here.
        return c.query(QStringLiteral("SELECT s.SpecimenID AS ExamSpecimenID, s.Specimen AS ExamSpecimen "
                                      "FROM BUILD_FILE..tbCoLabExamSpecimen x JOIN BUILD_FILE..tbCoLabSpecimen s ON s.SpecimenID = x.SpecimenID "
                                      "WHERE x.LabExamID = ? AND COALESCE(s.Active, 1) <> 0 "
                                      "AND (? = '' OR s.SpecimenID = ? OR s.Specimen LIKE ? ESCAPE '!') ORDER BY s.Specimen"),
                       {secondText.trimmed(), text, text, prefix});
    default:
        // An unknown kind gives an empty recordset without asking the server.
        return db::Recordset();
    }
}

} // namespace lab
