#pragma once

// A small hospital's December for the financial reports, one bill line for
// each thing the accountant must see net right:
//  C1  in-patient's blood count, charged on the 1st, cancelled on the 2nd
//  C2  emergency-room patient (O'BRIEN) with a five-member lipid profile:
//      one bill line under the profile
//  C3  out-patient's three sugars for 250.00, a credit memo of one of them
//      (83.33) on the 4th
//  C4  in-patient's blood count read by a pathologist (fee under "MD"):
//      a credit memo of 100.00 on the 4th, then cancelled on the 5th (the
//      rest of the exam and the whole fee)
//  A200 walk-in's sugar against an official receipt on the 2nd, refunded on
//      the 3rd
//  C6  out-patient's sugar on the 6th whose amount was never stored
//  C7, A201  an in-patient's sugar and a walk-in's count (receipt) that stand,
//      A201 requested by a doctor not on file ("0"), his name typed
// and the cash assessments of the 6th: one paid, one unpaid with a reader's
// fee, one revoked.

#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QDateTime>

namespace lab::test {

inline QDateTime decemberAt(int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); }

// One bill line; quantity and amount as texts (nullptr: NULL). Answers its id.
inline qint64 addMoneyLine(db::Connection& c, const char* table, const char* idNum, const char* hospNum, const char* refNum,
                           const char* revenue, const char* item, const char* quantity, const char* amount, const QDateTime& when,
                           const char* doctor = "D1", qint64 reverses = 0, const char* flag = "")
{
    c.execute(QStringLiteral("INSERT INTO BILLING..%1 (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, "
                             "DoctorID, SpecialFlag, ReversesLineID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1001', ?, ?, ?)")
                  .arg(QLatin1String(table)),
              {QLatin1String(hospNum), QLatin1String(idNum), when, QLatin1String(revenue), QLatin1String(item),
               quantity ? QVariant(QString::fromLatin1(quantity)) : QVariant(),
               QLatin1String(refNum), amount ? QVariant::fromValue(Money::fromText(QLatin1String(amount))) : QVariant(), QLatin1String(doctor),
               QLatin1String(flag), reverses ? QVariant(reverses) : QVariant()});
    return c.scalar(QStringLiteral("SELECT MAX(BillLineID) FROM BILLING..%1").arg(QLatin1String(table))).toLongLong();
}

inline void addMoneyMaster(db::Connection& c, const char* hospNum, const char* idNum, const char* item, const char* refNum, const char* amount,
                           const QDateTime& when, const char* status, const char* profile = "", const char* orNum = "",
                           const char* reader = "", const char* doctor = "D1", const char* typedDoctor = "")
{
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, UserID, PatientType, DoctorID, Stat, RefNum, "
                             "Quantity, RequestDate, ProfileID, ORNum, ReaderID, RequestStatus, DoctorName, TransDate) "
                             "VALUES (?, ?, ?, ?, '1001', 'I', ?, 'N', ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
              {QLatin1String(hospNum), QLatin1String(idNum), QLatin1String(item), QVariant::fromValue(Money::fromText(QLatin1String(amount))),
               QLatin1String(doctor), QLatin1String(refNum), when, QLatin1String(profile), QLatin1String(orNum), QLatin1String(reader),
               QLatin1String(status), QLatin1String(typedDoctor), when});
}

inline void addAssessmentRow(db::Connection& c, const char* refNum, int line, const char* patient, const char* item, const char* revenue,
                             const char* amount, const QDateTime& when, const char* orNumber, const char* status)
{
    c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, HospNum, "
                             "RefNum, IdNum, RevenueID, ORNumber, Status, Posted) VALUES (?, ?, ?, '1001', ?, ?, 1, 'W1', ?, 'T0001C', ?, ?, ?, 0)"),
              {QLatin1String(patient), QLatin1String(item), amount ? QVariant::fromValue(Money::fromText(QLatin1String(amount))) : QVariant(), when,
               line, QLatin1String(refNum), QLatin1String(revenue), QLatin1String(orNumber), QLatin1String(status)});
}

inline void loadMoneyFixture(db::Connection& c)
{
    const auto at = [](int day, int hour, int minute = 0) { return decemberAt(day, hour, minute); };
    c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName) VALUES ('1001', 'REYES, ANA')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabDivision (DivisionCode, Division) VALUES ('P', 'CLINICAL PATHOLOGY')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, DivisionCode, Status) VALUES "
                             "('10', 'COMPLETE BLOOD COUNT', '1', 'P', 'A'), ('20', 'FASTING BLOOD SUGAR', '2', 'P', 'A'), "
                             "('30', 'LIPID PROFILE', '2', 'P', 'A'), ('31', 'CHOLESTEROL', '2', 'P', 'A'), ('32', 'TRIGLYCERIDES', '2', 'P', 'A'), "
                             "('33', 'HDL', '2', 'P', 'A'), ('34', 'LDL', '2', 'P', 'A'), ('35', 'VLDL', '2', 'P', 'A')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, ChargeRevenueID) VALUES "
                             "('D1', 'SANTOS', 'JOSE', NULL), ('R1', 'SORIANO', 'PEDRO', 'MD')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES "
                             "('H1', 'DELA CRUZ', 'JUAN', ''), ('H2', 'O''BRIEN', 'MARY', ''), ('H3', 'VILLANUEVA', 'ROSA', '')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName) VALUES ('W1', 'SANTOS', 'ANA')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, ER) VALUES ('26-0505B', 'H2', 1), ('26-0600A', 'H3', 0)"));

    // C1: charged on the 1st, cancelled on the 2nd.
    addMoneyMaster(c, "H1", "26001201", "10", "C1", "300.00", at(1, 9), "R");
    const qint64 c1 = addMoneyLine(c, "tbBillDailyBill", "26001201", "H1", "C1", "LB", "10", "1", "300.00", at(1, 9));
    addMoneyLine(c, "tbBillDailyBill", "26001201", "H1", "C1", "LB", "10", "-1", "-300.00", at(2, 8), "D1", c1);
    // C2: the profile's five members in the laboratory, one bill line.
    for (const char* member : {"31", "32", "33", "34", "35"})
        addMoneyMaster(c, "H2", "26-0505B", member, "C2", "0.00", at(1, 10), "X", "30");
    addMoneyLine(c, "tbBillOPDailyOut", "26-0505B", "H2", "C2", "LB", "30", "1", "900.00", at(1, 10));
    // C3: three sugars, one credited.
    addMoneyMaster(c, "H3", "26-0600A", "20", "C3", "250.00", at(3, 11), "C");
    const qint64 c3 = addMoneyLine(c, "tbBillOPDailyOut", "26-0600A", "H3", "C3", "LB", "20", "3", "250.00", at(3, 11));
    addMoneyLine(c, "tbBillOPDailyOut", "26-0600A", "H3", "C3", "LB", "20", "-1", "-83.33", at(4, 9), "D1", c3, "CM");
    // C4: a read count, a memo, then the cancellation of what was open.
    addMoneyMaster(c, "H1", "26001201", "10", "C4", "300.00", at(3, 14), "R", "", "", "R1");
    const qint64 c4 = addMoneyLine(c, "tbBillDailyBill", "26001201", "H1", "C4", "LB", "10", "1", "300.00", at(3, 14));
    const qint64 c4fee = addMoneyLine(c, "tbBillDailyBill", "26001201", "H1", "C4", "MD", "R1", "1", "150.00", at(3, 14), "R1");
    addMoneyLine(c, "tbBillDailyBill", "26001201", "H1", "C4", "LB", "10", "0", "-100.00", at(4, 10), "D1", c4, "CM");
    addMoneyLine(c, "tbBillDailyBill", "26001201", "H1", "C4", "LB", "10", "-1", "-200.00", at(5, 9), "D1", c4);
    addMoneyLine(c, "tbBillDailyBill", "26001201", "H1", "C4", "MD", "R1", "-1", "-150.00", at(5, 9), "R1", c4fee);
    // A200: a walk-in's sugar against a receipt, refunded.
    addMoneyMaster(c, "W1", "T0001C", "20", "A200", "120.00", at(2, 15), "C", "", "OR555");
    const qint64 a200 = addMoneyLine(c, "tbBillOPDailyOut", "T0001C", "W1", "A200", "LB", "20", "1", "120.00", at(2, 15));
    addMoneyLine(c, "tbBillOPDailyOut", "T0001C", "W1", "A200", "LB", "20", "-1", "-120.00", at(3, 10), "D1", a200, "RF");
    // C6: an amount never stored.
    addMoneyMaster(c, "H3", "26-0600A", "20", "C6", "0.00", at(6, 8), "X");
    addMoneyLine(c, "tbBillOPDailyOut", "26-0600A", "H3", "C6", "LB", "20", "1", nullptr, at(6, 8));
    // C7 and A201: charges that stand.
    addMoneyMaster(c, "H1", "26001201", "20", "C7", "75.50", at(6, 9), "X");
    addMoneyLine(c, "tbBillDailyBill", "26001201", "H1", "C7", "LB", "20", "1", "75.50", at(6, 9));
    addMoneyMaster(c, "W1", "T0001C", "10", "A201", "300.00", at(6, 16), "X", "", "OR556", "", "0", "DR OUTSIDE");
    addMoneyLine(c, "tbBillOPDailyOut", "T0001C", "W1", "A201", "LB", "10", "1", "300.00", at(6, 16), "0");

    // Assessments of the 6th: paid, unpaid with a fee, revoked.
    addAssessmentRow(c, "AS1", 0, "SANTOS, ANA", "20", "LB", "120.00", at(6, 9), "OR601", "");
    addAssessmentRow(c, "AS2", 0, "O'BRIEN, MARY", "10", "LB", "300.00", at(6, 10), "", "");
    addAssessmentRow(c, "AS2", 0, "O'BRIEN, MARY", "R1", "MD", "150.00", at(6, 10), "", "");
    addAssessmentRow(c, "AS3", 0, "DELA CRUZ, JUAN", "30", "LB", "900.00", at(6, 11), "", "R");
}

} // namespace lab::test
