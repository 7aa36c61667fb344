// Tables of the pathology side: the three kinds of histopathology request
// (cytology examination, surgical pathology consultation, renal biopsy
// consultation), each keyed by its control number, and the counters that
// number them, one per form type.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addPathologyTables(QList<Table>& t)
{
    const auto s = [](const char* n) { return QString::fromLatin1(n); };

    // ControlNum is "CYT" and six digits. IdNum is the patient's admission or
    // registration number (a walk-in's hospital number). RequestDate is the
    // server's date of the first save; a save under the same number keeps it.
    t << Table{s("LABORATORY"), s("tbLabCytologyRequest"),
               {text(s("ControlNum")), text(s("IdNum")), text(s("HospNum")), text(s("Room")), text(s("Specimen")),
                text(s("ClincalHistory")), text(s("XrayFindings")), text(s("ClinicalImpression")), text(s("Remarks")),
                Column{s("PrevCytology"), ColType::Flag, 0, 0, true, s("0")}, datetime(s("PrevCDate")), datetime(s("RequestDate"))},
               {s("ControlNum")},
               {Index{{s("IdNum")}}}};

    // ControlNum is "SUR" and six digits.
    t << Table{s("LABORATORY"), s("tbLabSurgicalRequest"),
               {text(s("ControlNum")), text(s("IdNum")), text(s("HospNum")), text(s("Room")), text(s("SourceOfTissue")),
                text(s("TypeOfOperation")), text(s("FindingsOfOperation")), text(s("PreviousOperation")),
                text(s("PreviousRadiation")), text(s("MenstrualHistory")), text(s("PertinentClinicalData")),
                text(s("ClinicalDiagnosis")), text(s("Questions")), datetime(s("OperationDate")), datetime(s("RequestDate"))},
               {s("ControlNum")},
               {Index{{s("IdNum")}}}};

    // RenalNum is "REN" and six digits. The two dates are stored as dates;
    // the record hands them back as text.
    t << Table{s("LABORATORY"), s("tbLabRenalRequest"),
               {text(s("RenalNum")), text(s("IdNum")), text(s("HospNum")), text(s("Room")), text(s("DonorAge")),
                text(s("DonorRelationship")), text(s("CYALevel")), text(s("ReasonForBiopsy")), text(s("RenalQuestions")),
                datetime(s("DateOfOperation")), datetime(s("DateOfTransplant")), text(s("RenalOperationFindings")),
                text(s("RenalOperationType")), text(s("RenalPreOperation")), text(s("RenalTissue")), text(s("ClinicalHistory")),
                text(s("ClinicalImpression")), text(s("Hypertensive")), text(s("HypertensiveDuration")), text(s("Diabetic")),
                text(s("DiabeticDuration")), text(s("OtherPastIllnesses")), text(s("UrinalysisResult")), text(s("SerumCrea")),
                text(s("UrineProtein")), text(s("AsoTiter")), text(s("ANA")), text(s("HepBsAg")), text(s("HCV")),
                text(s("OtherLabs")), text(s("PresentMedications")), text(s("PreviousBiopsies")), text(s("DonorName")),
                datetime(s("RequestDate"))},
               {s("RenalNum")},
               {Index{{s("IdNum")}}}};

    // The last control number drawn for each form type ("0", "1", "2").
    t << Table{s("LABORATORY"), s("tbLabHistopathNumber"),
               {text(s("FormType")), integer(s("LastNumber"), s("0"))},
               {s("FormType")}, {}};
}

} // namespace lab::databases
