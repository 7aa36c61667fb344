/*
 * Holds a fixed table of sample print-outs and the rules that lead from a format's two codes to
 * one of its rows. sampleRoutineFor answers a routine name, findSampleRoutine turns such a name
 * into its row, and sampleValueTexts turns a row's values into texts. The name string is the link
 * between these steps, so its spelling must agree in the table, the choice rules, the picture list
 * and the display names.
 */
#include "formats/sampleprintouts.h"

#include <QHash>

namespace lab::formats {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Name and address are stored as kinds with no text, so the table can be built once and still show
// whatever hospital data sampleValueTexts is given later.
SampleValue name() { return {SampleValue::HospitalName, QString()}; }
SampleValue address() { return {SampleValue::HospitalAddress, QString()}; }
SampleValue fixed(const char* t) { return {SampleValue::Fixed, L(t)}; }

QList<SampleValue> addressList() { return {address(), fixed("")}; }
// Order matters in these lists: sampleValueTexts keeps it, and an empty fixed text still takes up
// a place. Dropping one would shift the values after it.
QList<SampleValue> headerList() { return {name(), address(), fixed(""), fixed(""), fixed("")}; }

// The caption comes before the sub-reports here, unlike in SampleRoutine, so that rows without
// sub-reports can leave the last two arguments out. The return line puts them back into the order
// of the struct's fields.
SampleRoutine routine(const char* n, const char* t, QList<SampleValue> values, const char* caption,
                      QList<SampleSubReport> subs = {}, bool direct = false)
{
    return {L(n), L(t), std::move(values), std::move(subs), L(caption), direct};
}

SampleChoice run(const char* r, const QString& argument = QString()) { return {SampleChoice::Routine, L(r), argument}; }
SampleChoice noPrintout() { return {SampleChoice::Message, QString(), QString()}; }

// Compares whole strings with letter case counted, so "b" does not match "B" and an empty code
// matches none of the lists used below.
bool oneOf(const QString& v, std::initializer_list<const char*> list)
{
    for (const char* s : list)
        if (v == QLatin1String(s))
            return true;
    return false;
}

} // namespace

const QList<SampleRoutine>& sampleRoutines()
{
    // Built by the lambda on the first call and kept for the life of the program. This is what
    // lets findSampleRoutine hand out pointers to its rows.
    static const QList<SampleRoutine> list = [] {
        QList<SampleSubReport> preFormatted;
        // The six sub-reports of the pre-formatted sheet differ in name alone; each gets its own
        // pair of values, "" and "1".
        for (const char* s : {"ShortForm.rpt", "NormalValueFormat.rpt", "ConversionFactor.rpt", "SpecificColumn1.rpt",
                              "SpecificColumn2.rpt", "NormalValueRangeFormat.rpt"})
            preFormatted << SampleSubReport{L(s), {fixed(""), fixed("1")}};
        // Starts with the same five values as headerList and adds two, seven in all; shortForm
        // below adds one to the same five.
        const QList<SampleValue> histopath{name(), address(), fixed(""), fixed(""), fixed(""), fixed("X"), fixed("False")};
        const QList<SampleValue> shortForm{name(), address(), fixed(""), fixed(""), fixed(""), fixed("1")};
        return QList<SampleRoutine>{
            routine("PrintSampleAPTT", "LabPrint_APTT.RPT", addressList(), "APTT Result"),
            routine("PrintSampleCrossmatch", "LabPrint_Crossmatch.RPT", headerList(), "Crossmatch Result"),
            routine("PrintSampleFlowCytometry", "LabPrint_FlowCytometry.RPT", headerList(), "Flowcytometry Result"),
            routine("PrintSampleHLAScreening", "LabPrint_HLA_Screening.RPT", headerList(), "HLA Antibody Screening Result"),
            routine("PrintSampleHLASpecific", "LabPrint_HLA_Specific.RPT", headerList(), "HLA Antibody Specific Result"),
            routine("PrintSampleCultureSensitivity", "LabPrint_CS.RPT", {fixed(""), address()}, "Kirby - Bauer Method",
                    {SampleSubReport{L("Antibiotic"), {fixed("")}}}),
            routine("PrintSampleHistopath", "LabPrint_Histopath.RPT", histopath, "Surgical Pathology / Cytology Report"),
            routine("PrintSampleUrinalysis", "LabPrint_Urinalysis.RPT", addressList(), ""),
            routine("PrintSampleWidal", "LabPrint_Widal.RPT", addressList(), ""),
            routine("PrintSampleStoneAnalysis", "LabPrint_StoneAnalysis.RPT", headerList(), "Stone Analysis Result"),
            routine("PrintSampleStoolExam", "LabPrint_StoolExam.RPT", addressList(), "Stool Analysis Result", {}, true),
            routine("PrintNoSample", "", {}, ""),
            routine("PrintSamplePapsmear", "LabPrint_Papsmear.RPT", headerList(), "Department of Laboratory Medicine"),
            routine("PrintSamplePreFormatted", "LabPrint_PreFormattedExams.RPT", headerList(),
                    "Department of Laboratory Medicine", preFormatted),
            routine("PrintSampleLupus", "LabPrint_Lupus.RPT", headerList(), "CYA Result"),
            routine("PrintSampleWithNormalValues", "LabPrint_With_NormalValues.RPT", addressList(), "Laboratory Result",
                    {SampleSubReport{L("Conversion"), {fixed("")}}, SampleSubReport{L("SI"), {fixed("")}}}),
            routine("PrintSampleFecalysis", "LabPrint_Fecalysis.RPT", addressList(), "Clinical Microscopy Result"),
            routine("PrintSampleWithCutOff", "LabPrint_WithCutOff.RPT", addressList(), "Laboratory Result"),
            routine("PrintSampleShortFormWithRemark", "LabPrint_ShortFormWIthRemark.RPT", shortForm, "Laboratory Result"),
            routine("PrintSampleWithInterpretation", "LabPrint_WithInterpretation.RPT", headerList(),
                    "Laboratory Result With Interpretation"),
            routine("PrintSampleSemenAnalysis", "LabPrint_SemenAnalysis.RPT", addressList(), "Semen Analysis Report"),
        };
    }();
    return list;
}

// The pointer refers to a row of the static table, so the caller must not delete it. Names are
// compared exactly, and an unknown name gives null, which has to be tested before use.
const SampleRoutine* findSampleRoutine(const QString& name)
{
    for (const SampleRoutine& r : sampleRoutines())
        if (r.name == name)
            return &r;
    return nullptr;
}

bool isResultSheetTemplate(const QString& fileName)
{
    // PrintNoSample has an empty template name, so without this test an empty file name would
    // match its row and count as a result sheet.
    if (fileName.isEmpty())
        return false;
    for (const SampleRoutine& r : sampleRoutines())
        if (r.templateName.compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList sampleValueTexts(const QList<SampleValue>& values, const QString& hospitalName, const QString& hospitalAddress)
{
    QStringList t;
    // Gives one text for each value, in the same order. With hospital name "N" and address "A",
    // headerList becomes "N", "A", "", "", "".
    for (const SampleValue& v : values)
        t << (v.kind == SampleValue::HospitalName ? hospitalName : v.kind == SampleValue::HospitalAddress ? hospitalAddress : v.text);
    return t;
}

const QList<SamplePicture>& samplePictures()
{
    // Each routine name must be spelled as in sampleRoutines, or findSampleRoutine will not find
    // it. The numbers are also the file names of the pictures: 5 gives ":/samplesheets/5.png".
    static const QList<SamplePicture> list{{5, L("PrintSampleWithCutOff")},
                                           {12, L("PrintSampleWithNormalValues")},
                                           {25, L("PrintSampleWidal")},
                                           {32, L("PrintSampleUrinalysis")},
                                           {45, L("PrintSampleCultureSensitivity")}};
    return list;
}

QString samplePicturePath(int code) { return QStringLiteral(":/samplesheets/%1.png").arg(code); }

// The form type decides first; the value type is read for form types E, H and P and ignored for
// the others. Every branch returns, so the order of the tests matters only inside those three
// groups.
SampleChoice sampleRoutineFor(const QString& f, const QString& v)
{
    if (f == QLatin1String("E")) {
        if (v == QLatin1String("1"))
            return run("PrintSampleHLAScreening");
        if (v == QLatin1String("2"))
            return run("PrintSampleHLASpecific");
        // An E format with another value type ends silently, while unmatched H and P pairs below
        // answer with the message.
        return {SampleChoice::Nothing, QString(), QString()};
    }
    if (f == QLatin1String("F"))
        return run("PrintSampleFlowCytometry");
    if (f == QLatin1String("G"))
        return run("PrintSampleCrossmatch");
    if (f == QLatin1String("H")) {
        // An empty value type counts as "A" here. Under P an empty one matches nothing and ends in
        // the message.
        if (v.isEmpty() || v == QLatin1String("A"))
            return run("PrintSampleAPTT");
        if (v == QLatin1String("C"))
            return run("PrintSampleStoneAnalysis");
        if (v == QLatin1String("F"))
            return run("PrintSampleSemenAnalysis");
        if (v == QLatin1String("H"))
            return run("PrintSampleHistopath");
        if (v == QLatin1String("L"))
            return run("PrintSampleLupus");
        if (v == QLatin1String("P"))
            return run("PrintSamplePapsmear");
        if (v == QLatin1String("U"))
            return run("PrintSampleUrinalysis");
        // Three value types share one routine, so the value type goes along as the argument: H
        // with "T" runs PrintSampleFecalysis with "T".
        if (oneOf(v, {"T", "E", "O"}))
            return run("PrintSampleFecalysis", v);
        if (v == QLatin1String("2"))
            return run("PrintSampleWithInterpretation");
        if (v == QLatin1String("S"))
            return run("PrintSampleStoolExam");
        return noPrintout();
    }
    // P leaves the choice to the value type, using the same codes that stand alone as form types
    // further down. P with "7" and form type "7" both reach PrintSampleWithNormalValues. A change
    // to one group probably needs the same change in the other.
    if (f == QLatin1String("P")) {
        if (oneOf(v, {"2", "3", "4", "6"}))
            return run("PrintSamplePreFormatted", f);
        if (oneOf(v, {"1", "7", "8", "B"}))
            return run("PrintSampleWithNormalValues");
        if (v == QLatin1String("5"))
            return run("PrintSampleWithCutOff");
        if (v == QLatin1String("D"))
            return run("PrintSampleShortFormWithRemark");
        return noPrintout();
    }
    if (f == QLatin1String("X"))
        return run("PrintSampleHistopath");
    // Form type U is a Routine choice whose row has no template, so it differs from the message
    // case. Urinalysis is reached through H with value type "U" instead.
    if (f == QLatin1String("U"))
        return run("PrintNoSample", QString());
    if (f == QLatin1String("J"))
        return run("PrintSampleCultureSensitivity");
    // Here the form type itself is the argument: "3" runs PrintSamplePreFormatted with "3".
    if (oneOf(f, {"2", "3", "4", "6"}))
        return run("PrintSamplePreFormatted", f);
    if (oneOf(f, {"1", "7", "8", "B"}))
        return run("PrintSampleWithNormalValues");
    if (f == QLatin1String("5"))
        return run("PrintSampleWithCutOff");
    if (f == QLatin1String("D"))
        return run("PrintSampleShortFormWithRemark");
    if (f == QLatin1String("W"))
        return run("PrintSampleWidal");
    return noPrintout();
}

QString resultSheetName(const QString& formType, const QString& valueType)
{
    // PrintNoSample has no entry, so form type U falls back to the default text in the lookup
    // below. A routine added to the table without a name here would also read "No print-out".
    static const QHash<QString, QString> names{
        {L("PrintSampleAPTT"), L("APTT")},
        {L("PrintSampleCrossmatch"), L("Crossmatch")},
        {L("PrintSampleFlowCytometry"), L("Flow cytometry")},
        {L("PrintSampleHLAScreening"), L("HLA antibody screening")},
        {L("PrintSampleHLASpecific"), L("HLA antibody specific")},
        {L("PrintSampleCultureSensitivity"), L("Culture and sensitivity")},
        {L("PrintSampleHistopath"), L("Surgical pathology / cytology")},
        {L("PrintSampleUrinalysis"), L("Urinalysis")},
        {L("PrintSampleWidal"), L("Widal test")},
        {L("PrintSampleStoneAnalysis"), L("Stone analysis")},
        {L("PrintSampleStoolExam"), L("Stool exam")},
        {L("PrintSamplePapsmear"), L("Pap smear")},
        {L("PrintSamplePreFormatted"), L("Pre-formatted columns")},
        {L("PrintSampleLupus"), L("Lupus")},
        {L("PrintSampleWithNormalValues"), L("With normal values")},
        {L("PrintSampleFecalysis"), L("Fecalysis")},
        {L("PrintSampleWithCutOff"), L("With cut-off value")},
        {L("PrintSampleShortFormWithRemark"), L("Short form with remark")},
        {L("PrintSampleWithInterpretation"), L("With interpretation")},
        {L("PrintSampleSemenAnalysis"), L("Semen analysis")},
    };
    const SampleChoice choice = sampleRoutineFor(formType, valueType);
    return choice.kind == SampleChoice::Routine ? names.value(choice.routine, L("No print-out")) : L("No print-out");
}

} // namespace lab::formats
