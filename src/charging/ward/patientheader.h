#pragma once

// The patient header of the ward and blood-bank request windows: an
// admission through the patient look-up, or an out-patient registration
// with its patient, and the requesting doctor's name through the code
// search. What is not found stays empty.

#include <QDateTime>
#include <QString>

namespace lab {
namespace suite { class IPatientSearch; }

namespace ward {

struct PatientHeader {
    bool inPatient = false;  // the number ends in two digits: an admission
    QString idNum, hospNum, name, sex, age, civilStatus, room, account;
    QString roomClassId;     // an admission's rate class, "A".."F"
    QDateTime birthDate;
    QDateTime admDate;       // invalid where none is on file
    QString doctorName;      // "LAST, FIRST"
};

PatientHeader loadPatientHeader(suite::IPatientSearch* lookup, const QString& idNum, const QString& doctorId);

} // namespace ward
} // namespace lab
