// Tables of the exam catalogue: the exam master with its rates, fees,
// switches and result-format fields; divisions; specimens and the specimens
// each exam may be taken on; profiles and packages with their members; the
// barcode prefix of each section; the older code lists (ova and parasites,
// amoeba); and the special HMO rates that the pricing helpers read.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addCatalogueTables(QList<Table>& t)
{
    const auto s = [](const char* n) { return QString::fromLatin1(n); };

    // One row per exam. Rates are by room class (A to I, there is no H);
    // professional fees by room class A to E. Y/N switches are texts, the
    // others flags, as the exam record reads them.
    t << Table{s("BUILD_FILE"), s("tbCoLabExam"),
               {text(s("LabExamID")), text(s("LabExam")), text(s("ShortName")), text(s("SectionID")), text(s("DivisionCode")),
                money(s("RateA")), money(s("RateB")), money(s("RateC")), money(s("RateD")), money(s("RateE")),
                money(s("RateF")), money(s("RateG")), money(s("RateI")),
                text(s("Status"), s("'A'")), text(s("Classification"), s("'C'")),
                money(s("ProfFeeA")), money(s("ProfFeeB")), money(s("ProfFeeC")), money(s("ProfFeeD")), money(s("ProfFeeE")),
                flag(s("WithPF")), flag(s("OpenProfFee")), flag(s("OpenQuantity")), text(s("FixRate"), s("'N'")),
                flag(s("IsProcedure")), text(s("ProfID1")), text(s("ProcedureType")), text(s("AutoMarkUp"), s("'N'")),
                text(s("Form")), text(s("LabGrp")), text(s("Common"), s("'N'")), text(s("Confidential"), s("'N'")),
                text(s("MedicareType"), s("'3'")), text(s("ISOCode")), flag(s("HolidayMarkUp")), text(s("SupplementalExamID")),
                decimal(s("ConversionFactor"), 18, 6), text(s("cuUnit")), text(s("siUnit")),
                text(s("DescriptiveMaxValue")), text(s("DescriptiveMinValue")), text(s("AdditionalDescription")),
                decimal(s("MaleMinValue"), 18, 4), decimal(s("MaleMaxValue"), 18, 4),
                decimal(s("FeMaleMinValue"), 18, 4), decimal(s("FeMaleMaxValue"), 18, 4),
                text(s("PromptData")), text(s("PromptData2")), text(s("Remarks")), text(s("FormType")), text(s("ValueType")),
                text(s("ResultName")), text(s("EditNurseRequest"), s("'N'")), text(s("PathoSelection"), s("'N'")),
                flag(s("WithReagent")), flag(s("Detail")), decimal(s("MarkupPercentage"), 9, 4, s("0")),
                integer(s("MaxQty"), s("0")), text(s("WholePage"), s("'N'")), text(s("DefaultValue")), text(s("Operator")),
                text(s("ThresholdValue")), text(s("Method")), text(s("Unrestricted"), s("'0'")),
                flag(s("HemoSurchargeExempted")),
                // The exam carries the surcharge for the patient types whose
                // letters SurchargePatientTypes holds (empty: every type).
                text(s("WithSurcharge"), s("'N'")), text(s("SurchargePatientTypes")),
                text(s("UpdatedBy")), datetime(s("UpdatedOn")),
                // The group of exams a report lists together, such as
                // "ELECTROLYTES" for the electrolytes report; empty for none.
                text(s("ReportGroup"))},
               {s("LabExamID")},
               {Index{{s("LabExam")}}, Index{{s("SectionID")}}}};

    t << Table{s("BUILD_FILE"), s("tbCoLabDivision"),
               {text(s("DivisionCode")), text(s("Division"))}, {s("DivisionCode")}, {}};

    // Specimens: class A human specimen, B machineries, C food.
    t << Table{s("BUILD_FILE"), s("tbCoLabSpecimen"),
               {text(s("SpecimenID")), text(s("Specimen")), text(s("Class"), s("'A'")), text(s("ReportGroup")),
                flag(s("Active"), s("1"))},
               {s("SpecimenID")}, {Index{{s("Class"), s("Specimen")}}}};

    // The specimens that may be chosen for an exam on a request line.
    t << Table{s("BUILD_FILE"), s("tbCoLabExamSpecimen"),
               {text(s("LabExamID")), text(s("SpecimenID"))},
               {s("LabExamID"), s("SpecimenID")}, {Index{{s("SpecimenID")}}}};

    // A profile is an exam of the catalogue standing for its members.
    t << Table{s("BUILD_FILE"), s("tbCoLabProfile"),
               {text(s("ExamId")), text(s("SpecimenID")), text(s("Classification")), text(s("Active"), s("'1'")),
                datetime(s("UpdatedOn"))},
               {s("ExamId")}, {}};
    t << Table{s("BUILD_FILE"), s("tbCoLabProfileDetail"),
               {text(s("ProfileID")), integer(s("Counter")), text(s("ExamID")), text(s("SpecimenID")),
                text(s("EmployeeCode")), integer(s("FixedSpecimen"), s("0")), datetime(s("UpdatedOn"))},
               {s("ProfileID"), s("Counter")}, {Index{{s("ExamID")}}}};

    // The older code lists.
    t << Table{s("BUILD_FILE"), s("tbCoova"),
               {text(s("ovaid")), text(s("ova")), text(s("class")), text(s("status"), s("'A'"))}, {s("ovaid")}, {}};
    t << Table{s("BUILD_FILE"), s("tbCoamoeba"),
               {text(s("amoebaid")), text(s("amoeba")), text(s("status"), s("'A'"))}, {s("amoebaid")}, {}};

    // The letters that start the barcode of a section's specimens.
    t << Table{s("LABORATORY"), s("tbLabBarcodePrefix"),
               {text(s("LabSectionID")), text(s("BarcodeID"))}, {s("LabSectionID")}, {}};

    // Special HMOs with rates of their own, the accounts they cover and
    // their rates per item and revenue code.
    t << Table{s("RADIOLOGY"), s("tbRadioSpecialHMO"),
               {text(s("HMOCode")), text(s("HMOName"))}, {s("HMOCode")}, {}};
    t << Table{s("RADIOLOGY"), s("tbRadioSpecialHMOAccount"),
               {text(s("IdNum")), text(s("HMOCode"))}, {s("IdNum")}, {}};
    t << Table{s("RADIOLOGY"), s("tbRadioSpecialHMORates"),
               {text(s("ItemID")), text(s("RevenueID")), text(s("HMOCode")), money(s("Rate"))},
               {s("ItemID"), s("RevenueID"), s("HMOCode")}, {}};
}

} // namespace lab::databases
