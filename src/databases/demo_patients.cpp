// The demo hospital's patients: in-patients admitted to rooms of several
// classes, registered out-patients and ER patients, walk-in (cash)
// patients, their accounts, and the doctors and pathologists.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

// Loads the lookup rows first (zip codes, doctors, rooms, accounts), then the patients, then the
// admissions and registrations that tie them together by code, and last the walk-ins with their
// counter. The codes are plain text matched by hand between the arrays, so renaming one means
// searching the later arrays too. Stays are dated back from the server's current day, so the demo
// looks recent whenever it is built.
void loadPatientDemoData(Connection& c)
{
    // Read once, so all the rows count from the same day even if the load runs past midnight.
    const QDateTime now = c.serverNow();
    const QDate today = now.date();
    // Hour and minute must stay within 0 - 23 and 0 - 59 to make a valid QTime; the callers below
    // keep to that with remainders.
    const auto at = [&](int daysAgo, int hour, int minute) { return QDateTime(today.addDays(-daysAgo), QTime(hour, minute)); };

    struct Zip { const char* zip; const char* town; const char* province; };
    // Every zip code used by the patients and walk-ins below has its row here; a new address in
    // another town needs one as well.
    const Zip zips[] = {
        {"3100", "CABANATUAN CITY", "NUEVA ECIJA"}, {"3106", "SAN ISIDRO", "NUEVA ECIJA"},
        {"3120", "GAPAN CITY", "NUEVA ECIJA"},      {"2300", "TARLAC CITY", "TARLAC"},
        {"2000", "SAN FERNANDO", "PAMPANGA"},       {"3000", "MALOLOS", "BULACAN"},
        {"1100", "QUEZON CITY", "METRO MANILA"},    {"3110", "SANTA ROSA", "NUEVA ECIJA"},
    };
    for (const Zip& z : zips)
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoZipCode (ZipCode, Town, Province) VALUES (?, ?, ?)"),
                  {QLatin1String(z.zip), QLatin1String(z.town), QLatin1String(z.province)});

    // patho is a 0 or 1 flag. revenue may be nullptr, which the loop stores as NULL.
    struct Doctor { const char* id; const char* last; const char* first; const char* middle; const char* specialty; int patho; const char* revenue; };
    const Doctor doctors[] = {
        {"D001", "OCAMPO", "CARMELITA", "BAUTISTA", "PATHOLOGY", 1, "PF"},
        {"D002", "VILLAROMAN", "ERNESTO", "LIM", "PATHOLOGY", 1, nullptr},
        {"D003", "SANTIAGO", "REGINA", "CRUZ", "PATHOLOGY", 1, "PF"},
        {"D010", "MANALO", "JOSE", "PERALTA", "INTERNAL MEDICINE", 0, nullptr},
        {"D011", "DIZON", "TERESITA", "GOMEZ", "PEDIATRICS", 0, nullptr},
        {"D012", "RAMOS", "ALFREDO", "", "SURGERY", 0, "MD"},
        {"D013", "FERNANDEZ", "LIZA", "MARQUEZ", "OBSTETRICS AND GYNECOLOGY", 0, nullptr},
        {"D014", "AGUILAR", "PAOLO", "REYES", "EMERGENCY MEDICINE", 0, nullptr},
        {"D015", "CASTILLO", "MARIA", "LOPEZ", "FAMILY MEDICINE", 0, nullptr},
    };
    // Two kinds of missing value are kept apart: the empty middle name of D012 is bound as empty
    // text, whereas a nullptr revenue becomes an invalid QVariant. The nullptr test has to come
    // before the conversion to QLatin1String, or NULL would turn into an empty string.
    for (const Doctor& d : doctors)
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Specialization, Pathologist, "
                                 "ChargeRevenueID) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {QLatin1String(d.id), QLatin1String(d.last), QLatin1String(d.first), QLatin1String(d.middle), QLatin1String(d.specialty),
                   d.patho, d.revenue ? QVariant(QLatin1String(d.revenue)) : QVariant()});

    // Every room's class has a rate column in the exam table (A to F): a
    // suite pays the private rate.
    struct Room { const char* id; const char* description; const char* roomClass; const char* station; };
    // Room 310 lies on station 3E, and loadReleaseDemoData writes both values as literals in its
    // ward requests, so moving the room means changing them there too.
    const Room rooms[] = {
        {"201", "ROOM 201 - PRIVATE", "A", "2W"}, {"202", "ROOM 202 - PRIVATE", "A", "2W"},
        {"205", "ROOM 205 - SEMI-PRIVATE", "B", "2W"}, {"301", "ROOM 301 - SUITE", "A", "3E"},
        {"310", "ROOM 310 - WARD", "C", "3E"}, {"311", "ROOM 311 - WARD", "C", "3E"},
        {"ICU1", "INTENSIVE CARE 1", "D", "ICU"}, {"NUR1", "NURSERY 1", "E", "NUR"},
    };
    for (const Room& r : rooms)
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoRoom (RoomID, RoomDescription, RoomClassID, StationID) VALUES (?, ?, ?, ?)"),
                  {QLatin1String(r.id), QLatin1String(r.description), QLatin1String(r.roomClass), QLatin1String(r.station)});

    struct Account { const char* number; const char* company; };
    // Admissions and registrations refer to these numbers; the company name is stored only here.
    const Account accounts[] = {
        {"AC-0001", "PERSONAL"}, {"AC-0101", "PHILHEALTH"}, {"AC-0102", "MEDIHEALTH INSURANCE CORP."},
        {"AC-0103", "NUEVA ECIJA RICE MILLS INC."}, {"AC-0104", "PROVINCIAL GOVERNMENT OF NUEVA ECIJA"},
    };
    for (const Account& a : accounts)
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbAccount (AccountNum, Company) VALUES (?, ?)"),
                  {QLatin1String(a.number), QLatin1String(a.company)});

    // The birth date is held as three numbers and put together in the loop. civil may be nullptr
    // for a status not on file.
    struct Patient { const char* hosp; const char* last; const char* first; const char* middle; const char* sex; int y, m, d; const char* civil;
                     const char* street; const char* barangay; const char* zip; const char* blood; };
    // Birth dates are fixed while the stays move with the clock, so a patient's age depends on the
    // day the demo is built. Some rows are there for their edge cases: 100244 lacks middle name,
    // civil status and blood type, and 100231 and 100246 share a surname and street address.
    const Patient patients[] = {
        {"100231", "DELA CRUZ", "JUAN", "PASCUAL", "M", 1968, 4, 12, "2", "12 RIZAL ST.", "POBLACION", "3106", "O+"},
        {"100232", "SANTOS", "MARIA", "LUNA", "F", 1975, 9, 3, "2", "45 BONIFACIO AVE.", "SAN ROQUE", "3100", "A+"},
        {"100233", "REYES", "PEDRO", "GARCIA", "M", 1952, 1, 30, "3", "7 MABINI ST.", "SAN JOSE", "3120", "B+"},
        {"100234", "GARCIA", "ANA", "DIZON", "F", 1990, 6, 15, "1", "88 LUNA ST.", "SAN PEDRO", "3106", "O-"},
        {"100235", "MENDOZA", "RAFAEL", "TORRES", "M", 1983, 11, 2, "4", "3 DEL PILAR ST.", "BAGONG SILANG", "2300", "AB+"},
        {"100236", "AQUINO", "LIGAYA", "SORIANO", "F", 2019, 2, 20, "0", "21 JACINTO ST.", "SAN ISIDRO", "3106", "A-"},
        {"100237", "VILLANUEVA", "ROBERTO", "CRUZ", "M", 1947, 8, 8, "3", "9 SILANG ST.", "MALIGAYA", "2000", "O+"},
        {"100238", "TORRES", "ELENA", "BAUTISTA", "F", 1999, 12, 1, "1", "14 LAPU-LAPU ST.", "SAN ROQUE", "3100", "B-"},
        {"100239", "CASTRO", "MIGUEL", "RAMOS", "M", 2026, 1, 5, "0", "5 GOMEZ ST.", "POBLACION", "3106", ""},
        {"100240", "DIZON", "CORAZON", "PEREZ", "F", 1960, 5, 25, "5", "60 ZAMORA ST.", "SANTO NIÑO", "3000", "O+"},
        {"100241", "PASCUAL", "ANTONIO", "FLORES", "M", 1971, 3, 17, "2", "2 BURGOS ST.", "SAN JUAN", "1100", "A+"},
        {"100242", "RAMOS", "JOSEFINA", "MORALES", "F", 1988, 7, 9, "2", "33 QUEZON BLVD.", "SAN VICENTE", "3110", "AB-"},
        {"100243", "FLORES", "DANILO", "NAVARRO", "M", 1995, 10, 21, "1", "18 OSMEÑA ST.", "POBLACION", "3106", "O+"},
        {"100244", "NAVARRO", "ROSARIO", "", "F", 1979, 4, 4, nullptr, "71 ROXAS ST.", "SAN ROQUE", "3100", ""},
        {"100245", "MORALES", "ERNESTO", "AGUSTIN", "M", 1958, 2, 11, "2", "4 MAGSAYSAY ST.", "SAN JOSE", "3120", "B+"},
        {"100246", "DELA CRUZ", "MARIA", "SANTOS", "F", 1970, 1, 19, "2", "12 RIZAL ST.", "POBLACION", "3106", "A+"},
        {"100247", "LOPEZ", "CRISTINA", "VALDEZ", "F", 2002, 8, 27, "1", "9 AGUINALDO ST.", "SAN PEDRO", "3106", "O+"},
        {"100248", "SORIANO", "BENJAMIN", "CASTRO", "M", 1964, 6, 6, "2", "55 MACARTHUR HWAY", "MALIGAYA", "2300", "A+"},
        {"100249", "O'BRIEN", "PATRICK", "LEE", "M", 1981, 9, 14, "1", "1 ORCHID ST.", "SAN JUAN", "1100", "B+"},
        {"100250", "GOMEZ", "TERESA", "LIM", "F", 1992, 3, 3, "2", "76 SAMPAGUITA ST.", "SANTO NIÑO", "3000", "O+"},
    };
    // Names and addresses are decoded as UTF-8 because some hold an Ñ, as in SANTO NIÑO; read as
    // Latin-1 it would become two characters. Codes are plain ASCII and can use QLatin1String.
    // Bound parameters also carry the apostrophe of O'BRIEN without any escaping.
    for (const Patient& p : patients)
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, CivilStatus, "
                                 "HouseStreet, Barangay, ZipCode, BloodType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {QLatin1String(p.hosp), QString::fromUtf8(p.last), QString::fromUtf8(p.first), QString::fromUtf8(p.middle),
                   QLatin1String(p.sex), QDateTime(QDate(p.y, p.m, p.d), QTime(0, 0)),
                   p.civil ? QVariant(QLatin1String(p.civil)) : QVariant(), QString::fromUtf8(p.street), QString::fromUtf8(p.barangay),
                   QLatin1String(p.zip), QLatin1String(p.blood)});

    // In-patients: admission numbers end in two digits.
    struct Admission { const char* id; const char* hosp; int daysAgo; const char* room; const char* account; const char* doctor;
                       // discharged and billed are flags only; the loop works out the dates from
                       // the admission date. package is nullptr for a stay without one.
                       int discharged; int billed; const char* package; };
    // The pathology and release loaders repeat 26001201, 26001202 and 26001203 with their hospital
    // numbers, so those pairs must stay as they are. 26001205 is billed but still in the hospital,
    // and 26001108 is both billed and discharged.
    const Admission admissions[] = {
        {"26001201", "100231", 3, "201", "AC-0101", "D010", 0, 0, nullptr},
        {"26001202", "100233", 5, "310", "AC-0104", "D012", 0, 0, nullptr},
        {"26001203", "100235", 1, "205", "AC-0102", "D010", 0, 0, "PKG-CHOLE"},
        {"26001204", "100236", 2, "NUR1", "AC-0001", "D011", 0, 0, nullptr},
        {"26001205", "100237", 9, "ICU1", "AC-0104", "D010", 0, 1, nullptr},
        {"26001206", "100240", 4, "301", "AC-0103", "D013", 0, 0, "PKG-NSD"},
        {"26001207", "100245", 2, "311", "AC-0101", "D012", 0, 0, nullptr},
        {"26001108", "100232", 40, "202", "AC-0102", "D013", 1, 1, nullptr},
        {"26001209", "100248", 0, "310", "AC-0001", "D014", 0, 0, nullptr},
        {"26001210", "100249", 1, "202", "AC-0102", "D010", 0, 0, nullptr},
    };
    for (const Admission& a : admissions) {
        // The times are spread by arithmetic so that every build gives the same ones. Three days
        // ago gives hour 9 + 3 = 12 and minute 21, thus 12:21; nine days gives 9 + 1 = 10 and 63 %
        // 60 = 3, thus 10:03. The hour stays between 9 and 16. An admission of today is put at
        // 00:30 to fall early in the day.
        const QDateTime admitted = a.daysAgo == 0 ? at(0, 0, 30) : at(a.daysAgo, 9 + a.daysAgo % 8, (a.daysAgo * 7) % 60);
        // Billing comes four days after admission and discharge five, so a billed row needs
        // daysAgo of at least 4 and a discharged one at least 5, or the date may lie in the
        // future. The 40-day-old stay is billed 36 days ago and closed 35 days ago. OkeyLab is the
        // reverse of billed.
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, DcrDate, BillingDate, RoomID, AccountNum, DoctorID, OkeyLab) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {QLatin1String(a.id), QLatin1String(a.hosp), admitted, a.discharged ? QVariant(admitted.addDays(5)) : QVariant(),
                   a.billed ? QVariant(admitted.addDays(4)) : QVariant(), QLatin1String(a.room), QLatin1String(a.account),
                   QLatin1String(a.doctor), a.billed ? 0 : 1});
        // Only PKG-NSD is told apart; whatever other id is given gets the cholecystectomy name, so
        // a third package needs its own case. Wrapping both sides in QLatin1String compares the
        // text, not the pointers.
        if (a.package)
            c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatientPackage (IdNum, PackageID, Package) VALUES (?, ?, ?)"),
                      {QLatin1String(a.id), QLatin1String(a.package),
                       QLatin1String(a.package) == QLatin1String("PKG-NSD") ? QStringLiteral("NORMAL DELIVERY PACKAGE")
                                                                             : QStringLiteral("LAPAROSCOPIC CHOLECYSTECTOMY PACKAGE")});
    }

    // Out-patient and ER registrations.
    struct Registration { const char* id; const char* hosp; int daysAgo; const char* account; const char* type; int er; const char* doctor;
                          // As with admissions, these are flags from which the loop works out
                          // dates, here in hours and not days.
                          int discharged; int billed; };
    // 100234 and 100238 appear twice, with a closed visit besides today's, which gives them a
    // history. The three ER rows all go to doctor D014.
    const Registration registrations[] = {
        {"26-0501B", "100234", 0, "AC-0001", "P", 0, "D015", 0, 0},
        {"26-0502B", "100238", 0, "AC-0101", "P", 0, "D015", 0, 0},
        {"26-0503B", "100241", 0, "AC-0103", "S", 0, "D010", 0, 0},
        {"26-0504B", "100242", 1, "AC-0102", "P", 0, "D013", 0, 0},
        {"26-0505B", "100243", 0, "AC-0101", "P", 1, "D014", 0, 0},
        {"26-0506B", "100246", 0, "AC-0102", "P", 1, "D014", 0, 0},
        {"26-0507B", "100247", 0, "AC-0104", "S", 0, "D011", 0, 0},
        {"26-0508B", "100244", 0, "AC-0001", "P", 1, "D014", 0, 0},
        {"26-0409B", "100234", 30, "AC-0001", "P", 0, "D015", 1, 1},
        {"26-0410B", "100250", 2, "AC-0102", "P", 0, "D013", 0, 1},
        {"26-0511B", "100239", 0, "AC-0101", "P", 0, "D011", 0, 0},
        {"26-0412B", "100238", 12, "AC-0101", "P", 0, "D015", 1, 1},
    };
    // Counts rows from 1 and sets their times, so a row put in the middle shifts the times of all
    // that follow.
    int seq = 0;
    for (const Registration& r : registrations) {
        // Today's rows use 5 * seq as the minute: the first is at 00:05 and the eleventh at 00:55.
        // A row of today in twelfth place or later would ask for minute 60, which is no valid
        // time, so add those higher up. Older rows wrap instead: the ninth gets hour 7 + 0 and
        // minute 45, the twelfth hour 7 + 3 and minute 0.
        ++seq;
        // Today's registrations fall in the early morning, so that they are
        // on file at any hour the demo is built.
        const QDateTime registered = r.daysAgo == 0 ? at(0, 0, 5 * seq) : at(r.daysAgo, 7 + seq % 9, 5 * (seq % 12));
        // Billing follows registration by two hours and discharge by three: the ninth row,
        // registered at 07:45, is billed at 09:45 and closed at 10:45.
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, DcrDate, BillingDate, AccountNum, PatientType, ER, DoctorID) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {QLatin1String(r.id), QLatin1String(r.hosp), registered, r.discharged ? QVariant(registered.addSecs(3 * 3600)) : QVariant(),
                   r.billed ? QVariant(registered.addSecs(2 * 3600)) : QVariant(), QLatin1String(r.account), QLatin1String(r.type), r.er,
                   QLatin1String(r.doctor)});
    }

    // Walk-in patients, numbered W1 to W8; the counter stands at the last.
    struct WalkIn { const char* hosp; const char* last; const char* first; const char* middle; const char* street; const char* purok; const char* zip;
                    // A zero year means that the birth date is unknown, and age then holds the age
                    // as text.
                    int y, m, d; const char* age; const char* sex; const char* civil; };
    // W3 and W6 have an age ("27", "2D") in place of a birth date; the others have a date and an
    // empty age. W2 and W8 share first and last name, so only the middle name, the address and the
    // number tell them apart.
    const WalkIn walkIns[] = {
        {"W1", "BALTAZAR", "NORMA", "RIVERA", "8 ILANG-ILANG ST.", "PUROK 2", "3106", 1966, 7, 7, "", "F", "2"},
        {"W2", "CRUZ", "ARNOLD", "DE LEON", "16 ACACIA ST.", "PUROK 5", "3100", 1985, 1, 13, "", "M", "1"},
        {"W3", "ESPIRITU", "JOY", "", "", "PUROK 1", "3106", 0, 0, 0, "27", "F", "1"},
        {"W4", "CRUZ", "BEATRIZ", "MANALO", "3 NARRA ST.", "PUROK 3", "3120", 2025, 10, 2, "", "F", "0"},
        {"W5", "HERNANDEZ", "ROMEO", "SALAZAR", "41 MOLAVE ST.", "PUROK 4", "2300", 1959, 12, 24, "", "M", "3"},
        {"W6", "IGNACIO", "LORNA", "PADILLA", "", "PUROK 6", "3000", 0, 0, 0, "2D", "F", nullptr},
        {"W7", "JAVIER", "NESTOR", "QUIJANO", "11 KAMAGONG ST.", "PUROK 2", "3106", 1977, 5, 30, "", "M", "4"},
        {"W8", "CRUZ", "ARNOLD", "BAYLON", "2 YAKAL ST.", "PUROK 7", "3110", 1993, 8, 19, "", "M", "2"},
    };
    // The year is tested first because QDate(0, 0, 0) is not a valid date; such rows store NULL.
    // The text is decoded as Latin-1, so unlike the patients above these rows must stay plain
    // ASCII. The purok goes into the Barangay column.
    for (const WalkIn& w : walkIns)
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName, MiddleName, HouseStreet, Barangay, ZipCode, "
                                 "BirthDate, Age, Sex, CivilStatus, TransDate, UserID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1001')"),
                  {QLatin1String(w.hosp), QLatin1String(w.last), QLatin1String(w.first), QLatin1String(w.middle), QLatin1String(w.street),
                   QLatin1String(w.purok), QLatin1String(w.zip), w.y ? QVariant(QDateTime(QDate(w.y, w.m, w.d), QTime(0, 0))) : QVariant(),
                   QLatin1String(w.age), QLatin1String(w.sex), w.civil ? QVariant(QLatin1String(w.civil)) : QVariant(), at(3, 10, 0)});
    // Both values restate the last row of walkIns by hand: a W9 added there needs 'W9' and 9 here.
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbLastWalkInNum (lastopd, transnum) VALUES ('W8', 8)"));
}

} // namespace lab::databases
