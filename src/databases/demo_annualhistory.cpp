// The demo hospital's earlier years, thin: a couple of charged lines a day
// with their bill lines for the nine years before the detailed history, so
// that the ten-year reports show ten columns without a large demo.
#include "databases/databases.h"
#include "platform/core/money.h"
#include "platform/db/transaction.h"

#include <QRandomGenerator>

namespace lab::databases {

using namespace lab::db;

// Walks ten calendar years day by day, up to the day before the oldest charged line, and writes
// each drawn line twice: to tbLabMaster and to a billing table. Run it after the detailed history,
// whose first day sets where it stops.
void loadAnnualDemoHistory(Connection& c)
{
    const QVariant oldest = c.scalar(QStringLiteral("SELECT MIN(TransDate) FROM LABORATORY..tbLabMaster"));
    // With no charged lines MIN gives null, and the server's date takes its place.
    const QDate before = oldest.isNull() ? c.serverNow().date() : oldest.toDateTime().date();
    const QString hospNum = c.scalar(QStringLiteral("SELECT MIN(HospNum) FROM PATIENT_DATA..tbMaster")).toString();
    QList<QPair<QString, QString>> exams;  // id, section
    // Only the first 16 active exams by id that have a section are kept to draw from.
    for (const Row r : c.query(QStringLiteral("SELECT LabExamID, SectionID FROM BUILD_FILE..tbCoLabExam WHERE Status = 'A' AND SectionID IS NOT NULL "
                                              "AND SectionID <> '' ORDER BY LabExamID")))
        if (exams.size() < 16)
            exams << qMakePair(r.text(QStringLiteral("LabExamID")), r.text(QStringLiteral("SectionID")));
    // Every line needs a patient and an exam, so without either nothing is written.
    if (hospNum.isEmpty() || exams.isEmpty())
        return;
    // The fixed seed repeats the same draws on each run; an added or removed draw shifts all that
    // follow.
    QRandomGenerator rng(54);
    Transaction tx(c);
    for (int year = before.year() - 9; year <= before.year(); ++year) {
        // One admission and one out-patient registration a year carry the
        // year's lines (an admission number ends in two digits).
        const QString yy = QString::number(year % 100).rightJustified(2, QLatin1Char('0'));
        // For 2016 these are 169999901 and 16-79999H. Ten successive years never share their last
        // two digits, so the numbers stay distinct.
        const QString inId = yy + QStringLiteral("9999901"), outId = yy + QStringLiteral("-79999H");
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, DcrDate, OkeyLab) VALUES (?, ?, ?, ?, 1)"),
                  {inId, hospNum, QDateTime(QDate(year, 1, 1), QTime(7, 0)), QDateTime(QDate(year, 12, 31), QTime(11, 0))});
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, DcrDate, PatientType, ER) VALUES (?, ?, ?, ?, 'P', 0)"),
                  {outId, hospNum, QDateTime(QDate(year, 1, 1), QTime(7, 0)), QDateTime(QDate(year, 12, 31), QTime(11, 0))});
        int slip = 0;
        // The day of the oldest existing line is left out, so the last year is usually partial and
        // the two histories do not overlap.
        for (QDate d(year, 1, 1); d.year() == year && d < before; d = d.addDays(1)) {
            // Fewer lines the further back, as the laboratory grew.
            const int lines = 1 + int(rng.bounded(2u)) + (year >= before.year() - 3 ? 1 : 0);
            // One or two lines a day, or two or three from before.year() - 3 onwards.
            for (int n = 0; n < lines; ++n) {
                const auto& exam = exams.at(int(rng.bounded(quint32(exams.size()))));
                const bool in = rng.bounded(2u) == 0;
                const QString id = in ? inId : outId;
                // The slip count restarts each year, and the year in the text keeps numbers apart:
                // H2016-1L, H2017-1L.
                const QString ref = QStringLiteral("H%1-%2L").arg(year).arg(++slip);
                const QDateTime at(d, QTime(7 + int(rng.bounded(10u)), int(rng.bounded(60u))));
                // From 100.00 to 450.00 in steps of 50.00.
                const Money amount = Money::fromCents(10000 + 5000 * qint64(rng.bounded(8u)));
                c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, Quantity, Amount, UserID, RequestStatus, "
                                         "RequestDate, TransDate) VALUES (?, ?, ?, ?, 1, ?, '1001', 'V', ?, ?)"),
                          {hospNum, id, exam.first, ref, QVariant::fromValue(amount), at, at});
                // The bill line repeats the slip number, time and amount of the laboratory line;
                // the table must match the kind of registration drawn above.
                c.execute(QStringLiteral("INSERT INTO BILLING..%1 (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) "
                                         "VALUES (?, ?, ?, 'LB', ?, 1, ?, ?, '1001')")
                              .arg(in ? QStringLiteral("tbBillDailyBill") : QStringLiteral("tbBillOPDailyOut")),
                          {hospNum, id, at, exam.first, ref, QVariant::fromValue(amount)});
            }
        }
    }
    tx.commit();
}

} // namespace lab::databases
