#pragma once

// Admission information (clsGetPatientInfo) and request-line information
// (clsGetPXRequestInfo, clsGetRequestInfo). A load that finds nothing, or
// fails, answers false and leaves every member empty, so that no window
// shows or posts with an earlier patient's values; a failure reaches the
// caller as a DbError.

#include <QDateTime>
#include <QString>

namespace lab {

class clsGetPatientInfo {
public:
    // Loads the admission or registration with that number (blanks around
    // it do not count).
    bool GetPatientInfo(const QString& idNum);

    const QString& HospitalNumber() const { return f.HospitalNumber; }
    const QString& Sex() const { return f.Sex; }
    QString BillingDate() const { return QString(); }  // never filled
    const QString& Age() const { return f.Age; }
    const QString& HouseStreet() const { return f.HouseStreet; }
    const QString& Barangay() const { return f.Barangay; }
    const QString& ZipCode() const { return f.ZipCode; }
    const QString& Province() const { return f.Province; }
    const QString& CivilStatus() const { return f.CivilStatus; }
    const QString& PatientName() const { return f.PatientName; }
    const QString& RoomID() const { return f.RoomID; }
    const QString& RoomClass() const { return f.RoomClass; }
    const QString& Physician() const { return f.Physician; }
    const QString& StationID() const { return f.StationID; }
    const QString& Company() const { return f.Company; }
    const QString& PhysicianID() const { return f.PhysicianID; }
    const QString& PackageID() const { return f.PackageID; }
    const QString& Package() const { return f.Package; }
    // The two dates in their general text form (lookup::generalDateText);
    // the values themselves are BirthDateValue() and AdmDateValue(), invalid
    // when not loaded or not on file.
    QString BirthDate() const;
    QString AdmDate() const;
    const QDateTime& BirthDateValue() const { return f.BirthDate; }
    const QDateTime& AdmDateValue() const { return f.AdmDate; }

private:
    struct Fields {
        QString HospitalNumber, Sex, Age, HouseStreet, Barangay, ZipCode, Province, CivilStatus, PatientName, RoomID, RoomClass,
            Physician, StationID, Company, PhysicianID, PackageID, Package;
        QDateTime BirthDate, AdmDate;
    };
    Fields f;
};

class clsGetPXRequestInfo {
public:
    // Loads the request line with that number (blanks around it do not count).
    bool GetPatientRequestInfo(const QString& requestNum);

    bool Verified() const { return f.Verified; }
    const QString& HospNum() const { return f.HospNum; }
    const QString& IdNum() const { return f.IdNum; }
    const QString& Sex() const { return f.Sex; }
    const QString& Age() const { return f.Age; }
    const QString& CivilStatus() const { return f.CivilStatus; }
    const QString& PatientName() const { return f.PatientName; }
    const QString& RoomID() const { return f.RoomID; }
    const QString& RoomClass() const { return f.RoomClass; }
    const QString& StationID() const { return f.StationID; }
    // The line's request date, or the server's date and time at the load
    // when the line has none; invalid before a load.
    const QDateTime& RequestDate() const { return f.RequestDate; }
    const QString& Physician() const { return f.Physician; }
    const QString& Stat() const { return f.Stat; }
    const QString& CSNum() const { return f.CSNum; }
    const QString& Transplant() const { return f.Transplant; }
    const QString& Dialysis() const { return f.Dialysis; }
    const QString& ORNum() const { return f.ORNum; }
    const QString& ExamName() const { return f.ExamName; }
    const QString& LabSection() const { return f.LabSection; }
    const QString& Specimen() const { return f.Specimen; }
    const QString& BirthDate() const { return f.BirthDate; }

private:
    struct Fields {
        bool Verified = false;
        QString HospNum, IdNum, Sex, Age, CivilStatus, PatientName, RoomID, RoomClass, StationID;
        QDateTime RequestDate;
        QString Physician, Stat, CSNum, Transplant, Dialysis, ORNum, ExamName, LabSection, Specimen, BirthDate;
    };
    Fields f;
};

// The wider reader of the same procedure; it hands out four values.
class clsGetRequestInfo {
public:
    QString RequestNum;
    bool Get_RequestInformation();

    const QDateTime& RequestDate() const { return m_requestDate; }
    const QString& Age() const { return m_age; }
    const QString& CivilStatus() const { return m_civilStatus; }
    const QString& HospNum() const { return m_hospNum; }

private:
    QDateTime m_requestDate;
    QString m_age, m_civilStatus, m_hospNum;
};

namespace lookup {
// The module's shared instances, created at their first use.
clsGetPatientInfo& sharedPatientInfo();
clsGetPXRequestInfo& sharedPXRequestInfo();
// The result-entry windows release theirs when they close.
void releasePXRequestInfo();
} // namespace lookup

} // namespace lab
