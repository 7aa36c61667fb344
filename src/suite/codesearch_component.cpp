/*
 * Looks up an address, doctor, laboratory exam or laboratory section by its code or by part of a
 * name, and keeps the chosen row for the caller. queryFor turns the kind into SQL texts and list
 * settings. SearchListing first tries the typed text as an exact code and then, where needed,
 * shows a pick list. The result goes into the record member of its kind, to be read after a true
 * answer.
 */
#include "suite/codesearch_component.h"
#include "suite/picklist.h"
#include "platform/db/likepattern.h"

namespace lab::suite {

namespace {

using db::likeContains;

// The SQL texts share one parameter contract for all kinds: byCode takes the code, byText takes
// three patterns (one for the code, two for folded names), and all takes none. Columns and
// headings pair up by position, so both lists must keep the same length and order.
struct KindQuery {
    QString byCode;      // one row for an exact code
    QString byText;      // the list for a typed text (code or name holds it)
    QString all;         // the whole list
    QStringList columns;
    QStringList headings;
    QString caption;
};

KindQuery queryFor(int kind)
{
    switch (kind) {
    case ICodeSearch::kAddresses: {
        const QString select = QStringLiteral("SELECT ZipCode AS \"ResultCode\", Town AS \"Town\", Province AS \"Province\" "
                                              "FROM BUILD_FILE..tbCoZipCode ");
        return {select + QStringLiteral("WHERE ZipCode = ?"),
                select + QStringLiteral("WHERE ZipCode LIKE ? ESCAPE '!' OR ") + db::nameFolded(QStringLiteral("Town")) + QStringLiteral(" LIKE ? ESCAPE '!' OR ")
                    + db::nameFolded(QStringLiteral("Province")) + QStringLiteral(" LIKE ? ESCAPE '!' "
                                        "ORDER BY Town, Province"),
                select + QStringLiteral("ORDER BY Town, Province"),
                {QStringLiteral("ResultCode"), QStringLiteral("Town"), QStringLiteral("Province")},
                {QStringLiteral("Zip Code"), QStringLiteral("Town"), QStringLiteral("Province")},
                QStringLiteral("Address Search")};
    }
    case ICodeSearch::kDoctors: {
        const QString select = QStringLiteral("SELECT DoctorID AS \"ResultCode\", LastName AS \"LastName\", FirstName AS \"FirstName\", "
                                              "MiddleName AS \"MiddleName\", Specialization AS \"Specialization\" FROM BUILD_FILE..tbCoDoctor ");
        return {select + QStringLiteral("WHERE DoctorID = ?"),
                select + QStringLiteral("WHERE DoctorID LIKE ? ESCAPE '!' OR ") + db::nameFolded(QStringLiteral("LastName")) + QStringLiteral(" LIKE ? ESCAPE '!' OR ")
                    + db::nameFolded(QStringLiteral("FirstName")) + QStringLiteral(" LIKE ? ESCAPE '!' "
                                        "ORDER BY LastName, FirstName"),
                select + QStringLiteral("ORDER BY LastName, FirstName"),
                {QStringLiteral("ResultCode"), QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("MiddleName"),
                 QStringLiteral("Specialization")},
                {QStringLiteral("Code"), QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Middle Name"),
                 QStringLiteral("Specialization")},
                QStringLiteral("Doctor Search")};
    }
    case ICodeSearch::kLabExams: {
        // The rates and Form are selected but not listed as columns below: the pick list leaves
        // them out, while the caller still finds them in LABExamRecord.
        const QString select = QStringLiteral("SELECT LabExamID AS \"ResultCode\", LabExam AS \"LabExam\", RateA AS \"RateA\", "
                                              "RateB AS \"RateB\", RateC AS \"RateC\", RateD AS \"RateD\", RateE AS \"RateE\", "
                                              "RateF AS \"RateF\", Form AS \"Form\" FROM BUILD_FILE..tbCoLabExam ");
        return {select + QStringLiteral("WHERE LabExamID = ?"),
                select + QStringLiteral("WHERE LabExamID LIKE ? ESCAPE '!' OR ") + db::nameFolded(QStringLiteral("LabExam")) + QStringLiteral(" LIKE ? ESCAPE '!' OR ")
                    + db::nameFolded(QStringLiteral("ShortName")) + QStringLiteral(" LIKE ? ESCAPE '!' "
                                        "ORDER BY LabExam"),
                select + QStringLiteral("ORDER BY LabExam"),
                {QStringLiteral("ResultCode"), QStringLiteral("LabExam")},
                {QStringLiteral("Code"), QStringLiteral("Laboratory Exam")},
                QStringLiteral("Laboratory Exam Search")};
    }
    case ICodeSearch::kLabSections: {
        // A section has just one name, so byText tests LabSection twice to use up the three
        // patterns that SearchListing passes for every kind.
        const QString select = QStringLiteral("SELECT LabSectionID AS \"ResultCode\", LabSection AS \"LabSection\" "
                                              "FROM BUILD_FILE..tbCoLabSection ");
        return {select + QStringLiteral("WHERE LabSectionID = ?"),
                select + QStringLiteral("WHERE LabSectionID LIKE ? ESCAPE '!' OR ") + db::nameFolded(QStringLiteral("LabSection")) + QStringLiteral(" LIKE ? ESCAPE '!' OR ")
                    + db::nameFolded(QStringLiteral("LabSection")) + QStringLiteral(" LIKE ? ESCAPE '!' "
                                        "ORDER BY LabSection"),
                select + QStringLiteral("ORDER BY LabSection"),
                {QStringLiteral("ResultCode"), QStringLiteral("LabSection")},
                {QStringLiteral("Code"), QStringLiteral("Laboratory Section")},
                QStringLiteral("Laboratory Section Search")};
    }
    // An unknown kind gives empty texts, which SearchListing recognises by the empty byCode.
    default:
        return {};
    }
}

} // namespace

// The handed-over connection is tested at each call, so one set later takes over from the
// component's own. The own connection is opened at the first need and then kept in m_own for later
// searches.
db::Connection& clsCodeSearch::conn()
{
    if (Connection)
        return *Connection;
    if (!m_own)
        m_own = db::Connection::open(db::ConnectionSettings::configured());
    return *m_own;
}

bool clsCodeSearch::SearchListing(const QString& searchText, int kind)
{
    // Reset before anything can return, so that a false answer for an unknown kind or an empty
    // result is not taken for a cancelled search.
    Cancelled = false;
    const KindQuery q = queryFor(kind);
    if (q.byCode.isEmpty())
        return false;
    db::Connection& c = conn();
    const QString typed = searchText.trimmed();
    db::Recordset picked;
    int row = -1;
    // A blank text cannot be a code, so it goes straight to the whole list.
    if (!typed.isEmpty()) {
        picked = c.query(q.byCode, {typed});
        if (!picked.isEmpty())
            row = 0;
    }
    // With SearchMode on, a typed code that is on file leaves row at 0 and skips the list. With it
    // off, the list is shown even then, and the user's choice replaces the row found by code.
    if (row < 0 || !SearchMode) {
        const db::Recordset list = typed.isEmpty() ? c.query(q.all)
                                                   : c.query(q.byText, {likeContains(typed), db::nameContains(typed), db::nameContains(typed)});
        // Without SearchMode an empty result still goes to the pick list, so the user sees that
        // nothing matched.
        if (list.isEmpty() && SearchMode)
            return false;
        row = frmPickList::choose(q.caption, list, q.columns, q.headings);
        // Leaving here keeps the kind's record from the previous successful search as it was.
        if (row < 0) {
            Cancelled = true;
            return false;
        }
        // row now counts within the list, so picked must change along with it before the record is
        // cut out.
        picked = list;
    }
    // The kind's record: the picked row alone.
    const db::Recordset record(picked.columns(), {picked.rawRow(row)});
    switch (kind) {
    case kAddresses: AddressRecord = record; break;
    case kDoctors: DoctorRecord = record; break;
    case kLabExams: LABExamRecord = record; break;
    // Only laboratory sections arrive here, because other kinds without a case were turned away at
    // the empty byCode test.
    default: LABSectionRecord = record; break;
    }
    return true;
}

} // namespace lab::suite
