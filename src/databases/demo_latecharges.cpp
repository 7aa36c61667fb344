// Demo billed patients for late charges: admissions whose bill is produced
// in rooms of every rate class (A to E, and the suite, at the private
// rate), beside the billed admissions and registrations the patient
// demo already has.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void loadLateChargeDemoData(Connection& c)
{
    const QDateTime now = c.serverNow();
    struct Billed { const char* id; const char* hosp; int daysAgo; const char* room; const char* account; const char* doctor; };
    const Billed billed[] = {
        {"26001111", "100238", 12, "205", "AC-0101", "D010"},   // B
        {"26001112", "100242", 15, "310", "AC-0102", "D013"},   // C
        {"26001113", "100239", 8, "NUR1", "AC-0101", "D011"},   // E
        {"26001114", "100250", 20, "301", "AC-0103", "D012"},   // A: the suite
        {"26001115", "100246", 6, "201", "AC-0104", "D014"},    // A
    };
    for (const Billed& b : billed) {
        const QDateTime admitted = now.addDays(-b.daysAgo).addSecs(-3600 * (b.daysAgo % 7));
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, DcrDate, BillingDate, RoomID, AccountNum, "
                                 "DoctorID, OkeyLab) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                  {QLatin1String(b.id), QLatin1String(b.hosp), admitted, admitted.addDays(b.daysAgo - 2), admitted.addDays(b.daysAgo - 3),
                   QLatin1String(b.room), QLatin1String(b.account), QLatin1String(b.doctor)});
    }
}

} // namespace lab::databases
