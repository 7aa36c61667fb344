// Tables of the request path: the nursing stations' request lines and the
// nurse logbook (STATION), the laboratory master lines, specimen barcodes and
// charge-slip counters (LABORATORY), the bill lines, cash assessments,
// assessment counter and account closures (BILLING), and the doctors' charge
// revenue codes (BUILD_FILE).
//
// Every posting copies the patient fields it needs onto its own rows, so the
// money path never has to join the patient tables. No table carries a
// uniqueness that a posting breaks: two profile members may share a barcode,
// and one exam may be posted as a line and as a profile member.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

namespace {
Column datetimeCol(const char* n) { return datetime(QLatin1String(n)); }
Column textCol(const char* n, const char* def = nullptr) { return text(QLatin1String(n), def ? QLatin1String(def) : QString()); }
Column intCol(const char* n, const char* def = nullptr) { return integer(QLatin1String(n), def ? QLatin1String(def) : QString()); }
Column moneyCol(const char* n) { return money(QLatin1String(n)); }
Column qtyCol(const char* n) { return decimal(QLatin1String(n), 12, 2, QStringLiteral("1")); }
Index ix(std::initializer_list<const char*> cols)
{
    Index i;
    for (const char* c : cols)
        i.columns << QLatin1String(c);
    return i;
}
} // namespace

void addRequestTables(QList<Table>& t)
{
    // One line per exam a nursing station (ward, emergency room, out-patient
    // clinic) asks of the laboratory or the blood bank. RecordStatus is empty
    // (NULL) while the line waits; "X" (or "W") once processed, "R" once
    // revoked or cancelled. An ItemID of "00" marks a station's request to
    // cancel a charge (a cancellation notice), which the laboratory
    // acknowledges. ReferenceNum is the charge slip that took the line;
    // Printed "P" marks a request form already printed; the three release
    // columns tell the station that results may be read.
    t << Table{QStringLiteral("STATION"), QStringLiteral("tbNurseCommunicationFile"),
               {identity("LineID"), textCol("RequestNum"), textCol("IdNum"), textCol("HospNum"),
                textCol("LastName"), textCol("FirstName"), textCol("MiddleName"),
                textCol("PatientType"), textCol("RoomID"), textCol("RoomDescription"), textCol("StationID"),
                textCol("RevenueID", "'LB'"), textCol("DoctorID"), textCol("RequestingNurse"), datetimeCol("RequestDate"),
                textCol("ItemID"), textCol("Description"), textCol("SectionID"), textCol("ExamSClass"),
                textCol("Stat", "'N'"), textCol("SpecimenID"), textCol("Specimen"), qtyCol("Quantity"), moneyCol("Amount"),
                textCol("Remarks"), flag(QStringLiteral("AmPickup")), intCol("Dialysis", "0"), intCol("Transplant", "0"),
                textCol("RecordStatus"), datetimeCol("ProcessedDate"), textCol("ProcessedBy"), textCol("ReferenceNum"),
                textCol("RevokeRemarks"), textCol("Printed"),
                flag(QStringLiteral("forLabRelease")), datetimeCol("LabReleaseDate"), textCol("LabReleaseUser")},
               {},
               // A claim names the line by RequestNum and the patient: with
               // RequestNum alone in its index, SQLite would rather search the
               // patient's (IdNum) lines, every one of a long admission.
               {ix({"RequestNum", "IdNum"}), ix({"IdNum", "RecordStatus"}), ix({"RecordStatus", "RevenueID"}),
                ix({"ReferenceNum"}), ix({"StationID", "RecordStatus"})}};

    // Exams the laboratory charged to a patient without a station request
    // behind them, so that the nursing station sees them in its logbook.
    // Status "R" once the charge was cancelled.
    t << Table{QStringLiteral("STATION"), QStringLiteral("tbNurseLogbook"),
               {identity("LogbookID"), textCol("HospNum"), textCol("IdNum"), textCol("ItemID"), moneyCol("Amount"),
                qtyCol("Quantity"), datetimeCol("RequestDate"), textCol("RevenueID"), textCol("UserID"), textCol("RefNum"),
                textCol("Description"), textCol("PatientType"), textCol("Stat"), textCol("SpecimenID"),
                intCol("Transplant", "0"), intCol("Dialysis", "0"), datetimeCol("TransDate"),
                datetimeCol("RequestPrintDate"), textCol("RequestPrintedBy"), textCol("Status")},
               {},
               {ix({"RefNum"}), ix({"IdNum"})}};

    // The laboratory master: one line per charged exam (a profile gives one
    // per member, ProfileID naming the profile), keyed by the charge slip
    // RefNum. RequestNum is the line's own number, the key of result entry
    // and cancellation; NurseRequestNum the station line it came from.
    // RequestStatus: "X" charged and waiting for a result, "W" with result,
    // "V" verified, "R" cancelled, "1" paid, "P" reader's fee, empty unpaid.
    // ExamBillLineID and FeeBillLineID name the bill lines the posting
    // charged the line on (a profile's members all name the profile's one
    // line and its one fee line), so that a reversal takes back the very
    // line it was charged under; empty on lines posted before they were
    // stored (see databases/billreversal.h).
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabMaster"),
               {identity("RequestNum"), textCol("HospNum"), textCol("IdNum"), textCol("ItemID"), moneyCol("Amount"),
                textCol("UserID"), textCol("PatientType"), textCol("RoomID"), textCol("DoctorID"), textCol("Stat"),
                textCol("RefNum"), qtyCol("Quantity"), datetimeCol("RequestDate"), textCol("Remarks"),
                intCol("Transplant", "0"), intCol("Dialysis", "0"), textCol("SpecimenID"), textCol("NurseRequestNum"),
                textCol("ProfileID"), textCol("ReaderID"), moneyCol("ReaderFee"), textCol("DoctorName"),
                textCol("Extra22"), textCol("Extra23"), textCol("OPService"), textCol("ORNum"), textCol("GeneralRemarks"),
                textCol("RequestStatus", "'X'"), datetimeCol("TransDate"), textCol("PrintStatus"),
                bigint(QStringLiteral("ExamBillLineID")), bigint(QStringLiteral("FeeBillLineID"))},
               {},
               {ix({"RefNum", "ItemID"}), ix({"IdNum", "RefNum"}), ix({"NurseRequestNum"}), ix({"TransDate"}), ix({"HospNum", "RequestDate"})}};

    // One row per specimen barcode a posted line was given; the label of a
    // tube (one barcode) counts the lines it carries.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabBarcode"),
               {identity("BarcodeLineID"), textCol("RefNum"), textCol("IdNum"), textCol("HospNum"), textCol("Barcode"),
                textCol("ItemID"), textCol("SpecimenID"), textCol("SectionID"), datetimeCol("TransDate")},
               {},
               {ix({"RefNum"}), ix({"Barcode"})}};
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabBarcodeLabel"),
               {identity("LabelID"), textCol("Barcode"), textCol("RefNum"), textCol("SpecimenID"), textCol("SectionID"),
                intCol("LineCount", "0"), flag(QStringLiteral("Printed")), datetimeCol("LastUpdate")},
               {},
               {ix({"Barcode", "RefNum"}), ix({"RefNum"})}};

    // Module-wide charge-slip counters: ChargeSlip is the last plain counter
    // and "LB1" invoice number, ChargeSlipIn the last "LB2" invoice number.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabSlip"),
               {bigint(QStringLiteral("ChargeSlip"), QStringLiteral("0")), bigint(QStringLiteral("ChargeSlipIn"), QStringLiteral("0"))},
               {}, {}};

    // The per-user charge-slip series: the last number issued to each employee.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbChargeslip"),
               {textCol("EmployeeID"), bigint(QStringLiteral("ChargeSlip"), QStringLiteral("0"))},
               {QStringLiteral("EmployeeID")}, {}};

    // The charge-slip lines a user prints, kept until the same user prints again.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabChargeSlip"),
               {identity("LineID"), textCol("UserID"), textCol("ItemID"), textCol("Description"), qtyCol("Quantity"),
                moneyCol("Amount"), textCol("Remarks")},
               {},
               {ix({"UserID"})}};

    // The patient's bill lines: in-patients (an admission number ends in two
    // digits) in tbBillDailyBill, everyone else in tbBillOPDailyOut. A
    // reversal is a line of its own with a negative quantity and amount and
    // the id of the line it reverses in ReversesLineID (empty on a charged
    // line; see databases/billreversal.h). The financial reports read the
    // lines of a period by TransDate.
    for (const char* name : {"tbBillDailyBill", "tbBillOPDailyOut"}) {
        t << Table{QStringLiteral("BILLING"), QLatin1String(name),
                   {identity("BillLineID"), textCol("HospNum"), textCol("IdNum"), datetimeCol("TransDate"), textCol("RevenueID"),
                    textCol("ItemID"), qtyCol("Quantity"), textCol("RefNum"), moneyCol("Amount"), textCol("UserID"),
                    textCol("RoomID"), textCol("PatientType"), textCol("DoctorID"), textCol("SpecialFlag"),
                    textCol("StudyAccount"), datetimeCol("PostedDate"), bigint(QStringLiteral("ReversesLineID"))},
                   {},
                   {ix({"IdNum", "RefNum", "ItemID"}), ix({"RefNum"}), ix({"ReversesLineID"}), ix({"TransDate"})}};
    }

    // The billing department's counters; AssessmentNum is the last
    // assessment number issued, CMAdvisenum the next credit-memo advice
    // number to issue (no value counts as 0).
    t << Table{QStringLiteral("BILLING"), QStringLiteral("tbAssessmentNum"),
               {bigint(QStringLiteral("AssessmentNum"), QStringLiteral("0")), bigint(QStringLiteral("CMAdvisenum"))},
               {}, {}};

    // Cash assessments: the priced items a patient takes to the cashier,
    // one row per item under the assessment's number RefNum. ORNumber is the
    // cashier's receipt once the item is paid; Status "R" marks an item
    // revoked; PackageID the package deal the item was assessed under.
    t << Table{QStringLiteral("BILLING"), QStringLiteral("tbCashAssessment"),
               {identity("AssessmentID"), textCol("PatientName"), textCol("ItemID"), moneyCol("Amount"), textCol("UserID"),
                datetimeCol("TransDate"), intCol("LineNo", "0"), qtyCol("Quantity"), textCol("DoctorID"),
                textCol("Extra9"), textCol("Extra10"), textCol("SpecimenID"), textCol("Stat"), intCol("Transplant", "0"),
                intCol("Dialysis", "0"), textCol("HospNum"), textCol("RefNum"), textCol("IdNum"), textCol("RevenueID"),
                textCol("DoctorName"), textCol("Extra20"), moneyCol("Fee"), intCol("Service", "0"), textCol("Barcode"),
                textCol("Remarks"), textCol("ORNumber"), textCol("Printed"), flag(QStringLiteral("Posted")),
                textCol("Status"), textCol("PackageID")},
               {},
               {ix({"RefNum"}), ix({"IdNum"}), ix({"ORNumber"}), ix({"TransDate"}), ix({"PatientName"})}};

    // Accounts the billing department has closed, for one department or
    // (DepartmentID empty) for every department: no more charges.
    t << Table{QStringLiteral("BILLING"), QStringLiteral("tbBillAccountClosed"),
               {textCol("IdNum"), textCol("DepartmentID"), datetimeCol("ClosedDate"), textCol("ClosedBy")},
               {},
               {ix({"IdNum"})}};

    // Doctors; ChargeRevenueID is the revenue code their reader's fees are
    // billed under ("MD" when empty).
    t << Table{QStringLiteral("BUILD_FILE"), QStringLiteral("tbCoDoctor"),
               {textCol("DoctorID"), textCol("LastName"), textCol("FirstName"), textCol("MiddleName"),
                textCol("Specialization"), flag(QStringLiteral("Pathologist")), textCol("ChargeRevenueID")},
               {QStringLiteral("DoctorID")},
               {ix({"LastName"})}};
}

} // namespace lab::databases
