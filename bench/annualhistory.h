#pragma once

// The annual statistics' history at hospital size, shared by the benches of
// the annual reports and graphs: four sections in three divisions, `lines`
// laboratory master lines and as many bill lines of years before the ten
// any annual report reads, and a line with its bill line every few days of
// each of the ten years up to kAnnualYear.

#include "benchsupport.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <cstdio>

namespace lab::bench {

inline constexpr int kAnnualYear = 2026;
inline constexpr int kAnnualLinesPerYear = 1200;  // charged in each of the ten years reported
inline const char* const kAnnualExams[] = {"CBC", "FBS", "UA", "HBSAG"};

inline void fillAnnualHistory(db::Connection& c, int lines)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY'), "
                             "('3', 'CLINICAL MICROSCOPY'), ('4', 'SEROLOGY')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID) VALUES ('CBC', 'COMPLETE BLOOD COUNT', '1'), "
                             "('FBS', 'FASTING BLOOD SUGAR', '2'), ('UA', 'URINALYSIS', '3'), ('HBSAG', 'HEPATITIS B SURFACE ANTIGEN', '4')"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabDivisionSection (DivisionCode, Division, LabSectionID) VALUES "
                             "('ACP', 'CLINICAL PATHOLOGY', '2'), ('ACP', 'CLINICAL PATHOLOGY', '3'), ('HTM', 'HEMATOLOGY', '1'), ('IMM', 'IMMUNOLOGY', '4')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex) VALUES ('H1', 'REYES', 'PEDRO', 'M')"));
    // The older years: master lines and their bill lines, before the ten
    // years any report here reads.
    const QDateTime old(QDate(kAnnualYear - 12, 3, 1), QTime(8, 0));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, Quantity, Amount, RequestStatus, RequestDate, TransDate) "
                             "SELECT 'H1', '26001202', CASE WHEN n % 2 = 0 THEN 'FBS' ELSE 'CBC' END, 'C' || CAST(n / 4 AS TEXT) || 'L', 1, 150, 'W', ?, ? FROM ")
                  + rowSeries(lines),
              {old, old});
    c.execute(QStringLiteral("INSERT INTO BILLING..tbBillDailyBill (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) "
                             "SELECT 'H1', '26001202', ?, 'LB', CASE WHEN n % 2 = 0 THEN 'FBS' ELSE 'CBC' END, 1, 'C' || CAST(n / 4 AS TEXT) || 'L', 150, '1001' FROM ")
                  + rowSeries(lines),
              {old});
    // The ten years: a line with its bill line every few days.
    for (int y = kAnnualYear - 9; y <= kAnnualYear; ++y)
        for (int i = 0; i < kAnnualLinesPerYear; ++i) {
            const QDateTime at(QDate(y, 1, 1).addDays(i * 365 / kAnnualLinesPerYear), QTime(6 + i % 14, i % 60));
            const QString ref = QStringLiteral("Y%1-%2L").arg(y).arg(i);
            const QString id = i % 2 == 0 ? QStringLiteral("26001202") : QStringLiteral("26-1100%1A").arg(i % 7);
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, Quantity, Amount, RequestStatus, "
                                     "RequestDate, TransDate) VALUES ('H1', ?, ?, ?, 1, 150, 'W', ?, ?)"),
                      {id, QLatin1String(kAnnualExams[i % 4]), ref, at, at});
            c.execute(QStringLiteral("INSERT INTO BILLING..%1 (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) "
                                     "VALUES ('H1', ?, ?, 'LB', ?, 1, ?, 150, '1001')")
                          .arg(i % 2 == 0 ? QStringLiteral("tbBillDailyBill") : QStringLiteral("tbBillOPDailyOut")),
                      {id, at, QLatin1String(kAnnualExams[i % 4]), ref});
        }
    tx.commit();
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d lines: %.1f s\n", lines, t.elapsed() / 1000.0);
}

} // namespace lab::bench
