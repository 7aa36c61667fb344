#include "suite/codesearch_component.h"
#include "suite/picklist.h"

namespace lab::suite {

namespace {

QString likeContains(const QString& typed)
{
    QString p;
    for (const QChar ch : typed.trimmed()) {
        if (ch == QLatin1Char('!') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            p += QLatin1Char('!');
        p += ch;
    }
    return QLatin1Char('%') + p + QLatin1Char('%');
}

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
    case ICodeSearch::kAddresses:
        return {QStringLiteral("SELECT ZipCode, Town, Province FROM BUILD_FILE..tbCoZipCode WHERE ZipCode = ?"),
                QStringLiteral("SELECT ZipCode, Town, Province FROM BUILD_FILE..tbCoZipCode WHERE ZipCode LIKE ? ESCAPE '!' "
                               "OR Town LIKE ? ESCAPE '!' OR Province LIKE ? ESCAPE '!' ORDER BY Town, Province"),
                QStringLiteral("SELECT ZipCode, Town, Province FROM BUILD_FILE..tbCoZipCode ORDER BY Town, Province"),
                {QStringLiteral("ZipCode"), QStringLiteral("Town"), QStringLiteral("Province")},
                {QStringLiteral("Zip Code"), QStringLiteral("Town"), QStringLiteral("Province")},
                QStringLiteral("Address Search")};
    case ICodeSearch::kDoctors:
        return {QStringLiteral("SELECT DoctorID, LastName, FirstName, MiddleName, Specialization FROM BUILD_FILE..tbCoDoctor "
                               "WHERE DoctorID = ?"),
                QStringLiteral("SELECT DoctorID, LastName, FirstName, MiddleName, Specialization FROM BUILD_FILE..tbCoDoctor "
                               "WHERE DoctorID LIKE ? ESCAPE '!' OR LastName LIKE ? ESCAPE '!' OR FirstName LIKE ? ESCAPE '!' "
                               "ORDER BY LastName, FirstName"),
                QStringLiteral("SELECT DoctorID, LastName, FirstName, MiddleName, Specialization FROM BUILD_FILE..tbCoDoctor "
                               "ORDER BY LastName, FirstName"),
                {QStringLiteral("DoctorID"), QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("MiddleName"),
                 QStringLiteral("Specialization")},
                {QStringLiteral("Code"), QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Middle Name"),
                 QStringLiteral("Specialization")},
                QStringLiteral("Doctor Search")};
    case ICodeSearch::kLabExams:
        return {QStringLiteral("SELECT LabExamID, LabExam, RateA, RateB, RateC, RateD, RateE, RateF FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"),
                QStringLiteral("SELECT LabExamID, LabExam, RateA, RateB, RateC, RateD, RateE, RateF FROM BUILD_FILE..tbCoLabExam "
                               "WHERE LabExamID LIKE ? ESCAPE '!' OR LabExam LIKE ? ESCAPE '!' OR LabExam LIKE ? ESCAPE '!' ORDER BY LabExam"),
                QStringLiteral("SELECT LabExamID, LabExam, RateA, RateB, RateC, RateD, RateE, RateF FROM BUILD_FILE..tbCoLabExam ORDER BY LabExam"),
                {QStringLiteral("LabExamID"), QStringLiteral("LabExam")},
                {QStringLiteral("Code"), QStringLiteral("Laboratory Exam")},
                QStringLiteral("Laboratory Exam Search")};
    default:
        return {};
    }
}

} // namespace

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
    Cancelled = false;
    const KindQuery q = queryFor(kind);
    if (q.byCode.isEmpty())
        return false;
    db::Connection& c = conn();
    const QString typed = searchText.trimmed();
    db::Recordset picked;
    int row = -1;
    if (!typed.isEmpty()) {
        picked = c.query(q.byCode, {typed});
        if (!picked.isEmpty())
            row = 0;
    }
    if (row < 0 || !SearchMode) {
        const db::Recordset list = typed.isEmpty() ? c.query(q.all)
                                                   : c.query(q.byText, {likeContains(typed), likeContains(typed), likeContains(typed)});
        if (list.isEmpty() && SearchMode)
            return false;
        row = frmPickList::choose(q.caption, list, q.columns, q.headings);
        if (row < 0) {
            Cancelled = true;
            return false;
        }
        picked = list;
    }
    const db::Row r = picked.row(row);
    switch (kind) {
    case kAddresses:
        AddressRecord = {r.text(QStringLiteral("ZipCode")), r.text(QStringLiteral("Town")), r.text(QStringLiteral("Province"))};
        break;
    case kDoctors:
        DoctorRecord = {r.text(QStringLiteral("DoctorID")), r.text(QStringLiteral("FirstName")), r.text(QStringLiteral("LastName")),
                        r.text(QStringLiteral("MiddleName"))};
        break;
    default:
        LABExamRecord = {r.text(QStringLiteral("LabExamID")), r.text(QStringLiteral("LabExam")), r.money(QStringLiteral("RateA")),
                         r.money(QStringLiteral("RateB")), r.money(QStringLiteral("RateC")), r.money(QStringLiteral("RateD")),
                         r.money(QStringLiteral("RateE")), r.money(QStringLiteral("RateF"))};
        break;
    }
    return true;
}

} // namespace lab::suite
