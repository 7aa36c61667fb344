// The demo hospital's past: about thirteen months of laboratory work before
// the server's date, so that the working lists, logbooks and statistics have
// something to show. Seeded, so every rebuild writes the same history
// relative to its day. Each charge goes through the database's own writers
// (the master line, the bill line, the result save and verification, the
// cancellation), so the rows have the shape the program writes; the
// stations' request lines are written as a station writes them, already
// processed under the charge slip that took them.
#include "databases/databases.h"
#include "databases/postingwrites.h"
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
    QString section;
    QString name;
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

// The master line of one exam charged to a patient at the laboratory.
MasterRow masterLine(const QString& hospNum, const QString& idNum, const HistoryExam& e, const QString& employee, const QString& type,
                     const QString& room, const QString& doctor, bool stat, const QString& refNum, const QDateTime& charged, const QString& orNum)
{
    MasterRow master;
    master.hospNum = hospNum;
    master.idNum = idNum;
    master.itemId = e.id;
    master.amount = e.rate;
    master.userId = employee;
    master.patientType = type;
    master.roomId = room;
    master.doctorId = doctor;
    master.stat = stat ? QStringLiteral("Y") : QStringLiteral("N");
    master.refNum = refNum;
    master.requestDate = charged;
    master.specimenId = e.specimen;
    master.orNum = orNum;
    return master;
}

// One charged line as the posting writes it: the master line, then its
// bill line (the laboratory's revenue, at the master line's time and
// place). Answers the master line's request number; bill is the bill line.
qint64 writeCharge(Connection& c, const MasterRow& master, const QString& specialFlag, BillRow& bill)
{
    writeMaster(c, master);
    bill = BillRow();
    bill.hospNum = master.hospNum;
    bill.idNum = master.idNum;
    bill.transDate = master.requestDate;
    bill.revenueId = QStringLiteral("LB");
    bill.itemId = master.itemId;
    bill.refNum = master.refNum;
    bill.amount = master.amount;
    bill.userId = master.userId;
    bill.roomId = master.roomId;
    bill.patientType = master.patientType;
    bill.doctorId = master.doctorId;
    bill.specialFlag = specialFlag;
    writeBillLines(c, {bill});
    return c.scalar(QStringLiteral("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"),
                    {master.refNum, master.itemId})
        .toLongLong();
}

// A pathologist reads the line: his fee on the master line, and billed
// beside the exam under the revenue code of his doctor record.
void writeReaderFee(Connection& c, qint64 requestNum, const BillRow& exam, const QPair<QString, QString>& reader)
{
    const Money fee = Money::fromCents(15000);
    c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET ReaderID = ?, ReaderFee = ? WHERE RequestNum = ?"),
              {reader.first, QVariant::fromValue(fee), requestNum});
    BillRow readerBill = exam;
    readerBill.revenueId = reader.second;
    readerBill.itemId = reader.first;
    readerBill.amount = fee;
    readerBill.doctorId = reader.first;
    writeBillLines(c, {readerBill});
}

} // namespace

void loadDemoHistory(Connection& c)
{
    QRandomGenerator rng(48);
    const QDateTime now = c.serverNow();
    const QDate today = now.date();
    const QDate first = today.addMonths(-13);
    loadResultSheetDemoCatalogue(c);
    // The results the demo wrote before the catalogue above gave their
    // exams units and limits carry them, as result entry stores them.
    for (const Row& r : c.query(QStringLiteral("SELECT DISTINCT RequestNum FROM LABORATORY..tbLabResultValues "
                                               "WHERE COALESCE(Units, '') = '' AND COALESCE(NormalRange, '') = '' ORDER BY RequestNum"))) {
        const qint64 requestNum = r.integer(QStringLiteral("RequestNum"));
        for (const Row& item : c.call(QStringLiteral("Laboratory..Lab_ResultEntry_GetItems"), {requestNum}))
            if (!item.text(QStringLiteral("Units")).trimmed().isEmpty() || !item.text(QStringLiteral("NormalRange")).trimmed().isEmpty())
                c.execute(QStringLiteral("UPDATE LABORATORY..tbLabResultValues SET Units = ?, NormalRange = ? WHERE RequestNum = ? AND ItemNo = ? "
                                         "AND COALESCE(Units, '') = '' AND COALESCE(NormalRange, '') = ''"),
                          {item.text(QStringLiteral("Units")), item.text(QStringLiteral("NormalRange")), requestNum, item.integer(QStringLiteral("ItemNo"))});
    }
    QRandomGenerator valuesRng(49);  // the result values, apart from the history's own draws

    QList<HistoryExam> exams;
    QHash<QString, QString> specimenOf;
    for (const Row& r : c.query(QStringLiteral("SELECT LabExamID, MIN(SpecimenID) AS SpecimenID FROM BUILD_FILE..tbCoLabExamSpecimen GROUP BY LabExamID")))
        specimenOf.insert(r.text(QStringLiteral("LabExamID")), r.text(QStringLiteral("SpecimenID")));
    for (const Row& r : c.query(QStringLiteral("SELECT LabExamID, RateA, COALESCE(SectionID, '') AS SectionID, COALESCE(LabExam, '') AS LabExam "
                                               "FROM BUILD_FILE..tbCoLabExam WHERE COALESCE(Status, 'A') = 'A' AND RateA > 0 "
                                               "AND LabExamID NOT IN (SELECT ExamId FROM BUILD_FILE..tbCoLabProfile WHERE Classification <> 'P') "
                                               "ORDER BY LabExamID")))
        exams << HistoryExam{r.text(QStringLiteral("LabExamID")), specimenOf.value(r.text(QStringLiteral("LabExamID"))), r.money(QStringLiteral("RateA")),
                             r.text(QStringLiteral("SectionID")).trimmed(), r.text(QStringLiteral("LabExam")).trimmed()};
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
    // The money history (readers' fees, memos, refunds, assessments) draws
    // from its own sequence, so that the rest of the history stays as it was.
    QRandomGenerator money(4950);
    QList<QPair<QString, QString>> readers;  // pathologist, revenue code of the fee
    for (const Row& r : c.query(QStringLiteral("SELECT DoctorID, COALESCE(ChargeRevenueID, '') AS Revenue FROM BUILD_FILE..tbCoDoctor "
                                               "WHERE Pathologist = 1 ORDER BY DoctorID")))
        readers << qMakePair(r.text(QStringLiteral("DoctorID")), r.text(QStringLiteral("Revenue")).isEmpty() ? QStringLiteral("MD")
                                                                                                             : r.text(QStringLiteral("Revenue")));
    QStringList walkInNames;
    for (const Row& r : c.query(QStringLiteral("SELECT LastName || ', ' || FirstName AS Name FROM PATIENT_DATA..tbCashPatient ORDER BY HospNum")))
        walkInNames << r.text(QStringLiteral("Name"));
    const QStringList staff{QStringLiteral("1001"), QStringLiteral("1002")};
    const QStringList results{QStringLiteral("NORMAL"), QStringLiteral("4.8"), QStringLiteral("12.5"), QStringLiteral("NEGATIVE"),
                              QStringLiteral("98"), QStringLiteral("POSITIVE"), QStringLiteral("1.02")};

    Transaction tx(c);
    QList<Stay> ward;
    int admissions = 0, registrations = 0, stationLines = 0;
    // The requesting nurse is the station's own free text, as the nurses
    // type it: short and long, up to a full name with initials and title.
    const QStringList stationNurses{QStringLiteral("SORIANO, LIZA"), QStringLiteral("VILLANUEVA-SANTOS, MA. CRISTINA DEE R."),
                                    QStringLiteral("TAN, CARLO"), QStringLiteral("MACARAEG-DELA CRUZ, MARIA THERESITA ANGELICA B., RN")};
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
                    // The station sends each line with its exam's name and
                    // section, which the section-bound lists and the release
                    // go by.
                    c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, PatientType, RoomID, "
                                             "StationID, RevenueID, DoctorID, RequestingNurse, RequestDate, ItemID, Description, SectionID, Stat, "
                                             "SpecimenID, Quantity, Amount, RecordStatus, ProcessedDate, ProcessedBy, ReferenceNum) "
                                             "VALUES (?, ?, ?, ?, ?, ?, 'LB', ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)"),
                              {stationNum, idNum, hospNum, type, room, station, doctor, stationNurses[stationLines % stationNurses.size()], at,
                               e.id, e.name, e.section,
                               stat ? QStringLiteral("Y") : QStringLiteral("N"), e.specimen, QVariant::fromValue(e.rate), stationProcessedStatus(),
                               charged, employee, refNum});
                }
                c.pinClock(charged);
                MasterRow master = masterLine(hospNum, idNum, e, employee, type, room, doctor, stat, refNum, charged, orNum);
                master.nurseRequestNum = stationNum;
                BillRow bill;
                const qint64 requestNum = writeCharge(c, master, orNum.isEmpty() ? QStringLiteral("False") : QStringLiteral("0"), bill);
                // One line in ten is read by a pathologist.
                const int moneyRoll = int(money.bounded(100u));
                if (moneyRoll < 10 && !readers.isEmpty())
                    writeReaderFee(c, requestNum, bill, readers.at(moneyRoll % readers.size()));

                // A few lines are cancelled before any result; most of the
                // rest get a result within hours, and most results are
                // verified. The last two days keep some lines waiting.
                const int fate = int(rng.bounded(100u));
                const bool recent = d.daysTo(today) <= 2;
                if (fate >= 3 && !orNum.isEmpty() && moneyRoll >= 10 && moneyRoll < 16 && charged.addSecs(3600) < now) {
                    // A walk-in's line refunded at the counter the next hour.
                    c.pinClock(charged.addSecs(3600));
                    c.call(QStringLiteral("Laboratory..Lab_Cancel_ForRefund"),
                           {QString::number(requestNum), employee, QStringLiteral("RA-%1").arg(requestNum), QStringLiteral("1001")});
                    continue;
                }
                // (Nothing of the history happens after the clock: a memo
                // due later than now is not written.)
                if (fate >= 3 && orNum.isEmpty() && moneyRoll >= 96 && charged.addDays(1) < now) {
                    // A partial credit memo the next day: one of three
                    // charged at a rate that a third does not divide.
                    c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET Quantity = 3, Amount = ? WHERE RequestNum = ?"),
                              {QVariant::fromValue(e.rate * 3 + Money::fromCents(1)), requestNum});
                    c.execute(QStringLiteral("UPDATE %1 SET Quantity = 3, Amount = ? WHERE RefNum = ? AND ItemID = ?").arg(billTableFor(idNum)),
                              {QVariant::fromValue(e.rate * 3 + Money::fromCents(1)), refNum, e.id});
                    c.pinClock(charged.addDays(1));
                    c.call(QStringLiteral("Laboratory..Lab_Cancel_CreditMemo"), {idNum, refNum, e.id, QStringLiteral("1001"), QStringLiteral("1")});
                }
                if (fate < 3) {
                    const QDateTime cancelled = charged.addSecs(60 * (10 + int(rng.bounded(120u))));
                    if (cancelled < now) {
                        c.pinClock(cancelled);
                        if (orNum.isEmpty()) {
                            c.call(QStringLiteral("Laboratory..Lab_Cancel_Requests"),
                                   {QStringLiteral("N"), QString::number(requestNum), refNum, QStringLiteral("1001"), charged});
                            c.call(QStringLiteral("Laboratory..Lab_Cancel_Requests_reason"),
                                   {QString::number(requestNum), employee, QStringLiteral("WRONG EXAM REQUESTED")});
                        } else {
                            // A line paid on a receipt is not cancelled: its
                            // money goes back by a refund.
                            c.call(QStringLiteral("Laboratory..Lab_Cancel_ForRefund"),
                                   {QString::number(requestNum), employee, QStringLiteral("RA-%1").arg(requestNum), QStringLiteral("1001")});
                        }
                    }
                } else if (!recent || fate < 60) {
                    // STAT lines in 20 to 80 minutes; routine lines mostly
                    // within three hours, one in six far later.
                    const int spread = int(rng.bounded(stat ? 60u : 360u));
                    const int minutes = stat ? 20 + spread : (spread < 300 ? 40 + spread / 2 : 190 + (spread - 300) * 6);
                    const QDateTime resulted = charged.addSecs(60 * minutes);
                    if (resulted >= now)
                        continue;
                    c.pinClock(resulted);
                    c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Save"),
                           QVariantList{requestNum, QStringLiteral("1002")} + demoResultValues(valuesRng, e.id, pick(rng, results)));
                    if (fate < 92) {
                        const QDateTime verified = resulted.addSecs(60 * (10 + int(rng.bounded(50u))));
                        if (verified < now) {
                            c.pinClock(verified);
                            c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Verify"), {requestNum, QStringLiteral("1001")});
                        }
                    }
                }
            }
        }
    }
    loadResultSheetDemoHistory(c, first, today);
    // The cashier's assessments: a few walk-ins a day, most paid, some
    // still unpaid, some revoked; one in five with a pathologist's fee. The
    // laboratory takes a paid one up within the hour, as the paid list's
    // posting does (request lines under a charge slip of their own and the
    // receipt, billed, the assessment marked taken up), and works it like
    // any other line; the last two days' stay on the paid list.
    QRandomGenerator takeUps(4951);
    const auto takeUp = [&](int sequence, const QString& orNum, const QString& hospNum, const QDateTime& paid,
                            const HistoryExam& e, const QString& doctor, bool withFee) {
        const QDateTime charged = paid.addSecs(60 * (20 + int(takeUps.bounded(60u))));
        if (charged >= now || charged.date().daysTo(today) < 3)
            return;
        // A charge slip of the day's own series (the history's own slips
        // stay below 50).
        const QString refNum = QStringLiteral("H%1%2L").arg(charged.date().toString(QStringLiteral("yyMMdd"))).arg(50 + sequence % 40);
        const QString employee = staff.at(int(takeUps.bounded(quint32(staff.size()))));
        c.pinClock(charged);
        // An out-patient's request line under the receipt, as the posting
        // of a paid assessment writes it.
        const MasterRow master = masterLine(hospNum, QStringLiteral("T") + hospNum + QStringLiteral("C"), e, employee, QStringLiteral("O"),
                                            QStringLiteral("OPD"), doctor, false, refNum, charged, orNum);
        BillRow bill;
        const qint64 requestNum = writeCharge(c, master, QStringLiteral("0"), bill);
        c.call(QStringLiteral("Lab_UpdateCashCommunicationFile"), {orNum});
        if (withFee)
            writeReaderFee(c, requestNum, bill, readers.first());
        const QDateTime resulted = charged.addSecs(60 * (40 + int(takeUps.bounded(120u))));
        if (resulted >= now)
            return;
        c.pinClock(resulted);
        c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Save"),
               QVariantList{requestNum, QStringLiteral("1002")} + demoResultValues(takeUps, e.id, pick(takeUps, results)));
        const QDateTime verified = resulted.addSecs(60 * (10 + int(takeUps.bounded(50u))));
        if (verified < now) {
            c.pinClock(verified);
            c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Verify"), {requestNum, QStringLiteral("1001")});
        }
    };
    int assessments = 0;
    for (QDate d = first; d < today && !walkIns.isEmpty(); d = d.addDays(1)) {
        for (int n = 2 + int(money.bounded(3u)); n > 0; --n) {
            const int w = int(money.bounded(quint32(walkIns.size())));
            const QString hospNum = walkIns.at(w);
            const QString name = walkInNames.value(w);
            const QString number = QStringLiteral("HA%1%2").arg(d.toString(QStringLiteral("yyMMdd"))).arg(++assessments % 100, 2, 10, QLatin1Char('0'));
            const QDateTime at(d, QTime(8, 0).addSecs(int(money.bounded(9u * 3600u))));
            const HistoryExam& e = exams.at(int(money.bounded(quint32(exams.size()))));
            const bool withFee = money.bounded(5u) == 0 && !readers.isEmpty();
            c.pinClock(at);
            const auto row = [&](const QString& item, const Money& amount, const QString& revenue, int lineNo) {
                c.call(QStringLiteral("LABORATORY..LAB_AssessmentEntry"),
                       {name, item, QVariant::fromValue(amount), QStringLiteral("1001"), at, lineNo, QStringLiteral("1"), doctors.first(), QString(),
                        QString(), e.specimen, QStringLiteral("N"), 0, 0, hospNum, number, QStringLiteral("T") + hospNum + QStringLiteral("C"), revenue,
                        QString(), QString(), QVariant::fromValue(Money()), 0, QString(), QString()});
            };
            row(e.id, e.rate, QStringLiteral("LB"), 0);
            if (withFee)
                row(readers.first().first, Money::fromCents(15000), readers.first().second, 0);
            const int outcome = int(money.bounded(100u));
            if (outcome < 60) {
                const QString orNum = QStringLiteral("OR-A%1").arg(assessments, 5, 10, QLatin1Char('0'));
                c.execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET ORNumber = ? WHERE RefNum = ?"), {orNum, number});
                takeUp(assessments, orNum, hospNum, at, e, doctors.first(), withFee);
            } else if (outcome < 75)
                c.execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET Status = 'R' WHERE RefNum = ?"), {number});
        }
    }
    c.unpinClock();
    addReagentDemoHistory(c);
    tx.commit();
}

} // namespace lab::databases
