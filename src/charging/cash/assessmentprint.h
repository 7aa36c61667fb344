#pragma once

// What the assessment's print-outs are given besides the charge slip's four
// values (posting::chargeSlipValues): the work-table charge slip's lines and
// 21 values, and the request form's 22 values. Widget-free so that the figures are tested; the window
// opens the templates.

#include "charging/cash/assessmententry.h"
#include "charging/posting/workslip.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

namespace lab::cash {

// The work rows of the older charge slip: every line, and after it the
// reader's fee line ("<reader>J", the name the line holds, 1, the fee,
// "Professional Fee") of every line with a reader.
QList<posting::WorkSlipLine> workSlipLines(const QList<AssessmentLine>& lines);

// The values the print-outs read from the window.
struct PrintHeader {
    QString patientName;  // the name box at the save
    QString typedName;    // the name box now
    QString hospNum;
    QString idNum;
    QString sex;
    QString age;
    QString civilStatus;
    QString room;         // confined patients' room
    bool confined = false;
    bool service = false;
    QString doctorName;
    QString transplantText;
    QString dialysisText;
    QDate birthDate;
    QDate admissionDate;
    QString employeeCode;
    QString medTechName;
    QString hospitalTitle;
    QString hospitalAddress;
    QString hospitalTin;
};

// LabChargeSlip.RPT: the 21 values, printed at the server's time.
QVariantList workSlipValues(const PrintHeader& h, const QString& number, const QDateTime& printedAt);
// LabRequestForm.RPT: the 22 values ("CASH BASIS").
QVariantList requestFormValues(const PrintHeader& h, const QString& surchargeCode, const QString& sectionId, const QString& number,
                               const QString& admittingDiagnosis);

} // namespace lab::cash
