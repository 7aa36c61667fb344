#pragma once

// A small laboratory's December for the statistics: two sections, targets
// by patient group (one with blank hours, one exam without any), and lines
// that show what the census and the turnaround times must do: a STAT and a
// routine count of an in-patient within target, an out-patient's count
// beyond it, an emergency-room sugar still pending, a walk-in's sugar paid
// at the cashier, a cancelled and a refunded line, a creatinine whose result
// was stored before its request, a lipid panel of five members (two with
// targets, one still pending), a sugar judged on minutes alone, and lines
// just outside the period.

#include "reportfixture.h"

namespace lab::test {

inline QDateTime workloadAt(int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); }

inline void addResultAt(db::Connection& c, qint64 requestNum, const char* exam, const char* section, const QDateTime& at,
                        const QDateTime& verifiedAt = QDateTime())
{
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabLogBook (RequestNum, LabExamID, SectionID, ResultDate, EnteredBy, VerifiedBy, VerifiedDate) "
                             "VALUES (?, ?, ?, ?, '1002', ?, ?)"),
              {requestNum, QLatin1String(exam), QLatin1String(section), at, verifiedAt.isValid() ? QStringLiteral("1001") : QString(),
               verifiedAt.isValid() ? QVariant(verifiedAt) : QVariant()});
    c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = ? WHERE RequestNum = ?"),
              {verifiedAt.isValid() ? QStringLiteral("V") : QStringLiteral("W"), requestNum});
}

inline void loadWorkloadFixture(db::Connection& c)
{
    const auto at = [](int day, int hour, int minute = 0) { return workloadAt(day, hour, minute); };
    c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName) VALUES ('1001', 'REYES, ANA'), ('1002', 'LIM, BEN')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, DivisionCode, Status) VALUES "
                             "('10', 'COMPLETE BLOOD COUNT', '1', 'HTM', 'A'), ('20', 'FASTING BLOOD SUGAR', '2', 'ACP', 'A'), "
                             "('21', 'CREATININE', '2', 'ACP', 'A'), ('40', 'LIPID PANEL', '2', 'ACP', 'A'), "
                             "('41', 'CHOLESTEROL', '2', 'ACP', 'A'), ('42', 'TRIGLYCERIDES', '2', 'ACP', 'A'), "
                             "('43', 'HDL CHOLESTEROL', '2', 'ACP', 'A'), ('44', 'LDL CHOLESTEROL', '2', 'ACP', 'A'), "
                             "('45', 'VLDL CHOLESTEROL', '2', 'ACP', 'A')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabProfile (ExamId, SpecimenID) VALUES ('40', 'S')"));
    // Targets: the count within an hour for in-patients and two for the
    // others; the sugar within 45 minutes (blank hours) or an hour and a
    // half; cholesterol within two hours, triglycerides three; the other
    // members and the creatinine have none (an inactive one is no target).
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbBuildTAT (itemid, InHours, InMinutes, OutHours, OutMinutes, Active) VALUES "
                             "('10', '1', '0', '2', '00', '1'), ('20', '', '45', '1', '30', '1'), ('41', '2', '', '2', '', '1'), "
                             "('42', '3', '0', '3', '0', '1'), ('43', '1', '0', '1', '0', '0'), ('44', '', '', '', '', '1')"));

    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex) VALUES "
                             "('H1', 'DELA CRUZ', 'JUAN', 'SANTOS', 'M'), ('H2', 'O''BRIEN', 'MARY', '', 'F'), ('H3', 'GARCIA', 'ROSA', '', 'F')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName, Sex) VALUES ('W1', 'SANTOS', 'ANA', 'F')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, RoomID) VALUES ('26001201', 'H1', '310')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, ER) VALUES ('26-0505B', 'H2', 1), ('26-0600A', 'H3', 0)"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoRoom (RoomID, RoomDescription, StationID) VALUES ('310', 'ROOM 310', '3A')"));

    // Hematology. The in-patient's routine count asked by the ward at 8:00,
    // charged at 8:20, resulted at 8:50 (50 minutes, within the hour) and
    // verified at 9:10; his STAT count resulted in 30 minutes; the
    // out-patient's count took 150 minutes against two hours; a refunded
    // count; a count a minute before the period.
    addStationLine(c, "NR1", "3A", "H1", "26001201", "DELA CRUZ", "JUAN", "10", "N", at(1, 8), "X", "C100L", at(1, 8, 20), "310");
    const qint64 cbc = addMasterLine(c, "H1", "26001201", "10", "C100L", "300.00", at(1, 8, 20), "X", "N", "NR1", "", "B", "", "310");
    addResultAt(c, cbc, "10", "1", at(1, 8, 50), at(1, 9, 10));
    addStationLine(c, "NR2", "3A", "H1", "26001201", "DELA CRUZ", "JUAN", "10", "Y", at(2, 7), "X", "C101L", at(2, 7, 5), "310");
    const qint64 stat = addMasterLine(c, "H1", "26001201", "10", "C101L", "390.00", at(2, 7, 5), "X", "Y", "NR2", "", "B", "", "310");
    addResultAt(c, stat, "10", "1", at(2, 7, 30), at(2, 7, 45));
    const qint64 late = addMasterLine(c, "H3", "26-0600A", "10", "C102L", "300.00", at(3, 9), "X", "N", "", "", "B", "", "OPD");
    addResultAt(c, late, "10", "1", at(3, 11, 30));
    addMasterLine(c, "H3", "26-0600A", "10", "C103L", "300.00", at(6, 9), "C", "N", "", "", "B", "", "OPD");
    addMasterLine(c, "H1", "26001201", "10", "C099L", "300.00", QDateTime(QDate(2026, 11, 30), QTime(23, 59)), "X", "N", "", "", "B", "", "310");

    // Chemistry. The emergency-room sugar still waiting; the walk-in's
    // sugar in an hour; the in-patient's sugar cancelled; the out-patient's
    // creatinine resulted ten minutes before it was charged; the in-patient's
    // sugar in 40 minutes against 45; the lipid panel asked at 9:30, charged
    // at 10:00, four members resulted at 12:00 (150 minutes), the fifth
    // waiting; a sugar on the day after the period.
    addMasterLine(c, "H2", "26-0505B", "20", "C104L", "150.00", at(3, 10), "X", "N", "", "", "S", "", "ER");
    const qint64 cash = addMasterLine(c, "W1", "T0001", "20", "A200", "120.00", at(4, 8), "X", "N", "", "", "S", "OR555");
    addResultAt(c, cash, "20", "2", at(4, 9), at(4, 9, 20));
    addMasterLine(c, "H1", "26001201", "20", "C105L", "150.00", at(4, 9), "R", "N", "", "", "S", "", "310");
    const qint64 crea = addMasterLine(c, "H3", "26-0600A", "21", "C106L", "200.00", at(5, 8), "X", "N", "", "", "S", "", "OPD");
    addResultAt(c, crea, "21", "2", at(5, 7, 50));
    const qint64 sugar = addMasterLine(c, "H1", "26001201", "20", "C107L", "150.00", at(6, 8), "X", "N", "", "", "S", "", "310");
    addResultAt(c, sugar, "20", "2", at(6, 8, 40), at(6, 9));
    addStationLine(c, "NR3", "3A", "H1", "26001201", "DELA CRUZ", "JUAN", "40", "N", at(5, 9, 30), "X", "C108L", at(5, 10), "310");
    for (const char* member : {"41", "42", "43", "44", "45"}) {
        const qint64 n = addMasterLine(c, "H1", "26001201", member, "C108L", "0.00", at(5, 10), "X", "N", "NR3", "40", "S", "", "310");
        if (QLatin1String(member) != QLatin1String("45"))
            addResultAt(c, n, member, "2", at(5, 12), at(5, 12, 30));
    }
    addMasterLine(c, "H2", "26-0505B", "20", "C109L", "150.00", QDateTime(QDate(2026, 12, 13), QTime(0, 0)), "X", "N", "", "", "S", "", "ER");
}

} // namespace lab::test
