// The demo hospital's past: about thirteen months of laboratory work before
// the server's date, so that the working lists, logbooks and statistics have
// something to show. Seeded, so every rebuild writes the same history
// relative to its day. Each charge goes through the database's own writers
// (the master line, the bill line, the result save and verification, the
// cancellation), so the rows have the shape the program writes; the
// stations' request lines are written as a station writes them, already
// processed under the charge slip that took them.
#include "databases/databases.h"
#include "databases/requestrules.h"
#include "platform/core/money.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QRandomGenerator>

namespace lab::databases {

using namespace lab::db;

namespace {

struct HistoryExam {
    QString id;
    QString specimen;
    Money rate;
};

struct Stay {
    QString idNum;
    QString hospNum;
    QString room;
    QString station;
    QString doctor;
    QDate until;
};

template <class T>
const T& pick(QRandomGenerator& rng, const QList<T>& list)
{
    return list.at(int(rng.bounded(quint32(list.size()))));
}

} // namespace

void loadDemoHistory(Connection& c)
{
    QRandomGenerator rng(48);
    const QDateTime now = c.serverNow();
    const QDate today = now.date();
    const QDate first = today.addMonths(-13);

    QList<HistoryExam> exams;
    QHash<QString, QString> specimenOf;
    for (const Row& r : c.query(QStringLiteral("SELECT LabExamID, MIN(SpecimenID) AS SpecimenID FROM BUILD_FILE..tbCoLabExamSpecimen GROUP BY LabExamID")))
        specimenOf.insert(r.text(QStringLiteral("LabExamID")), r.text(QStringLiteral("SpecimenID")));
    for (const Row& r : c.query(QStringLiteral("SELECT LabExamID, RateA FROM BUILD_FILE..tbCoLabExam WHERE COALESCE(Status, 'A') = 'A' AND RateA > 0 "
                                               "AND LabExamID NOT IN (SELECT ExamId FROM BUILD_FILE..tbCoLabProfile) ORDER BY LabExamID")))
        exams << HistoryExam{r.text(QStringLiteral("LabExamID")), specimenOf.value(r.text(QStringLiteral("LabExamID"))), r.money(QStringLiteral("RateA"))};
    QStringList patients, walkIns, doctors;
    for (const Row& r : c.query(QStringLiteral("SELECT HospNum FROM PATIENT_DATA..tbMaster ORDER BY HospNum")))
        patients << r.text(QStringLiteral("HospNum"));
    for (const Row& r : c.query(QStringLiteral("SELECT HospNum FROM PATIENT_DATA..tbCashPatient ORDER BY HospNum")))
        walkIns << r.text(QStringLiteral("HospNum"));
    for (const Row& r : c.query(QStringLiteral("SELECT DoctorID FROM BUILD_FILE..tbCoDoctor ORDER BY DoctorID")))
        doctors << r.text(QStringLiteral("DoctorID"));
    QList<QPair<QString, QString>> rooms;  // room, station
    for (const Row& r : c.query(QStringLiteral("SELECT RoomID, StationID FROM BUILD_FILE..tbCoRoom WHERE COALESCE(StationID, '') <> '' ORDER BY RoomID")))
        rooms << qMakePair(r.text(QStringLiteral("RoomID")), r.text(QStringLiteral("StationID")));
    if (exams.isEmpty() || patients.isEmpty() || doctors.isEmpty() || rooms.isEmpty())
        return;
    const QStringList staff{QStringLiteral("1001"), QStringLiteral("1002")};
    const QStringList results{QStringLiteral("NORMAL"), QStringLiteral("4.8"), QStringLiteral("12.5"), QStringLiteral("NEGATIVE"),
                              QStringLiteral("98"), QStringLiteral("POSITIVE"), QStringLiteral("1.02")};

    Transaction tx(c);
    QList<Stay> ward;
    int admissions = 0, registrations = 0, stationLines = 0;
    for (QDate d = first; d < today; d = d.addDays(1)) {
        const QString yy = d.toString(QStringLiteral("yy"));
        // The wards admit a few patients a day, for two to seven days.
        ward.erase(std::remove_if(ward.begin(), ward.end(), [&](const Stay& s) { return s.until < d; }), ward.end());
        for (int n = 1 + int(rng.bounded(3u)); n > 0; --n) {
            const auto& room = pick(rng, rooms);
            // An admission number ends in two digits.
            const QString idNum = yy + QString::number(90000 + ++admissions % 10000) + QStringLiteral("01");
            Stay s{idNum, pick(rng, patients), room.first, room.second, pick(rng, doctors), d.addDays(2 + int(rng.bounded(6u)))};
            c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, DcrDate, RoomID, DoctorID, OkeyLab) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 1)"),
                      {s.idNum, s.hospNum, QDateTime(d, QTime(7, 30)), QDateTime(s.until, QTime(11, 0)), s.room, s.doctor});
            ward << s;
        }

        const bool weekend = d.dayOfWeek() >= 6;
        const int slips = weekend ? 4 + int(rng.bounded(3u)) : 7 + int(rng.bounded(5u));
        for (int slip = 1; slip <= slips; ++slip) {
            const QDateTime at(d, QTime(6, 0).addSecs(int(rng.bounded(14u * 3600u))));
            const int roll = int(rng.bounded(100u));
            QString idNum, hospNum, room, station, doctor = pick(rng, doctors), orNum, type = QStringLiteral("I");
            if (roll < 55 && !ward.isEmpty()) {
                const Stay& s = pick(rng, ward);
                idNum = s.idNum;
                hospNum = s.hospNum;
                room = s.room;
                station = s.station;
                doctor = s.doctor;
            } else if (roll < 85 || walkIns.isEmpty()) {
                const bool er = roll < 70;
                hospNum = pick(rng, patients);
                idNum = QStringLiteral("%1-%2H").arg(yy).arg(80000 + ++registrations % 10000);
                c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, DcrDate, PatientType, ER, DoctorID) "
                                         "VALUES (?, ?, ?, ?, 'P', ?, ?)"),
                          {idNum, hospNum, at, at.addSecs(4 * 3600), er ? 1 : 0, doctor});
                room = er ? QStringLiteral("ER") : QStringLiteral("OPD");
                station = er ? QStringLiteral("ER") : QString();
                type = QStringLiteral("O");
            } else {
                hospNum = pick(rng, walkIns);
                idNum = QStringLiteral("T") + hospNum + QStringLiteral("C");
                room = QStringLiteral("OPD");
                orNum = QStringLiteral("OR-%1%2").arg(d.toString(QStringLiteral("yyMMdd"))).arg(slip, 2, 10, QLatin1Char('0'));
                type = QStringLiteral("C");
            }
            const QString refNum = QStringLiteral("H%1%2L").arg(d.toString(QStringLiteral("yyMMdd"))).arg(slip, 2, 10, QLatin1Char('0'));
            const QString employee = pick(rng, staff);
            const bool stat = rng.bounded(100u) < 12;
            const QDateTime charged = station.isEmpty() ? at : at.addSecs(60 * (15 + int(rng.bounded(60u))));
            const int lines = 1 + int(rng.bounded(3u));
            QStringList used;
            for (int l = 0; l < lines; ++l) {
                const HistoryExam& e = pick(rng, exams);
                if (used.contains(e.id))
                    continue;
                used << e.id;
                QString stationNum;
                if (!station.isEmpty()) {
                    stationNum = QStringLiteral("HN%1").arg(++stationLines, 6, 10, QLatin1Char('0'));
                    c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, PatientType, RoomID, "
                                             "StationID, RevenueID, DoctorID, RequestingNurse, RequestDate, ItemID, Stat, SpecimenID, Quantity, "
                                             "Amount, RecordStatus, ProcessedDate, ProcessedBy, ReferenceNum) "
                                             "VALUES (?, ?, ?, ?, ?, ?, 'LB', ?, 'WARD NURSE', ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)"),
                              {stationNum, idNum, hospNum, type, room, station, doctor, at, e.id, stat ? QStringLiteral("Y") : QStringLiteral("N"),
                               e.specimen, QVariant::fromValue(e.rate), stationProcessedStatus(), charged, employee, refNum});
                }
                c.pinClock(charged);
                c.call(QStringLiteral("LABORATORY..lab_appendlabmaster"),
                       {hospNum, idNum, e.id, QVariant::fromValue(e.rate), employee, type, room, doctor, stat ? QStringLiteral("Y") : QStringLiteral("N"),
                        refNum, QStringLiteral("1"), charged, QString(), 0, 0, e.specimen, stationNum, QString(), QString(), QVariant::fromValue(Money()),
                        QString(), QString(), QString(), QString(), orNum, QString()});
                c.call(QStringLiteral("LABORATORY..lab_appendbillingcharge_new"),
                       {hospNum, idNum, charged, QStringLiteral("LB"), e.id, QStringLiteral("1"), refNum, QVariant::fromValue(e.rate), employee, room,
                        type, doctor, orNum.isEmpty() ? QStringLiteral("False") : QStringLiteral("0")});
                const qint64 requestNum =
                    c.scalar(QStringLiteral("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"), {refNum, e.id})
                        .toLongLong();

                // A few lines are cancelled before any result; most of the
                // rest get a result within hours, and most results are
                // verified. The last two days keep some lines waiting.
                const int fate = int(rng.bounded(100u));
                const bool recent = d.daysTo(today) <= 2;
                if (fate < 3) {
                    c.pinClock(charged.addSecs(60 * (10 + int(rng.bounded(120u)))));
                    c.call(QStringLiteral("Laboratory..Lab_Cancel_Requests"),
                           {QStringLiteral("N"), QString::number(requestNum), refNum, QStringLiteral("1001"), charged});
                    c.call(QStringLiteral("Laboratory..Lab_Cancel_Requests_reason"),
                           {QString::number(requestNum), employee, QStringLiteral("WRONG EXAM REQUESTED")});
                } else if (!recent || fate < 60) {
                    const QDateTime resulted = charged.addSecs(60 * ((stat ? 30 : 90) + int(rng.bounded(stat ? 60u : 360u))));
                    if (resulted >= now)
                        continue;
                    c.pinClock(resulted);
                    c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Save"), {requestNum, QStringLiteral("1002"), pick(rng, results)});
                    if (fate < 92) {
                        c.pinClock(resulted.addSecs(60 * (10 + int(rng.bounded(50u)))));
                        c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Verify"), {requestNum, QStringLiteral("1001")});
                    }
                }
            }
        }
    }
    c.unpinClock();
    addReagentDemoHistory(c);
    tx.commit();
}

} // namespace lab::databases
