#pragma once

// Loading a patient's pending station requests into the ward request window,
// widget-free: the station's lines of one patient, each priced by the
// laboratory's rules (priceStationLine) with the facts read from the exam
// record, the set-up and the site, the default reader and fee of its exam.
// Runs on the module's connection; database failures throw DbError.

#include "charging/ward/requestline.h"
#include "charging/ward/stationpricing.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace lab::ward {

struct WardLoadInput {
    QString idNum;               // admission or out-patient number
    QString patientType;         // the window's patient type (STAT requests of routine exams)
    QString station;             // the requesting station (RequestDepartmentID)
    QString revenue = QStringLiteral("LB");
    StationRules rules = StationRules::Ward;  // the blood bank prices by its own
    // The reader and fee of a line whose exam is in the catalogue, from its
    // exam and the exam's default (ProfID1 with ProfFeeA when it has a
    // reader's fee): the window's rule (posting::wardReaderAndFee,
    // posting::bloodBankReaderAndFee). None: the default as it stands.
    std::function<posting::WardReader(const clsLoadExam& exam, const posting::WardReader& examDefault)> readerAndFee = {};
};

struct WardLoad {
    QString room;                // the first line's RoomID ("ER" for the emergency room)
    QString roomClass;           // its RoomDescription
    QList<RequestLine> lines;
    bool printEnabled = false;   // some line has a price: Charge & Print
    bool printOnlyVisible = false;
    QString lastStat;            // the Stat of the last line loaded
};

WardLoad LoadRequests(const WardLoadInput& in);

// "LAST, FIRST MIDDLE" from the parts on file; a missing part is left out.
QString joinPatientName(const QString& last, const QString& first, const QString& middle);

} // namespace lab::ward
