#pragma once

// The annual statistics' small hospital of two years (and a leap day two
// years before): the report fixture's December 2026, a sugar charged on the
// last day of 2025 and cancelled after New Year (so January 2026's income is
// negative), a profile, a count on each side of the semester boundary, a
// division of two sections (HTM: hematology and serology), a section added
// during the year with nothing the year before, readers' fees, and paid
// assessments the laboratory has not taken up.

#include "feefixture.h"

#include <QDateTime>

namespace lab::test {

inline QDateTime annualAt(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(10, 0)); }

// Reverses a charged line on a later day, as a cancellation writes it.
inline void reverseLater(db::Connection& c, qint64 requestNum, const char* table, const char* refNum, const char* item, const QDateTime& when)
{
    c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R' WHERE RequestNum = ?"), {requestNum});
    const QVariant charged = c.scalar(QStringLiteral("SELECT MAX(BillLineID) FROM BILLING..%1 WHERE RefNum = ? AND ItemID = ?").arg(QString::fromLatin1(table)),
                                      {QLatin1String(refNum), QLatin1String(item)});
    const QVariant amount = c.scalar(QStringLiteral("SELECT Amount FROM BILLING..%1 WHERE BillLineID = ?").arg(QString::fromLatin1(table)), {charged});
    c.execute(QStringLiteral("INSERT INTO BILLING..%1 (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, ReversesLineID) "
                             "SELECT HospNum, IdNum, ?, RevenueID, ItemID, -1, RefNum, ?, '1002', BillLineID FROM BILLING..%1 WHERE BillLineID = ?")
                  .arg(QString::fromLatin1(table)),
              {when, QVariant::fromValue(-Money::fromVariant(amount)), charged});
}

// The report fixture (December 2026: a count, a sugar cancelled the same
// day, the emergency room's lipid profile, a cash sugar) and two years
// around it.
inline void loadTwoYears(db::Connection& c)
{
    test::loadReportFixture(c);
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('3', 'SEROLOGY')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID, Status) VALUES "
                "('70', 'HEPATITIS B SURFACE ANTIGEN', 'HBSAG', '3', 'A')"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabDivisionSection (DivisionCode, Division, LabSectionID) VALUES "
                "('ACP', 'CLINICAL PATHOLOGY', '2'), ('HTM', 'HEMATOLOGY AND SEROLOGY', '1'), ('HTM', 'HEMATOLOGY AND SEROLOGY', '3')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName) VALUES ('H4', 'TAN', 'LEO')"));
    // Two years before: a count on the leap day.
    test::chargeWithFee(c, "H1", "26001201", "C001L", "10", "280.00", "D1", "", "", "", annualAt(2024, 2, 29));
    // The year before: a count with its reader's fee, an out-patient's sugar
    // on the last day of the first semester, an in-patient's sugar on the
    // last day of the year cancelled after New Year.
    test::chargeWithFee(c, "H1", "26001201", "C010L", "10", "300.00", "D1", "R1", "50.00", "RF", annualAt(2025, 1, 15));
    test::chargeWithFee(c, "H3", "26-0600A", "C011L", "20", "150.00", "D1", "", "", "", annualAt(2025, 6, 30));
    const qint64 sugar = test::chargeWithFee(c, "H1", "26001201", "C012L", "20", "150.00", "D1", "", "", "", annualAt(2025, 12, 31));
    reverseLater(c, sugar, "tbBillDailyBill", "C012L", "20", annualAt(2026, 1, 3));
    // The year: counts on each side of the semester boundary (one with a
    // reader's fee), serology's first exam in May.
    test::chargeWithFee(c, "H1", "26001201", "C020L", "10", "300.00", "D1", "R1", "60.00", "RF", annualAt(2026, 6, 30));
    test::chargeWithFee(c, "H3", "26-0600A", "C021L", "10", "300.00", "D1", "", "", "", annualAt(2026, 7, 1));
    test::chargeWithFee(c, "H3", "26-0600A", "C022L", "70", "400.00", "D1", "", "", "", annualAt(2026, 5, 5));
    // Paid at the cashier and not taken up by the laboratory: a count the
    // year before, a serology test in the first semester and two sugars of
    // one assessment in the second (the money source counts none of them).
    const auto paid = [&](const char* refNum, int line, const char* item, const char* amount, const QDateTime& when) {
        c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, "
                                 "HospNum, RefNum, RevenueID, ORNumber, Posted, Status) "
                                 "VALUES ('WALK, IN', ?, ?, '1001', ?, ?, 1, '', ?, 'LB', ?, 0, '')"),
                  {QLatin1String(item), QVariant::fromValue(Money::fromText(QLatin1String(amount))), when, line, QLatin1String(refNum),
                   QStringLiteral("OR-") + QLatin1String(refNum)});
    };
    paid("LB2503", 1, "10", "300.00", annualAt(2025, 3, 3));
    paid("LB2604", 1, "70", "400.00", annualAt(2026, 4, 4));
    paid("LB2610", 1, "20", "150.00", annualAt(2026, 10, 10));
    paid("LB2610", 2, "20", "150.00", annualAt(2026, 10, 10));
}

} // namespace lab::test
