#pragma once

// Corrections of a charged slip without their window: the census, the status
// texts of request lines, and the save of specimen and doctor corrections.

#include "platform/db/connection.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace lab::lookup {

// --- in-patient census ---
enum class CensusKind { ByStation, ByName };
// The census date as the procedures and templates take it: MM/dd/yyyy.
QString censusDateText(const QDateTime& serverNow);
// "CensusByStation_VOS.RPT" or "GrandCensus_VOS.RPT".
QString censusTemplate(CensusKind kind);
// Prepares the census of that date in one transaction.
void prepareCensus(db::Connection& c, CensusKind kind, const QString& dateText);

// --- request information corrections ---
// The status text of a request line by its letter; any other letter keeps
// the text the line came with.
QString requestStatusText(const QString& letter, const QString& returned);

struct SpecimenChange {
    QString requestNum;
    QString specimenCode;
    QString examCode;
};

// Saves the corrections of one charge slip in one transaction: each specimen
// change, then the requesting doctor when it was changed (code and name
// stored trimmed), each followed by its user-action log line. Either all of
// it is stored or none.
void saveRequestCorrections(db::Connection& c, const QString& employeeCode, const QString& chargeSlip,
                            const QList<SpecimenChange>& changes, bool doctorChanged, const QString& doctorCode,
                            const QString& doctorName);

} // namespace lab::lookup

namespace lab::lookup {

// The plain-text block that the in-patient inquiry prints (CR LF line ends):
// fields by index 0..12 as the window shows them, and its name label.
QString patientInfoPrintText(const QStringList& fields, const QString& nameLabel);

} // namespace lab::lookup
