#pragma once

// The patient searches: a registered out-patient (clsOutpatientSearch), a
// walk-in patient (clsCashPatientSearch) and a regular patient
// (clsRegularPatientSearch). Each takes what the user typed; a text that
// singles out one record is accepted at once, otherwise the search opens its
// picker (pickers.h) and looks the picked record up again. An accepted
// record fills the members; a search that ends without one answers false and
// leaves every member empty, so that no caller reads an earlier patient.

#include "lookup/pickers.h"

#include <QString>
#include <QVariantList>

namespace lab::db {
class Connection;
class Row;
}

namespace lab {

class clsOutpatientSearch {
public:
    // Looks the text up as a registration number among all registrations
    // (current ones only while CashLinkMode is set); a single match must pass
    // the posting check (skipped while CashLinkMode is set); otherwise the
    // registered out-patient picker opens. A database failure is shown as a
    // warning and answers false.
    bool ValidatePatient(const QString& searchText);

    const QString& Idnumber() const { return f.Idnumber; }
    const QString& HospitalNumber() const { return f.HospitalNumber; }
    const QString& LastName() const { return f.LastName; }
    const QString& FirstName() const { return f.FirstName; }
    const QString& MiddleName() const { return f.MiddleName; }
    const QString& AccountNum() const { return f.AccountNum; }
    const QString& Company() const { return f.Company; }
    const QString& AdmDate() const { return f.AdmDate; }    // "MM/dd/yyyy"
    const QString& AdmTime() const { return f.AdmTime; }    // "hh:mmAM"
    const QString& DcrDate() const { return f.DcrDate; }
    const QString& DcrTime() const { return f.DcrTime; }
    const QString& BillingDate() const { return f.BillingDate; }
    const QString& Sex() const { return f.Sex; }
    const QString& BirthDate() const { return f.BirthDate; }
    const QString& Age() const { return f.Age; }
    const QString& HouseStreet() const { return f.HouseStreet; }
    const QString& Barangay() const { return f.Barangay; }
    const QString& Town() const { return f.Town; }
    const QString& Province() const { return f.Province; }
    const QString& CivilStatus() const { return f.CivilStatus; }  // the code; empty reads "1"
    const QString& PatientType() const { return f.PatientType; }
    const QString& CompanyClassID() const { return f.CompanyClassID; }  // never filled

private:
    struct Fields {
        QString Idnumber, HospitalNumber, LastName, FirstName, MiddleName, AccountNum, Company, AdmDate, AdmTime, DcrDate,
            DcrTime, BillingDate, Sex, BirthDate, Age, HouseStreet, Barangay, Town, Province, CivilStatus, PatientType,
            CompanyClassID;
    };
    static Fields fromRow(const db::Row& r);
    Fields f;
};

// The members of the walk-in and regular patient searches.
class PatientSearchFields {
public:
    const QString& HospitalNumber() const { return f.HospitalNumber; }
    const QString& LastName() const { return f.LastName; }
    const QString& FirstName() const { return f.FirstName; }
    const QString& MiddleName() const { return f.MiddleName; }
    const QString& Sex() const { return f.Sex; }
    const QString& BirthDate() const { return f.BirthDate; }
    const QString& Age() const { return f.Age; }
    const QString& HouseStreet() const { return f.HouseStreet; }
    const QString& Barangay() const { return f.Barangay; }
    const QString& Town() const { return f.Town; }
    const QString& Province() const { return f.Province; }
    const QString& CivilStatus() const { return f.CivilStatus; }  // the text ("Single")
    const QString& Idnumber() const { return f.Idnumber; }

protected:
    struct Fields {
        QString HospitalNumber, LastName, FirstName, MiddleName, Sex, BirthDate, Age, HouseStreet, Barangay, Town, Province,
            CivilStatus, Idnumber;
    };
    static Fields fromRow(const db::Row& r);
    // Runs the look-up, the picker and the re-query; fills or clears f.
    // Database failures reach the caller (the members are then empty).
    bool search(const QString& routine, const QString& type, const QString& searchText, bool viewList,
                const lookup::PatientListRequest& picker, bool regular);
    Fields f;
};

class clsCashPatientSearch : public PatientSearchFields {
public:
    static const QString kTemplate;  // "Lab_SearchCashPatients '#1','#2','#3'"
    // Idnumber is the hospital number itself.
    bool ValidatePatient(const QString& searchText, bool viewList);
};

class clsRegularPatientSearch : public PatientSearchFields {
public:
    static const QString kTemplate;  // "Laboratory..spGlobal_RegularPatients '#1','#2','#3'"
    // Idnumber is "T" + hospital number + "C".
    bool ValidatePatient(const QString& searchType, const QString& searchText, bool viewList);
    QString AdmNumber() const { return QString(); }  // never filled
};

namespace lookup {

// A procedure call built from a picker's statement template: the routine
// name, then each quoted argument with "#1" (current switch), "#2" (search
// type) and "#3" (search text) replaced, in that order.
struct ListCall {
    QString routine;
    QVariantList args;
};
ListCall spPatientList(const QString& patientQuery, const QString& current, const QString& type, const QString& criteria);

// The shared out-patient search of the module (created at first use; the
// out-patient request entry releases it with releaseOutpatientSearch()).
clsOutpatientSearch& sharedOutpatientSearch();
void releaseOutpatientSearch();

} // namespace lookup

} // namespace lab
