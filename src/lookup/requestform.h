#pragma once

// The laboratory request form without its window: the printable lines of a
// charge slip, the per-user request-form rows, the template's values, the
// printed mark, and the search that finds the form of a charge slip or a
// receipt.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace lab::lookup {

// One printable line of a charge slip (Lab_Get_RequestFormInfo, mode "1"),
// read by position.
struct RequestFormLine {
    QString sectionCode;   // column 1
    QString examCode;      // column 2
    QString examName;      // column 3
    QString requestType;   // column 4
    QString specimenCode;  // column 5
    QString specimenName;  // column 6
    QString nurse;         // column 9
    QString accountName;   // column 10
    QString requestNum;    // column 11
    QString printFlag;     // column 12
};
QList<RequestFormLine> requestFormLines(const db::Recordset& modeOneRows);

// The charge slips of a registration (mode "0") and the printable lines of
// one charge slip (mode "1").
db::Recordset loadChargeSlips(db::Connection& c, const QString& idNumber);
db::Recordset loadPrintableLines(db::Connection& c, const QString& idNumber, const QString& chargeSlip);

// A copy was printed when the first line carries "Y" or "D".
bool alreadyPrinted(const QList<RequestFormLine>& lines);
// The request type of the first line, blanks removed, in capitals.
QString firstRequestType(const QList<RequestFormLine>& lines);

// The header of the form, as the opener fills it.
struct RequestFormHeader {
    QString hospNum, admNum, patientName, age, sex, roomNum, roomClass, orNum, physician, civilStatus;
    QString house, barangay, town, zipCode;
    QString idNumber;      // the registration whose charge slips are listed
    QString chargeSlip;    // the charge slip shown at activation
    QDate birthDate;       // null when unknown
    QDate admDate;         // null when unknown
};

// Replaces the user's request-form rows by one row per line of the charge
// slip, in one transaction (the clean-up included, so that a failure keeps
// the user's earlier rows). Refuses an empty list (DbError).
void saveRequestFormRows(db::Connection& c, const QString& employeeCode, const QString& chargeSlip,
                         const QList<RequestFormLine>& lines);

// The 22 values of LabRequestForm.rpt, in order.
struct RequestFormPrint {
    RequestFormHeader header;
    QString hospitalAddress;
    QString blank;
    QString requestType;
    QString transplant;
    QString dialysis;
    QString patientCategory;
    QString admDiagnosis;
    QString employeeCode;
    QString sectionCode;
    QString chargeSlip;
};
QVariantList requestFormParameters(const RequestFormPrint& p);

// The admitting diagnosis of a registration (Lab_reprint_forPHIC), or "".
QString admittingDiagnosis(db::Connection& c, const QString& idNumber);

// Marks every line of a charge slip as having a printed request form.
void markChargeSlipPrinted(db::Connection& c, const QString& chargeSlip);

// The user-action log text of a print: the button's caption as shown, a
// blank, the charge slip, "-" and the request number of the last line.
QString requestFormLogText(const QString& printCaption, const QString& chargeSlip, const QString& lastRequestNum);

// The patient information of a charge slip (or of the slip a receipt paid),
// both numbers trimmed; nothing when no form is found.
std::optional<RequestFormHeader> findRequestForm(db::Connection& c, const QString& chargeSlip, const QString& orNumber);

} // namespace lab::lookup
