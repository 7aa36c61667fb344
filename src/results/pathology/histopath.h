#pragma once

// The histopathology requests without widgets: the records of a stored
// cytology, surgical pathology and renal biopsy request, the search behind
// the request picker, the control-number draw and the three saves.

#include "platform/db/recordset.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

namespace lab::db { class Connection; }

namespace lab {

// The form type codes, as the window's form type list indexes them.
namespace pathology {
inline const QString kCytology = QStringLiteral("0");
inline const QString kSurgical = QStringLiteral("1");
inline const QString kRenal = QStringLiteral("2");
}

// A stored cytology or surgical pathology request, read by its control
// number. Database failures reach the caller as DbError.
class clsHistopathRequest {
public:
    // True when the request was found: its members are then replaced (and
    // the other kind's members kept); false leaves every member as it was.
    bool GetRequest_Cytology(const QString& controlNumber);
    bool GetRequest_Surgical(const QString& controlNumber);

    const QString& Idnumber() const { return m_idNumber; }
    const QString& Specimen() const { return m_specimen; }
    const QString& ClincalHistory() const { return m_clinicalHistory; }
    const QString& XrayFindings() const { return m_xrayFindings; }
    const QString& ClinicalImpression() const { return m_clinicalImpression; }
    const QString& Remarks() const { return m_remarks; }
    const QString& RequestDate() const { return m_requestDate; }
    const QString& SourceOfTissue() const { return m_sourceOfTissue; }
    const QString& TypeOfOperation() const { return m_typeOfOperation; }
    const QString& FindingsOfOperation() const { return m_findingsOfOperation; }
    const QString& PreviousOperation() const { return m_previousOperation; }
    const QString& PreviousRadiation() const { return m_previousRadiation; }
    const QString& MenstrualHistory() const { return m_menstrualHistory; }
    const QString& PertinentClinicalData() const { return m_pertinentClinicalData; }
    const QString& ClinicalDiagnosis() const { return m_clinicalDiagnosis; }
    const QString& Questions() const { return m_questions; }
    // Invalid when the request has no such date.
    const QDateTime& OperationDate() const { return m_operationDate; }
    bool PreCytology() const { return m_preCytology; }
    const QDateTime& PreCytologyDate() const { return m_preCytologyDate; }

private:
    QString m_idNumber, m_specimen, m_clinicalHistory, m_xrayFindings, m_clinicalImpression, m_remarks, m_requestDate;
    QString m_sourceOfTissue, m_typeOfOperation, m_findingsOfOperation, m_previousOperation, m_previousRadiation,
        m_menstrualHistory, m_pertinentClinicalData, m_clinicalDiagnosis, m_questions;
    QDateTime m_operationDate;
    bool m_preCytology = false;
    QDateTime m_preCytologyDate;
};

// A request for renal biopsy consultation: thirty-three texts, saved and
// loaded whole. The dates travel as text ("MM/dd/yyyy", with the time
// when there is one).
class clsRenalBiopsyRequest {
public:
    enum Field {
        IdNum, HospNum, DonorAge, DonorRelationship, CYALevel, ReasonForBiopsy, RenalQuestions, DateOfOperation,
        DateOfTransplant, RenalNum, RoomID, RenalOperationFindings, RenalOperationType, RenalPreOperation, RenalTissue,
        ClinicalHistory, ClinicalImpression, Hypertensive, HypertensiveDuration, Diabetic, DiabeticDuration,
        OtherPastIllnesses, UrinalysisResult, SerumCrea, UrineProtein, AsoTiter, ANA, HepBsAg, HCV, OtherLabs,
        PresentMedications, PreviousBiopsies, DonorName, FieldCount
    };
    // The field names, in field order (the load column of RoomID is Room).
    static const std::array<const char*, FieldCount>& fieldNames();

    const QString& get(Field f) const { return m_fields[f]; }
    void let(Field f, const QString& value) { m_fields[f] = value; }

    // Stores the record under RenalNum on the module's connection, in the
    // caller's transaction. False after a failure, whose description is then
    // lastError() (the caller shows it); no field changes either way.
    bool Save_Renal();
    // Loads the request with that control number (blanks around it do not
    // count). False, with every field unchanged, when there is none; a
    // database failure reaches the caller as DbError.
    bool Get_Renal(const QString& controlNumber);

    const QString& lastError() const { return m_lastError; }

private:
    std::array<QString, FieldCount> m_fields;
    QString m_lastError;
};

// The search of a patient's requests of one form type.
class clsSearchRequests {
public:
    QString FormType;
    // Fills `result` with the requests of the patient (ControlNum, a shown
    // description, IdNum, FormType): true when there is at least one. A
    // failure is shown ("Error: " and its description), empties the result
    // and answers false.
    bool Get_Requests(db::Recordset& result, const QString& idNumber);
};

namespace pathology {

// The module's one search object, created at its first use.
clsSearchRequests& sharedSearchRequests();

// Draws the next control number of a form type, in its own short
// transaction so that the number is never handed out twice, even when the
// save that follows fails. Throws DbError when no number comes back.
QString drawControlNumber(db::Connection& c, const QString& formType);

// The cytology request as the window holds it.
struct CytologyForm {
    QString idNum, hospNum, controlNum, room;
    QString specimen, history, xrFindings, impression, remarks;
    bool preCytology = false;
    QDateTime preCytologyDate;
};
// The surgical pathology request as the window holds it.
struct SurgicalForm {
    QString idNum, hospNum, controlNum, room;
    QString tissue, operationType, operationFindings, preOperation, radiation, menstrualHistory, pastDiseases,
        clinicalDiagnosis, questions;
    QDateTime operationDate;
};

// Each save draws a number first when the form has none (writing it back
// into the form, where it stays even if the save then fails), then stores
// the request in one transaction. A failure throws DbError and stores
// nothing.
void saveCytology(db::Connection& c, CytologyForm& form);
void saveSurgical(db::Connection& c, SurgicalForm& form);
// The renal record is filled by the caller except its number.
void saveRenal(db::Connection& c, clsRenalBiopsyRequest& record);

// A date picker's value as the request windows hand it on: MM/dd/yyyy,
// followed by the time when the value carries one.
QString pickerDateText(const QDateTime& value);
// The value a date text gives back to a picker (invalid when it is none).
QDateTime pickerDateValue(const QString& text);

// The fixed call of the tabular urinalysis grid.
db::Recordset tabularUrinalysis(db::Connection& c);
// The transposed copy of a bound grid of `rows` result rows and `columns`
// result columns: the first grid has rows + 1 rows (its heading row) and
// columns + 1 columns (its row-header column); the copy has as many columns
// as the first grid has rows and as many rows as it has columns. Cell
// (c - 1, r) of the copy is cell (r, c) of the first grid, for r and c from
// 1; column 0 and the last row of the copy stay empty.
QList<QStringList> transposeUrinalysis(const db::Recordset& result);

} // namespace pathology

} // namespace lab
