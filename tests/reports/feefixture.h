#pragma once

// A small hospital for the fee and correction reports, written through the
// database's own cancellation, refund and credit-memo procedures so that the
// reversal lines have the shape the program writes:
//  C200L  an in-patient's surgical pathology read by OCAMPO (fee under "PF"),
//         cancelled on the next day with a reason of 300 characters, and a
//         gram stain read by SANTIAGO (fee under "MD") that stays;
//  C201L  an out-patient's blood smear read by OCAMPO, its fee credited
//         whole by a memo; the smear's share (33.33 %) does not divide the
//         fee evenly;
//  A300   a walk-in's surgical pathology charged on the 7th and paid at the
//         cashier on the 8th;
//  A301   a walk-in's gram stain paid on the 8th and refunded on the 9th;
//  C202L  a send-out whose section gives the reader 0 % and a fee line
//         billed without a reader;
//  station lines: the cancelled surgical pathology, a smear revoked before
//         any charge and a radiology line (another department) revoked;
//  the user-action log of two users, one line with an apostrophe, and a
//  line of another department.

#include "reportfixture.h"

namespace lab::test {

inline QDateTime feeAt(int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); }

inline bool isInPatient(const char* idNum)
{
    const QString s = QLatin1String(idNum);
    return s.size() >= 2 && s.at(s.size() - 1).isDigit() && s.at(s.size() - 2).isDigit();
}

// A charged line and its bill lines (exam, and the reader's fee when a
// reader is given), as the posting writes them.
inline qint64 chargeWithFee(db::Connection& c, const char* hospNum, const char* idNum, const char* refNum, const char* item, const char* amount,
                            const char* doctor, const char* reader, const char* fee, const char* feeRevenue, const QDateTime& when,
                            const char* orNum = "", const char* stationNum = "", const char* room = "")
{
    const qint64 n = addMasterLine(c, hospNum, idNum, item, refNum, amount, when, "X", "N", stationNum, "", "", orNum, room);
    c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET DoctorID = ?, ReaderID = ?, ReaderFee = ? WHERE RequestNum = ?"),
              {QLatin1String(doctor), QLatin1String(reader), QVariant::fromValue(Money::fromText(QLatin1String(fee))), n});
    const QString table = isInPatient(idNum) ? QStringLiteral("tbBillDailyBill") : QStringLiteral("tbBillOPDailyOut");
    const auto bill = [&](const char* revenue, const char* code, const char* value, const char* doctorId) {
        c.execute(QStringLiteral("INSERT INTO BILLING..%1 (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, DoctorID) "
                                 "VALUES (?, ?, ?, ?, ?, 1, ?, ?, '1002', ?)")
                      .arg(table),
                  {QLatin1String(hospNum), QLatin1String(idNum), when, QLatin1String(revenue), QLatin1String(code), QLatin1String(refNum),
                   QVariant::fromValue(Money::fromText(QLatin1String(value))), QLatin1String(doctorId)});
    };
    bill("LB", item, amount, doctor);
    if (*reader)
        bill(feeRevenue, reader, fee, reader);
    return n;
}

inline void loadFeeFixture(db::Connection& c)
{
    c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName) VALUES ('1001', 'REYES, ANA'), ('1002', 'LIM, BEN'), "
                             "('1003', 'CRUZ, ROWENA')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('5', 'MICROBIOLOGY'), "
                             "('7', 'HISTOPATHOLOGY'), ('9', 'SEND OUTS')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID, Status) VALUES "
                             "('13', 'PERIPHERAL BLOOD SMEAR', 'PBS', '1', 'A'), ('70', 'GRAM STAIN', 'GS', '5', 'A'), "
                             "('97', 'SURGICAL PATHOLOGY (SMALL SPECIMEN)', 'SP', '7', 'A'), ('90', 'GENETIC PANEL (SEND OUT)', 'GP', '9', 'A')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Pathologist, ChargeRevenueID) VALUES "
                             "('D1', 'MANALO', 'JOSE', 0, NULL), ('D2', 'DIZON', 'TERESITA', 0, NULL), "
                             "('R1', 'OCAMPO', 'CARMELITA', 1, 'PF'), ('R2', 'SANTIAGO', 'REGINA', 1, 'MD')"));
    c.execute(QStringLiteral("INSERT INTO Laboratory..tblabRFsections (Code, SectionName, LabSections, ReaderShare) VALUES "
                             "('01', 'Histopath', '7', 70), ('02', 'Microbiology', '5', 100), ('03', 'Cytology', '1', 33.33), "
                             "('04', 'Send Outs', '9', 0)"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex) VALUES "
                             "('H1', 'DELA CRUZ', 'JUAN', 'SANTOS', 'M'), ('H2', 'O''BRIEN', 'MARY', '', 'F')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName, Sex) VALUES ('W1', 'SANTOS', 'ANA', 'F')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, RoomID) VALUES ('26001201', 'H1', '310')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, ER) VALUES ('26-0505B', 'H2', 0)"));

    // 1003 is the supervisor who clears the cancellations and the refund.
    c.execute(QStringLiteral("UPDATE PASSWORD..tbEmployee SET Active = 1 WHERE EmployeeCode = '1003'"));
    c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployeeRight (EmployeeCode, DeptCode, RightCode) VALUES ('1003', '3', '11')"));

    // C200L: the ward's surgical pathology (cancelled) and gram stain.
    addStationLine(c, "NR10", "3A", "H1", "26001201", "DELA CRUZ", "JUAN", "97", "N", feeAt(3, 8), "X", "C200L", feeAt(3, 9), "310");
    const qint64 surgical = chargeWithFee(c, "H1", "26001201", "C200L", "97", "1500.00", "D1", "R1", "800.00", "PF", feeAt(3, 9), "", "NR10", "310");
    chargeWithFee(c, "H1", "26001201", "C200L", "70", "300.00", "D1", "R2", "100.00", "MD", feeAt(3, 9), "", "", "310");
    c.pinClock(feeAt(4, 10));
    c.call(QStringLiteral("Laboratory..Lab_Cancel_Requests"), {QStringLiteral("N"), QString::number(surgical), QStringLiteral("C200L"), QStringLiteral("1003")});
    c.call(QStringLiteral("Laboratory..Lab_Cancel_Requests_reason"),
           {QString::number(surgical), QStringLiteral("1002"),
            QStringLiteral("SPECIMEN RECEIVED WITHOUT FORMALIN AND UNLABELLED; ").repeated(6).left(300)});

    // C201L: the out-patient's smear; its reader's fee credited whole.
    chargeWithFee(c, "H2", "26-0505B", "C201L", "13", "350.00", "D2", "R1", "150.00", "PF", feeAt(5, 8));
    c.pinClock(feeAt(6, 11));
    c.call(QStringLiteral("Laboratory..Lab_Cancel_CreditMemo"),
           {QStringLiteral("26-0505B"), QStringLiteral("C201L"), QStringLiteral("R1"), QStringLiteral("1001"), QStringLiteral("1")});

    // A300 and A301: the walk-in's lines paid at the cashier on the 8th; the
    // gram stain refunded on the 9th.
    chargeWithFee(c, "W1", "T0001", "A300", "97", "1500.00", "D2", "R2", "800.00", "MD", feeAt(7, 14), "OR-9001");
    const qint64 stain = chargeWithFee(c, "W1", "T0001", "A301", "70", "300.00", "D2", "R2", "100.00", "MD", feeAt(8, 9), "OR-9002");
    c.execute(QStringLiteral("INSERT INTO BILLING..tbCashReceipt (ORNumber, ORDate, Amount, CashierID) VALUES ('OR-9001', ?, 2300, 'C1'), "
                             "('OR-9002', ?, 400, 'C1')"),
              {feeAt(8, 15), feeAt(8, 9, 30)});
    c.pinClock(feeAt(9, 16));
    c.call(QStringLiteral("Laboratory..Lab_Cancel_ForRefund"),
           {QString::number(stain), QStringLiteral("1002"), QStringLiteral("CM-77"), QStringLiteral("1003")});

    // C202L: a send-out read by OCAMPO (a section whose readers keep
    // nothing of the fee), and a fee billed without a reader.
    chargeWithFee(c, "H2", "26-0505B", "C202L", "90", "2500.00", "D2", "R1", "500.00", "PF", feeAt(10, 8));
    c.execute(QStringLiteral("INSERT INTO BILLING..tbBillOPDailyOut (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) "
                             "VALUES ('H2', '26-0505B', ?, 'PF', '', 1, 'C202L', 120, '1002')"),
              {feeAt(10, 8)});

    // Station lines revoked before any charge: the laboratory's smear and a
    // radiology request.
    addStationLine(c, "NR11", "3A", "H1", "26001201", "DELA CRUZ", "JUAN", "13", "N", feeAt(4, 7), "");
    c.execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET Amount = 350 WHERE RequestNum = 'NR11'"));
    c.pinClock(feeAt(4, 8));
    c.call(QStringLiteral("Laboratory..lab_updatenurse_Revoke"),
           {QStringLiteral("26001201"), QString(), QStringLiteral("13"), feeAt(4, 8), QStringLiteral("1001"), QStringLiteral("NR11"),
            QStringLiteral("R"), QStringLiteral("DOCTOR CANCELLED THE ORDER")});
    addStationLine(c, "NR12", "3A", "H1", "26001201", "DELA CRUZ", "JUAN", "XR1", "N", feeAt(4, 7), "R", "", feeAt(4, 8));
    c.execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RevenueID = 'XR', Amount = 900 WHERE RequestNum = 'NR12'"));

    // The user-action log.
    const auto log = [&](const char* user, const char* department, const QDateTime& at, const QString& text) {
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks, HostName) "
                                 "VALUES (?, ?, ?, ?, 'LAB-PC1')"),
                  {QLatin1String(user), QLatin1String(department), at, text});
    };
    log("1002", "LB", feeAt(4, 10, 1), QStringLiteral("CANCELLED REQUEST C200L"));
    log("1001", "LB", feeAt(6, 11, 2), QStringLiteral("CREDIT MEMO C201L FOR O'BRIEN, MARY"));
    log("1001", "LB", feeAt(11, 9), QStringLiteral("OPENED REPORT CancellationReport.rpt"));
    log("1002-1003 ", "LB", feeAt(9, 16, 1), QStringLiteral("REFUND A301"));
    log("1001", "XR", feeAt(5, 9), QStringLiteral("RADIOLOGY ACTION"));
    c.pinClock(kReportNow);
}

} // namespace lab::test
