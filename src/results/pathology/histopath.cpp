/*
 * Loads and stores cytology, surgical pathology and renal biopsy requests through stored
 * procedures, and prepares dates and the urinalysis table for the windows. A save takes a filled
 * form or record, draws a control number if it has none, and only then opens the transaction that
 * stores the request; the draw has its own transaction, finished by that time. The record classes
 * work on the module's connection, while the free functions use the one they are given. Arguments
 * go to the procedures by position, results are read by column name, and loads answer false when
 * no row matches.
 */
#include "results/pathology/histopath.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "session/modmain.h"
#include "platform/core/text.h"

namespace lab {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

// Dereferenced without a check, so the module's connection must be set before a record is loaded
// or saved.
db::Connection& conn() { return *modMain().Connection; }
} // namespace

bool clsHistopathRequest::GetRequest_Cytology(const QString& controlNumber)
{
    const db::Recordset rs = conn().call(L("Lab_RequestForm_Cytology_RetrieveRequest"), {controlNumber.trimmed()});
    if (rs.isEmpty())
        return false;
    const db::Row r = rs.first();
    m_idNumber = r.text(L("IdNum"));
    m_specimen = r.text(L("Specimen"));
    m_clinicalHistory = r.text(L("ClincalHistory"));
    m_xrayFindings = r.text(L("XrayFindings"));
    m_clinicalImpression = r.text(L("ClinicalImpression"));
    m_remarks = r.text(L("Remarks"));
    m_requestDate = r.text(L("RequestDate"));
    // A request stored without the flag had no previous cytology.
    m_preCytology = r.flag(L("PrevCytology"));
    m_preCytologyDate = r.dateTime(L("PrevCDate"));
    return true;
}

bool clsHistopathRequest::GetRequest_Surgical(const QString& controlNumber)
{
    const db::Recordset rs = conn().call(L("Lab_RequestForm_Surgical_RetrieveRequest"), {controlNumber.trimmed()});
    if (rs.isEmpty())
        return false;
    const db::Row r = rs.first();
    // The patient id and the request date share their members with the cytology load, so after
    // loading both kinds they describe the later one.
    m_idNumber = r.text(L("IdNum"));
    m_sourceOfTissue = r.text(L("SourceOfTissue"));
    m_typeOfOperation = r.text(L("TypeOfOperation"));
    m_findingsOfOperation = r.text(L("FindingsOfOperation"));
    m_previousOperation = r.text(L("PreviousOperation"));
    m_previousRadiation = r.text(L("PreviousRadiation"));
    m_menstrualHistory = r.text(L("MenstrualHistory"));
    m_pertinentClinicalData = r.text(L("PertinentClinicalData"));
    m_clinicalDiagnosis = r.text(L("ClinicalDiagnosis"));
    m_questions = r.text(L("Questions"));
    m_requestDate = r.text(L("RequestDate"));
    m_operationDate = r.dateTime(L("OperationDate"));
    return true;
}

const std::array<const char*, clsRenalBiopsyRequest::FieldCount>& clsRenalBiopsyRequest::fieldNames()
{
    // Get_Renal indexes this list by Field value, so it must keep the enum's order: RenalNum is 9
    // in both. A new field needs its name at the same position here and an entry in Save_Renal's
    // own list, whose length is not tied to FieldCount.
    static const std::array<const char*, FieldCount> names = {
        "IdNum", "HospNum", "DonorAge", "DonorRelationship", "CYALevel", "ReasonForBiopsy", "RenalQuestions",
        "DateOfOperation", "DateOfTransplant", "RenalNum", "RoomID", "RenalOperationFindings", "RenalOperationType",
        "RenalPreOperation", "RenalTissue", "ClinicalHistory", "ClinicalImpression", "Hypertensive", "HypertensiveDuration",
        "Diabetic", "DiabeticDuration", "OtherPastIllnesses", "UrinalysisResult", "SerumCrea", "UrineProtein", "AsoTiter",
        "ANA", "HepBsAg", "HCV", "OtherLabs", "PresentMedications", "PreviousBiopsies", "DonorName"};
    return names;
}

bool clsRenalBiopsyRequest::Save_Renal()
{
    // The order the save procedure takes, which is not the field order.
    static const Field order[] = {IdNum, HospNum, RenalNum, RoomID, DonorAge, DonorRelationship, CYALevel, ReasonForBiopsy,
                                  RenalQuestions, DateOfOperation, DateOfTransplant, RenalOperationFindings,
                                  RenalOperationType, RenalPreOperation, RenalTissue, ClinicalHistory, ClinicalImpression,
                                  Hypertensive, HypertensiveDuration, Diabetic, DiabeticDuration, OtherPastIllnesses,
                                  UrinalysisResult, SerumCrea, UrineProtein, AsoTiter, ANA, HepBsAg, HCV, OtherLabs,
                                  PresentMedications, PreviousBiopsies, DonorName};
    QVariantList values;
    for (Field f : order)
        values << m_fields[f];
    // Cleared before the call so that a success does not leave the text of an earlier failure
    // behind.
    m_lastError.clear();
    try {
        conn().call(L("Lab_RequestForm_Renal_SaveRequest"), values);
    } catch (const db::DbError& e) {
        m_lastError = e.description();
        return false;
    }
    return true;
}

bool clsRenalBiopsyRequest::Get_Renal(const QString& controlNumber)
{
    const db::Recordset rs = conn().call(L("Lab_RequestForm_Renal_RetrieveRequest"), {controlNumber.trimmed()});
    if (rs.isEmpty())
        return false;
    const db::Row r = rs.first();
    // Read into a local array first: if reading a column throws, the record still holds its
    // earlier values as a whole.
    std::array<QString, FieldCount> loaded;
    for (int f = 0; f < FieldCount; ++f)
        loaded[f] = r.text(f == RoomID ? L("Room") : QLatin1String(fieldNames()[f]));
    m_fields = loaded;
    return true;
}

namespace pathology {

QString drawControlNumber(db::Connection& c, const QString& formType)
{
    db::Transaction tx(c);
    const db::Recordset rs = c.call(L("LABORATORY..Lab_RequestForm_GenerateControlNumber"), {formType});
    const QString number = rs.isEmpty() ? QString() : rs.first().text(L("CNumber")).trimmed();
    // Covers both no row and a blank CNumber. Throwing here leaves before the commit, and the
    // calling save never reaches its own procedure.
    if (number.isEmpty())
        throw db::DbError(L("No control number was drawn for this request; nothing was saved."));
    tx.commit();
    return number;
}

void saveCytology(db::Connection& c, CytologyForm& f)
{
    // A number of blanks only counts as none. Since the drawn number is written into the caller's
    // form, a second try after a failed save reuses it instead of drawing another.
    if (f.controlNum.trimmed().isEmpty())
        f.controlNum = drawControlNumber(c, kCytology);
    db::Transaction tx(c);
    // The order of this list is the contract with the procedure. The flag travels as 1 or 0, and
    // an invalid date as a null value.
    c.call(L("Lab_RequestForm_Cytology_SaveRequest"),
           {f.idNum, f.hospNum, f.controlNum, f.room, f.specimen, f.history, f.xrFindings, f.impression, f.remarks,
            f.preCytology ? 1 : 0, f.preCytologyDate.isValid() ? QVariant(f.preCytologyDate) : QVariant()});
    tx.commit();
}

void saveSurgical(db::Connection& c, SurgicalForm& f)
{
    if (f.controlNum.trimmed().isEmpty())
        f.controlNum = drawControlNumber(c, kSurgical);
    db::Transaction tx(c);
    // Nine texts in a row follow the room, so two swapped ones would still compile and be stored
    // under each other's heading.
    c.call(L("Lab_RequestForm_Surgical_SaveRequest"),
           {f.idNum, f.hospNum, f.controlNum, f.room, f.tissue, f.operationType, f.operationFindings, f.preOperation,
            f.radiation, f.menstrualHistory, f.pastDiseases, f.clinicalDiagnosis, f.questions,
            f.operationDate.isValid() ? QVariant(f.operationDate) : QVariant()});
    tx.commit();
}

void saveRenal(db::Connection& c, clsRenalBiopsyRequest& record)
{
    // The number must be in the record before Save_Renal runs, because that method sends the
    // record's own fields.
    if (record.get(clsRenalBiopsyRequest::RenalNum).trimmed().isEmpty())
        record.let(clsRenalBiopsyRequest::RenalNum, drawControlNumber(c, kRenal));
    // Save_Renal runs on the module's connection, so this transaction covers it only when the
    // caller passes that same connection.
    db::Transaction tx(c);
    // Save_Renal reports a failure by answering false; turning it into an exception skips the
    // commit and gives callers the same failure path as the other two saves.
    if (!record.Save_Renal())
        throw db::DbError(record.lastError());
    tx.commit();
}

QString pickerDateText(const QDateTime& value)
{
    return text::momentText(value);
}

QDateTime pickerDateValue(const QString& text)
{
    const QString s = text.trimmed();
    // The whole text must fit one format. "03/05/2024 02:30 PM" fits the first, "03/05/2024" falls
    // through to the last and becomes midnight, and "03/05/2024 14:30" fits none, so the result is
    // invalid.
    for (const char* fmt : {"MM/dd/yyyy hh:mm AP", "MM/dd/yyyy h:mm AP", "MM/dd/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

db::Recordset tabularUrinalysis(db::Connection& c)
{
    return c.call(L("Lab_Report_Tabular_Urinalysis"),
                  {L("tbLabResultHCodes"), L("100231"), L("H"), L("10"), L("2"), L("URI")});
}

QList<QStringList> transposeUrinalysis(const db::Recordset& result)
{
    // The first grid: a heading row and a row-header column around the
    // result; unbound (no rows) it keeps its two rows and two columns.
    const int firstRows = result.isEmpty() ? 2 : result.rowCount() + 1;
    const int firstCols = result.isEmpty() ? 2 : result.columnCount() + 1;
    // Shifts past the heading row and row-header column: cell (1, 1) is row 0, column 0 of the
    // result. Headings and an unbound grid give empty text.
    const auto cell = [&](int r, int c) -> QString {
        if (result.isEmpty() || r < 1 || c < 1)
            return QString();
        return result.row(r - 1).text(c - 1);
    };
    QList<QStringList> copy;
    // Each row is created at full length because the loops below assign by index.
    for (int row = 0; row < firstCols; ++row)
        copy << QStringList(QList<QString>(firstRows));
    // With 2 result rows of 3 columns the first grid is 3 by 4 and the copy has 4 rows of 3 cells.
    // Result row 1, column 2 is read at r = 2, c = 3 and lands in copy[2][2]; copy[3] stays empty.
    // An empty result gives a blank 2 by 2 copy.
    for (int c = 1; c < firstCols; ++c)
        for (int r = 1; r < firstRows; ++r)
            copy[c - 1][r] = cell(r, c);
    return copy;
}

} // namespace pathology

} // namespace lab
