// Cash assessments of the demo hospital: today's walk-ins waiting for the
// cashier (one unpaid, one paid, one revoked, an executive package) and an
// older paid one; the discount types and their rates.
#include "databases/databases.h"

#include <QDateTime>

namespace lab::databases {

using namespace lab::db;

namespace {

// One assessment line. Lines with the same refNum form one slip and must repeat the same patient,
// because each becomes a full row of its own.
struct Item {
    const char* refNum;
    const char* hospNum;
    const char* name;
    const char* item;
    const char* amount;
    // Goes to LineNo as it stands. The numbers within a slip may have gaps: C1193L uses 0, 1 and
    // 3.
    int line;
    int daysAgo;
    int minutesAgo;
    const char* orNumber;  // the cashier's receipt once paid
    const char* status;    // "R" once revoked
    const char* package;
};

} // namespace

// Inserts without looking for earlier rows, so it expects tables that do not hold these slips,
// rates and holders yet. The server time is read once, so the lines of one slip get the same
// TransDate.
void loadCashDemoData(Connection& c)
{
    const QDateTime now = c.serverNow();
    const Item items[] = {
        {"C1190L", "W1", "BALTAZAR, NORMA RIVERA", "22", "120.00", 0, 0, 95, "", "", ""},
        {"C1190L", "W1", "BALTAZAR, NORMA RIVERA", "27", "150.00", 1, 0, 95, "", "", ""},
        {"C1191L", "W2", "CRUZ, ARNOLD DE LEON", "1", "250.00", 0, 0, 80, "OR 778812", "", ""},
        {"C1192L", "W3", "ESPIRITU, JOY", "12", "120.00", 0, 0, 60, "", "R", ""},
        {"C1193L", "W5", "HERNANDEZ, ROMEO SALAZAR", "1", "250.00", 0, 0, 30, "", "", "103"},
        {"C1193L", "W5", "HERNANDEZ, ROMEO SALAZAR", "22", "120.00", 1, 0, 30, "", "", "103"},
        {"C1193L", "W5", "HERNANDEZ, ROMEO SALAZAR", "27", "150.00", 3, 0, 30, "", "", "103"},
        {"C1180L", "W7", "JAVIER, NESTOR QUIJANO", "23", "120.00", 0, 3, 0, "OR 776530", "", ""},
    };
    for (const Item& i : items) {
        QString orNumber = QLatin1String(i.orNumber);
        // The receipt is stored without its prefix: "OR 778812" becomes 778812. An unpaid line
        // stays empty and is bound as NULL below.
        orNumber.remove(QStringLiteral("OR "));
        // Days and minutes are both taken off the current time: 0 and 95 give 95 minutes ago, 3
        // and 0 give this same hour three days ago. IdNum repeats the hospital number. An empty
        // Status becomes NULL, while an empty PackageID is bound as an empty string.
        c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, "
                                 "DoctorID, HospNum, RefNum, IdNum, RevenueID, DoctorName, Service, ORNumber, Status, PackageID, Posted) "
                                 "VALUES (?, ?, ?, '1001', ?, ?, 1, 'D015', ?, ?, ?, 'LB', 'DR. MARIA SANTOS', 0, ?, ?, ?, 0)"),
                  {QLatin1String(i.name), QLatin1String(i.item), QLatin1String(i.amount),
                   now.addDays(-i.daysAgo).addSecs(-60 * i.minutesAgo), i.line, QLatin1String(i.hospNum), QLatin1String(i.refNum),
                   QLatin1String(i.hospNum), orNumber.isEmpty() ? QVariant() : QVariant(orNumber),
                   *i.status ? QVariant(QLatin1String(i.status)) : QVariant(), QLatin1String(i.package)});
    }

    // The discount types and what each takes off laboratory items.
    struct Rate { const char* type; const char* mss; const char* rate; const char* description; };
    // QF alone is split by MSSClassification, so its rate depends on the class as well as the
    // type: 25 for C1, 50 for C2 and 100 for C3. The other types leave the class empty and have
    // one rate each.
    const Rate rates[] = {
        {"SM", "", "20", "Senior Citizen"},
        {"QF", "C1", "25", "Med.Social Service Discount"},
        {"QF", "C2", "50", "Med.Social Service Discount"},
        {"QF", "C3", "100", "Med.Social Service Discount"},
        {"GE", "", "15", "Gov`t Employees Discount"},
        {"GD", "", "10", "Gov`t Employees Dependent Discount"},
        {"KE", "", "30", "RUDA Employees Discount"},
        {"KD", "", "20", "RUDA Employees Dependent Discount"},
    };
    for (const Rate& r : rates)
        c.execute(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioDiscountRate (DiscType, MSSClassification, RevenueID, DiscountRate, Description) "
                                 "VALUES (?, ?, 'LB', ?, ?)"),
                  {QLatin1String(r.type), QLatin1String(r.mss), QLatin1String(r.rate), QLatin1String(r.description)});
    struct Holder { const char* hospNum; const char* type; };
    // IdNum stays empty, so a row speaks for the patient and not for one admission.
    for (const Holder& h : {Holder{"W1", "SM"}, Holder{"W5", "SM"}, Holder{"W7", "QF"}, Holder{"100231", "GE"}})
        c.execute(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioPatientDiscount (HospNum, IdNum, DiscType, UpdatedOn) VALUES (?, '', ?, getdate())"),
                  {QLatin1String(h.hospNum), QLatin1String(h.type)});
    // C2 is the class that the QF rates above set at 50. This is an update, so the patient must
    // already be in tbMaster or nothing changes.
    c.execute(QStringLiteral("UPDATE PATIENT_DATA..tbMaster SET MSSClassification = 'C2' WHERE HospNum = '100233'"));
}

} // namespace lab::databases
