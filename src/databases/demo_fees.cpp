// The demo hospital's read exams: about thirteen months of exams with a
// reader's fee (histopathology, smears, fluids, blood gases), written after
// the history of demo_history.cpp (on its admissions), so that the commission, professional-fee and
// readers' fee reports have something to show. Charged through the
// database's own writers (the master line with its reader and fee, the exam
// and fee bill lines under the reader's revenue code); walk-ins pay at the
// cashier on the day or the next, a few lines are cancelled, one a month is
// refunded and one reader's fee a month is credited by a memo. Seeded, so
// every rebuild writes the same lines relative to its day.
#include "databases/databases.h"
#include "platform/core/money.h"
#include "platform/db/transaction.h"

#include <QRandomGenerator>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

struct ReadExam {
    QString id, specimen, reader, revenue;
    Money rate, fee;
};

struct Admission {
    QString idNum, hospNum, room, doctor;
    QDate from, to;
};

} // namespace

void loadDemoFeeHistory(Connection& c)
{
    QRandomGenerator rng(51);
    const QDate today = c.serverNow().date();
    const QDate first = today.addMonths(-13);

    QList<ReadExam> exams;
    for (const Row r : c.query(L("SELECT e.LabExamID, e.RateA, e.ProfFeeD, e.ProfID1, COALESCE(NULLIF(d.ChargeRevenueID, ''), 'MD') AS Revenue, "
                                 "(SELECT MIN(s.SpecimenID) FROM BUILD_FILE..tbCoLabExamSpecimen s WHERE s.LabExamID = e.LabExamID) AS SpecimenID "
                                 "FROM BUILD_FILE..tbCoLabExam e JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = e.ProfID1 "
                                 "WHERE e.WithPF = 1 AND e.ProfFeeD > 0 AND e.RateA > 0 ORDER BY e.LabExamID")))
        exams << ReadExam{r.text(L("LabExamID")), r.text(L("SpecimenID")), r.text(L("ProfID1")).trimmed(), r.text(L("Revenue")).trimmed(),
                          r.money(L("RateA")), r.money(L("ProfFeeD"))};
    QList<Admission> admissions;
    for (const Row r : c.query(L("SELECT IdNum, HospNum, RoomID, DoctorID, AdmDate, DcrDate FROM PATIENT_DATA..tbPatient "
                                 "WHERE AdmDate IS NOT NULL ORDER BY AdmDate, IdNum")))
        admissions << Admission{r.text(L("IdNum")), r.text(L("HospNum")), r.text(L("RoomID")), r.text(L("DoctorID")),
                                r.date(L("AdmDate")), r.date(L("DcrDate"))};
    QStringList walkIns, doctors;
    for (const Row r : c.query(L("SELECT HospNum FROM PATIENT_DATA..tbCashPatient ORDER BY HospNum")))
        walkIns << r.text(L("HospNum"));
    for (const Row r : c.query(L("SELECT DoctorID FROM BUILD_FILE..tbCoDoctor WHERE Pathologist = 0 ORDER BY DoctorID")))
        doctors << r.text(L("DoctorID"));
    if (exams.isEmpty() || walkIns.isEmpty() || doctors.isEmpty())
        return;

    Transaction tx(c);
    int admissionAt = 0;
    for (QDate d = first; d < today; d = d.addDays(1)) {
        const int slips = 1 + int(rng.bounded(3u));
        for (int slip = 1; slip <= slips; ++slip) {
            const ReadExam& e = exams.at(int(rng.bounded(quint32(exams.size()))));
            const QDateTime at(d, QTime(7, 0).addSecs(int(rng.bounded(10u * 3600u))));
            const QString refNum = QStringLiteral("P%1%2L").arg(d.toString(QStringLiteral("yyMMdd"))).arg(slip, 2, 10, QLatin1Char('0'));
            QString idNum, hospNum, room = L("OPD"), doctor = doctors.at(int(rng.bounded(quint32(doctors.size())))), orNum, type = L("C");
            // An admission of the day when there is one, else a walk-in.
            while (admissionAt < admissions.size() && admissions.at(admissionAt).to < d)
                ++admissionAt;
            const bool ward = rng.bounded(100u) < 60 && admissionAt < admissions.size() && admissions.at(admissionAt).from <= d;
            if (ward) {
                const Admission& a = admissions.at(admissionAt);
                idNum = a.idNum;
                hospNum = a.hospNum;
                room = a.room;
                doctor = a.doctor.isEmpty() ? doctor : a.doctor;
                type = L("I");
            } else {
                hospNum = walkIns.at(int(rng.bounded(quint32(walkIns.size()))));
                idNum = L("T") + hospNum + L("P");
                orNum = QStringLiteral("OR-P%1%2").arg(d.toString(QStringLiteral("yyMMdd"))).arg(slip, 2, 10, QLatin1Char('0'));
            }
            c.pinClock(at);
            c.call(L("LABORATORY..lab_appendlabmaster"),
                   {hospNum, idNum, e.id, QVariant::fromValue(e.rate), L("1002"), type, room, doctor, L("N"), refNum, L("1"), at, QString(), 0, 0,
                    e.specimen, QString(), QString(), e.reader, QVariant::fromValue(e.fee), QString(), QString(), QString(), QString(), orNum,
                    QString()});
            for (const bool fee : {false, true})
                c.call(L("LABORATORY..lab_appendbillingcharge_new"),
                       {hospNum, idNum, at, fee ? e.revenue : L("LB"), fee ? e.reader : e.id, L("1"), refNum,
                        QVariant::fromValue(fee ? e.fee : e.rate), L("1002"), room, type, fee ? e.reader : doctor,
                        orNum.isEmpty() ? L("False") : L("0")});
            const qint64 requestNum =
                c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ?"), {refNum}).toLongLong();
            if (!orNum.isEmpty()) {
                // Paid at the cashier the same day, or the next morning.
                const QDateTime paid = rng.bounded(100u) < 70 ? at.addSecs(1800) : QDateTime(d.addDays(1), QTime(8, 30));
                c.execute(L("INSERT INTO BILLING..tbCashReceipt (ORNumber, ORDate, Amount, CashierID) VALUES (?, ?, ?, 'CASHIER1')"),
                          {orNum, paid, QVariant::fromValue(e.rate + e.fee)});
            }
            const int fate = int(rng.bounded(100u));
            if (fate < 4) {
                c.pinClock(at.addSecs(3600));
                if (orNum.isEmpty()) {
                    c.call(L("Laboratory..Lab_Cancel_Requests"), {L("N"), QString::number(requestNum), refNum, L("1001")});
                    c.call(L("Laboratory..Lab_Cancel_Requests_reason"), {QString::number(requestNum), L("1002"), L("SPECIMEN NOT RECEIVED")});
                } else {
                    c.call(L("Laboratory..Lab_Cancel_ForRefund"), {QString::number(requestNum), L("1002"), L("CM-") + refNum, L("1001")});
                }
            } else if (fate < 7 && ward) {
                c.pinClock(at.addSecs(7200));
                c.call(L("Laboratory..Lab_Cancel_CreditMemo"), {idNum, refNum, e.reader, L("1001"), L("1")});
            }
        }
    }
    c.unpinClock();
    tx.commit();
}

} // namespace lab::databases
