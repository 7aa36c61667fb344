/*
 * Converts times of day to and from their stored text, and loads and saves the turnaround setting
 * of an exam. Hours and minutes pass through as text, without any range check here. Saving checks
 * the exam code against the catalogue before it opens its transaction.
 */
#include "mastertables/turnaroundcore.h"
#include "platform/db/transaction.h"

#include <QLocale>

namespace lab::mastertables {

QString timeOfDayText(const QTime& t)
{
    if (!t.isValid())
        return QString();
    // Fixed English AM/PM, whatever the workstation's language.
    return QLocale::c().toString(t, QStringLiteral("hh:mm AP"));
}

QTime parseTimeOfDay(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return QTime();
    // The first format that reads the text wins. "20:30" has no AM or PM, so it falls through to
    // the 24-hour formats.
    for (const char* format : {"hh:mm AP", "h:mm AP", "hh:mm:ss AP", "HH:mm", "H:mm", "HH:mm:ss"}) {
        const QTime time = QLocale::c().toTime(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return QTime();
}

// Compares with "0" to "9" itself, since QChar::isDigit would also accept the digits of other
// scripts.
bool isTatDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

std::optional<TatSetting> loadTat(db::Connection& c, const QString& examCode)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM Laboratory..tbBuildTAT WHERE itemid = ?"), {examCode.trimmed()});
    if (rs.isEmpty())
        return std::nullopt;
    const db::Row r = rs.first();
    TatSetting s;
    s.inHours = r.text(QStringLiteral("InHours"));
    s.inMinutes = r.text(QStringLiteral("InMinutes"));
    s.outHours = r.text(QStringLiteral("OutHours"));
    s.outMinutes = r.text(QStringLiteral("OutMinutes"));
    s.cutoff = r.text(QStringLiteral("cutoff")).trimmed();
    s.resultCutoff = r.text(QStringLiteral("resultcutoff")).trimmed();
    // Only "0" means inactive; any other text, an empty one included, counts as active.
    s.active = r.text(QStringLiteral("Active")).trimmed() != QLatin1String("0");
    return s;
}

bool examExists(db::Connection& c, const QString& examCode)
{
    return !c.query(QStringLiteral("SELECT LabExamID FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {examCode.trimmed()}).isEmpty();
}

TatSaveResult saveTat(db::Connection& c, const QString& examCode, const TatSetting& s, const QString& employeeCode)
{
    const QString exam = examCode.trimmed();
    if (exam.isEmpty())
        return TatSaveResult::NoExam;
    // Checked here so that the caller can tell an unknown exam from a database error.
    if (!examExists(c, exam))
        return TatSaveResult::UnknownExam;
    db::Transaction tx(c);
    c.call(QStringLiteral("Lab_Save_TAT"),
           {exam, s.inHours, s.inMinutes, s.outHours, s.outMinutes, s.active ? QStringLiteral("1") : QStringLiteral("0"),
            employeeCode, s.cutoff, s.resultCutoff});
    tx.commit();
    return TatSaveResult::Saved;
}

} // namespace lab::mastertables
