// The money source of the financial reports: every bill line of both bill
// tables in a period, each charge and each reversal with its sign, on its own
// date, and what the cashier took that no bill line carries (a paid item
// taken up as a cash link, the refund of a line never billed). Every financial print-out reads it (or the assessment source), so
// that the daily transactions, the income reports and the monthly income
// agree to the cent for the same period; none sums the bill tables itself.
//
// A reversal line (cancellation, refund, credit memo) names the charged line
// it reverses; it is read with that line's kind, item, exam, section,
// patient group and doctors, so that a charge and its reversals always fall
// into the same group and net exactly, whatever revenue code a reader's fee
// was billed under. It counts on its own date: a day once closed never
// changes when a later day reverses one of its charges.
//
// Called from the templates as the procedure Lab_ReportMoneyLines (start,
// end, patient group, section, order, kind), or from C++ as
// reportMoneyLines().
#pragma once

#include "databases/reportsources.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QStringList>

namespace lab::databases {

struct MoneyQuery {
    ReportPeriod period;   // whole days, see reportPeriodOf()
    // IN, OUT (registrations, the emergency room included), ER, CASH; empty,
    // ALL or anything else: every line.
    QString group;
    QString section;       // a section code; empty: every section
    // DATE: by day, charge slip, line. SECTION: by kind (exams before fees),
    // section, exam, day, line.
    QString order;
    QString kind;          // EXAM, FEE; empty: both
    // False: an exam line's ReaderID and Reader stay empty, which spares a
    // look-up of the laboratory master per line to a caller that never
    // prints them (a fee line still names its reader).
    bool readers = true;
};

// The columns of every row, in this order:
//  BillLineID     the line's own id (ids are per bill table, see BillTable)
//  BillTable      IN for the in-patients' daily bill, OUT for the other table;
//                 CASH for a paid assessment item the laboratory took up
//                 without a bill line (a cash link), REFUND for the refund
//                 of a line never billed (both of patient group CASH)
//  ChargedLineID  for a charge its own id, for a reversal the line it reverses
//                 (a negative line that names none: its own id, read as a
//                 cancellation)
//  Kind           EXAM for an exam line ("LB"), FEE for a reader's fee line
//  Entry          CHARGE, CANCELLED, REFUNDED or CREDITED (a credit memo)
//  TransDate      when the line was written (date and time)
//  LineDate       its day
//  RefNum, IdNum, HospNum, PatientName
//  PatientGroup   IN, ER, OUT or CASH (the one patient-group rule)
//  IncomeGroup    IN, OUT or CASH: the emergency room counts with OUT
//  ItemID         the bill line's item: an exam, a profile, or for a fee the
//                 reader's code
//  ExamID, Exam   the exam the line charges; for a fee the exam it goes with
//                 (a profile is one line under the profile)
//  SectionID, Section, DivisionCode, Division   of that exam
//  RevenueID      as billed
//  Quantity       signed, exact
//  Amount         signed money, exactly as posted
//  Gross          Amount of a charge, else 0
//  Reversed       Amount of a reversal (negative), else 0
//  Missing        1 when the stored amount or quantity was empty (read as 0)
//  DoctorID, Doctor   the requesting doctor ("LAST, FIRST"; one not on file
//                 by the name typed on the charge slip)
//  ReaderID, Reader   the reader of the exam (for a fee: whose fee it is)
//  UserID, SpecialFlag, ORNum
const QStringList& moneyColumns();

db::Recordset reportMoneyLines(db::Connection& c, const MoneyQuery& q);

// What the money source leaves out because the laboratory has not taken it
// up yet: the paid, unrevoked items of the cash assessments made in the
// period that are neither posted nor billed. The patient group, the section
// (its code or its name; "%%" or empty: all) and the kind are those of
// MoneyQuery; an in-patient or out-patient group has none (a paid item is
// a cash patient's). One row: Assessments (how many assessments), Items,
// Amount, Missing (items without a stored amount or quantity). A division
// of the annual reports (reportdivision.h; none or one the table lacks:
// every section) keeps its sections' items alone. Called from the
// templates as the procedure Lab_ReportPaidNotTakenUp (start, end, patient
// group, section, kind, division).
db::Recordset paidNotTakenUp(db::Connection& c, const MoneyQuery& q, const QString& division = QString());

} // namespace lab::databases
