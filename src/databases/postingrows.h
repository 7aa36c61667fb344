#pragma once

// The rows a charge posting writes, with named and typed fields: the
// posting plans them (charging/posting/postingplan.h), the writers of
// postingwrites.h put them in their tables, and the registered procedures of
// the same names read their positional values into these rows and hand them
// to the same writers.

#include "platform/core/money.h"

#include <QDateTime>
#include <QString>

namespace lab::databases {

// A charged quantity, kept to the two places of the quantity columns (a
// posting charges whole numbers; a procedure's caller may send "1.5").
// Handed to a procedure as a QVariant it stays typed (quantityArgument).
class Quantity {
public:
    Quantity() = default;
    static Quantity whole(qint64 n) { return Quantity(n * 100); }
    static Quantity hundredths(qint64 n) { return Quantity(n); }
    qint64 inHundredths() const { return m_hundredths; }
    // "2", "1.50": the text bound into the quantity columns, the same on
    // both engines.
    QString text() const;
    bool operator==(const Quantity&) const = default;

private:
    explicit Quantity(qint64 hundredths) : m_hundredths(hundredths) {}
    qint64 m_hundredths = 100;
};

// How a station claim finds its line among the patient's lines of one
// request number (a cancellation notice is never taken).
enum class StationLineMatch {
    // The posting's claim: the line of the request number while it is
    // still pending, whatever exam it names.
    Pending,
    // A caller that names the exam too (lab_updatenurse): the line of that
    // exam, pending or already taken by this same charge slip (a re-post
    // marks it again).
    ExamPendingOrSameSlip,
};

// The claim of a ward station line by a charge slip: the line becomes
// processed under the charge slip, with the date and the employee.
struct StationClaimRow {
    QString requestNum, idNum, refNum, employee, examCode;
    QDateTime when;  // invalid: now on the server's clock
    StationLineMatch match = StationLineMatch::Pending;
};

// The blood bank's station update: the line taken with its issued quantity;
// the station answers the request number of the charged exam.
struct BloodBankStationRow {
    QString employee, requestNum;
    Quantity requestedQuantity, quantity;
    QString refNum, examCode;
};

// One laboratory master line (tbLabMaster).
struct MasterRow {
    QString hospNum, idNum, itemId;
    Money amount;
    QString userId, patientType, roomId, doctorId, stat, refNum;
    Quantity quantity;
    QDateTime requestDate;  // invalid: now on the server's clock
    QString remarks;
    int transplant = 0, dialysis = 0;
    QString specimenId, nurseRequestNum, profileId, readerId;
    Money readerFee;
    QString doctorName, extra22, extra23, opService, orNum, generalRemarks;
    // The bill lines the line was charged on (a profile's members all on the
    // profile's one line), as the posting wrote them; 0: not known (a line
    // written without its bill lines, or before they were linked).
    qint64 examBillLineId = 0, feeBillLineId = 0;
};

// One specimen barcode of a master line (tbLabBarcode).
struct BarcodeRow {
    QString refNum, idNum, hospNum, barcode, itemId, specimenId, sectionId;
};

// A tube's label, brought up to the lines saved under it after the last line.
struct LabelRow {
    QString barcode, refNum, specimenId, sectionId;
};

// One bill line: the in-patient bill for an admission, the out-patient one
// for a registration. procedure names the window's bill procedure; the
// plain ones write through writeBillLines.
struct BillRow {
    QString procedure;
    QString hospNum, idNum;
    QDateTime transDate;  // invalid: now on the server's clock
    QString revenueId, itemId;
    Quantity quantity;
    QString refNum;
    Money amount;
    QString userId, roomId, patientType, doctorId, specialFlag, studyAccount;
};

// One nurse-logbook row.
struct LogbookRow {
    QString hospNum, idNum, itemId;
    Money amount;
    Quantity quantity;
    QDateTime requestDate;  // invalid: now on the server's clock
    QString revenueId, userId, refNum, description, patientType, stat, specimenId;
    int transplant = 0, dialysis = 0;
};

// One request-form row of a user (tbLabRequestForm): what the request form
// and the charge slip print.
struct RequestFormRow {
    QString departmentId = QStringLiteral("LB");
    QString itemId, specimenId, employeeCode, sectionId, requestingNurse;
    QString requestType;  // stored in capitals
    QString accountName, requestNum, remarks, extra11, userId2, refNum;
};

} // namespace lab::databases

// A quantity handed on to a procedure as it is (ProcArgs reads it back
// without going through text).
Q_DECLARE_METATYPE(lab::databases::Quantity)
