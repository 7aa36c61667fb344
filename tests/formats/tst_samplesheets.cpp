// The sample result sheets, rendered with each routine's own values and
// subreport lists on a small catalogue (golden files): a few exams of each
// listed layout (one with a 120-character name and an apostrophe, one with no
// unit and no limits), a few antibiotics of each gram class and an
// interpretation text.
#include "formats/sampleprintouts.h"
#include "support/golden.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::formats;

namespace {
// Renders sample routines through renderSample and checks the report's text or its page image.
// Each test opens its own TestDatabase. sheets and pictures fill it with loadCatalogue before
// rendering, sampleAtItsRangesPrecision inserts a single exam, and emptyCatalogue leaves the exam
// table as it comes. The rows of loadCatalogue feed every golden file, so a changed row can alter
// several sheets at once.
QString L(const char* s) { return QString::fromLatin1(s); }

const QString kGolden = QStringLiteral(LAB_FORMATS_TEST_DIR "/golden");
const QString kAddress = QStringLiteral("12 RIZAL AVENUE, NAGA CITY");

// The routine's template rendered as the routine opens it.
std::shared_ptr<const reporting::RenderedReport> renderSample(db::Connection& c, const SampleRoutine& r)
{
    // renderTemplate takes QVariant lists while sampleValueTexts yields texts, so this widens both
    // the main values and those of each subreport.
    const auto variants = [](const QStringList& texts) {
        QVariantList v;
        for (const QString& t : texts)
            v << t;
        return v;
    };
    const QString name = QStringLiteral("SAINT LUKE GENERAL HOSPITAL");
    // A list of name and value pairs in the order of r.subReports, each resolved with the same
    // hospital name and address as the main report.
    test::SubReportValues subs;
    for (const SampleSubReport& s : r.subReports)
        subs << qMakePair(s.name, variants(sampleValueTexts(s.values, name, kAddress)));
    return test::renderTemplate(c, QStringLiteral(LAB_SOURCE_REPORTS_DIR), r.templateName, QStringLiteral("LABORATORY"),
                                variants(sampleValueTexts(r.values, name, kAddress)), subs);
}

// One exam row to insert. The char pointers are not owned, so whatever they point to must outlive
// the insert loop. Text fields are given as "" when blank, while the QVariant fields can also hold
// no value at all.
struct FixtureExam {
    const char* code;
    const char* name;
    const char* formType;
    const char* valueType;
    // A 0 here is a stored zero and differs from no value: exam 12 has four zeros, exam 76 has
    // four empty limits, and exam 90 has male limits only.
    QVariant maleMin, maleMax, femaleMin, femaleMax;
    const char* descMin;
    const char* descMax;
    QVariant cuUnit, siUnit;
    // Factor and operator link the two units. For exam 27 the operator is "/": 53 / 88.4 = 0.6 and
    // 115 / 88.4 = 1.3, which agrees with its two descriptive ranges.
    QVariant factor;
    const char* op;
    const char* defaultValue;
    // promptA and promptB hold one entry per line and pair up by position, as in VOLUME with 2 - 5
    // mL. Keep the same number of lines in both.
    const char* promptA;
    const char* promptB;
    const char* remarks;
};

void loadCatalogue(db::Connection& c)
{
    // A default-constructed QVariant is invalid, which keeps "no value" apart from 0 and from an
    // empty text.
    const QVariant none;
    const QString longName =
        L("ANTI-MULLERIAN HORMONE (AMH) BY ELECTROCHEMILUMINESCENCE IMMUNOASSAY, PATIENT'S SERUM, SENT OUT TO THE REFERENCE LAB");
    Q_ASSERT(longName.size() == 120);
    // Row 80 stores a bare pointer into this array, so it needs a named variable that lives until
    // the inserts are done. Calling constData() on a temporary would leave the pointer dangling.
    const QByteArray longLatin = longName.toLatin1();
    // The rows are filled by position, so a field added to FixtureExam anywhere but at its end
    // shifts the values of every row.
    const FixtureExam exams[] = {
        // The sheet with normal values: limits by sex, descriptive values,
        // SI and conventional units, a unit only; and one exam with nothing.
        {"2", "HEMOGLOBIN", "P", "1", 13.5, 17.5, 12, 15.5, "", "", L("g/dL"), none, 0, "", "", "", "", ""},
        {"12", "ERYTHROCYTE SEDIMENTATION RATE", "P", "7", 0, 0, 0, 0, "0 - 15", "0 - 20", L("mm/hr"), none, 0, "", "", "", "", ""},
        {"22", "FASTING BLOOD SUGAR", "P", "8", 3.9, 6.1, 3.9, 6.1, "", "", L("mmol/L"), L("mg/dL"), 18.0182, "*", "", "", "", ""},
        {"27", "CREATININE", "1", "1", 0, 0, 0, 0, "53 - 115", "0.6 - 1.3", L("umol/L"), L("mg/dL"), 88.4, "/", "", "", "", ""},
        {"76", "TSH", "P", "B", none, none, none, none, "", "", L("uIU/mL"), none, none, "", "", "", "", ""},
        {"80", longLatin.constData(), "P", "1", none, none, none, none, "", "", none, none, none, "", "", "", "", ""},
        // Cut-off values.
        {"65", "HBSAG", "P", "5", 0, 0, 0, 0, "", "", L("Reactive at or above the cut-off"), none, 0, "", "1.0 S/CO", "", "", ""},
        {"69", "RPR / VDRL", "5", "5", 0, 0, 0, 0, "", "", L("Titer reported when reactive"), none, 0, "", "1:8", "", "", ""},
        // Results with a remark.
        {"74", "C-REACTIVE PROTEIN", "P", "D", 0, 5, 0, 5, "", "", L("mg/L"), none, 0, "", "", "", "", "Repeat after 48 hours"},
        {"75", "PROCALCITONIN", "D", "1", none, none, none, none, "", "", L("ng/mL"), none, none, "", "", "", "", ""},
        // Results with an interpretation: one has a text, one has none.
        {"90", "PROSTATE SPECIFIC ANTIGEN", "H", "2", 0, 4, none, none, "", "", L("ng/mL"), none, 0, "", "", "", "", ""},
        {"91", "CA 125", "H", "2", 0, 35, 0, 35, "", "", L("U/mL"), none, 0, "", "", "", "", ""},
        // The pre-formatted layouts.
        {"30", "BLOOD TYPING (ABO/RH)", "P", "2", none, none, none, none, "", "", none, none, none, "", "", "", "", ""},
        {"31", "SODIUM", "P", "3", 135, 145, 135, 145, "", "", L("mmol/L"), none, 0, "", "", "", "", ""},
        {"32", "TOTAL CHOLESTEROL", "3", "1", 0, 5.2, 0, 5.2, "", "", L("mmol/L"), L("mg/dL"), 38.67, "*", "", "", "", ""},
        {"61", "SEMINAL FLUID ANALYSIS", "P", "4", 0, 0, 0, 0, "", "", none, none, 0, "", "", "VOLUME\nLIQUEFACTION\nMOTILITY",
         "2 - 5 mL\n< 60 min\n> 40%", ""},
        {"64", "CSF ROUTINE", "6", "1", 0, 0, 0, 0, "", "", none, none, 0, "", "", "COLOR\nTRANSPARENCY\nCELL COUNT",
         "COLORLESS\nCLEAR\n0 - 5 /uL", ""},
        // An exam of another form type, and an inactive one of a listed type.
        {"57", "URINALYSIS", "H", "U", none, none, none, none, "", "", none, none, none, "", "", "", "", ""},
    };
    // The entry layouts of the codes above: what each stored figure is.
    c.execute(L("INSERT INTO LABORATORY..tbLab_BuildFormFormats (FormCode, Description, FormType, ValueType, Active) VALUES "
                "(1, 'BY SEX', 'P', '1', '1'), (5, 'CUT-OFF', 'P', '5', '1'), (7, 'DESCRIPTIVE BY SEX', 'P', '7', '1'), "
                "(8, 'SI AND CONVENTIONAL', 'P', '8', '1'), (10, 'UNIT ONLY', 'P', 'B', '1'), (11, 'SI AND CONVENTIONAL DESCRIPTIVE', '1', '1', '1'), "
                "(13, 'WITH REMARKS', 'P', 'D', '1'), (45, 'CUT-OFF (SEROLOGY)', '5', '5', '1')"));
    // SectionID is the literal '1', so 19 columns take 18 bound values, in the order of the column
    // list. Binding also carries the apostrophe in PATIENT'S without escaping. Status is not
    // given, so these rows take the column's default.
    for (const FixtureExam& e : exams)
        c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, FormType, ValueType, MaleMinValue, "
                    "MaleMaxValue, FeMaleMinValue, FeMaleMaxValue, DescriptiveMinValue, DescriptiveMaxValue, cuUnit, siUnit, "
                    "ConversionFactor, Operator, DefaultValue, PromptData, PromptData2, Remarks) "
                    "VALUES (?, ?, '1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {L(e.code), QString::fromLatin1(e.name), L(e.formType), L(e.valueType), e.maleMin, e.maleMax, e.femaleMin,
                   e.femaleMax, L(e.descMin), L(e.descMax), e.cuUnit, e.siUnit, e.factor, L(e.op), L(e.defaultValue), L(e.promptA),
                   L(e.promptB), L(e.remarks)});
    // Shares form type P and value type 1 with HEMOGLOBIN, so its Status is what sets it apart
    // from an exam that belongs on the sheet.
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, FormType, ValueType, Status) "
                "VALUES ('99', 'RETIRED HEMOGLOBIN METHOD', '1', 'P', '1', 'I')"));

    // The flags cover every case: 1 is gram-negative only, 2 and 3 gram-positive only, 4 both, and
    // 6 neither. Code 5 has both flags but is inactive.
    c.execute(L("INSERT INTO BUILD_FILE..tbCoAntibiotic (Code, Description, DiscPotency, Status, GramPositive, GramNegative) VALUES "
                "('1', 'AMPICILLIN', '10 ug', 'A', '0', '1'), ('2', 'OXACILLIN', '1 ug', 'A', '1', '0'), "
                "('3', 'VANCOMYCIN', '30 ug', 'A', '1', '0'), ('4', 'CIPROFLOXACIN', '5 ug', 'A', '1', '1'), "
                "('5', 'CHLORAMPHENICOL', '30 ug', 'I', '1', '1'), ('6', 'NITROFURANTOIN', '300 ug', 'A', '0', '0')"));

    // Of exam 90's two texts only the first is active. Exam 91's single row is active but has
    // isInterpretation '0', so that exam is the one without an interpretation.
    c.execute(L("INSERT INTO LABORATORY..tbLab_BuildInterpretations (Code, ExamID, Interpretation, Description, Active, "
                "isInterpretation, Criteria1) VALUES ('1', '90', ?, '', '1', '1', 0), ('2', '90', 'Withdrawn text', '', '0', '1', 0), "
                "('3', '91', 'A comment only', '', '1', '0', 0)"),
              {L("Values above 4.0 ng/mL call for a repeat and a urology referral; the patient's age and prostate volume "
                 "are considered.")});
}

} // namespace

class TestSampleSheets : public QObject {
    Q_OBJECT

private slots:
    void sheets_data()
    {
        QTest::addColumn<QString>("routine");
        // Routines without a template have nothing to render and get no row. The routine's name is
        // the row's tag, so one sheet can be run alone.
        for (const SampleRoutine& r : sampleRoutines())
            if (!r.templateName.isEmpty())
                QTest::newRow(qPrintable(r.name)) << r.name;
    }
    void sheets()
    {
        QFETCH(QString, routine);
        // The pointer is dereferenced at once, which relies on the name coming from
        // sampleRoutines() itself.
        const SampleRoutine& r = *findSampleRoutine(routine);
        test::TestDatabase db;
        loadCatalogue(db.conn());
        const auto out = renderSample(db.conn(), r);
        // The golden file is named after the template, not the routine: the folder and last
        // extension go and .txt is added. Two routines with the same template would share one
        // file.
        test::compareGolden(kGolden, QFileInfo(r.templateName).completeBaseName() + QStringLiteral(".txt"), reporting::toText(*out));
        const QString text = reporting::toText(*out);
        QVERIFY(text.contains(L("SAMPLE")));
        QVERIFY(text.contains(L("Department of Laboratory Medicine")));
        // Fails if a listed layout finds no exam, so the catalogue must keep at least one for each
        // such layout.
        QVERIFY(!text.contains(L("No exam of this format in the catalogue.")));
    }

    // A sample result is printed at its range's precision (7.40 beside
    // 7.35 - 7.45), a whole-number range's middle rounded to a whole number
    // (44 beside 35 - 52, never 43.5).
    void sampleAtItsRangesPrecision_data()
    {
        // The tags name the exam whose limits are borrowed. The exam inserted is PH every time,
        // hence the same start of each expected line.
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<QString>("line");
        QTest::newRow("PH") << 7.35 << 7.45 << "PH | 7.40 | 7.35 - 7.45 | ";
        QTest::newRow("whole limits") << 35.0 << 45.0 << "PH | 40 | 35 - 45 | ";
        QTest::newRow("a half-way middle of whole limits") << 0.0 << 15.0 << "PH | 8 | 0 - 15 | ";
        QTest::newRow("ALBUMIN") << 35.0 << 52.0 << "PH | 44 | 35 - 52 | ";
        // The middle is 84.5 and 85 is expected, so halves go up. Rounding halves to the even
        // number would give 84, a difference the 43.5 of ALBUMIN cannot show.
        QTest::newRow("ALKALINE PHOSPHATASE") << 40.0 << 129.0 << "PH | 85 | 40 - 129 | ";
        QTest::newRow("CHLORIDE") << 98.0 << 107.0 << "PH | 103 | 98 - 107 | ";
        QTest::newRow("LIPASE") << 13.0 << 60.0 << "PH | 37 | 13 - 60 | ";
        QTest::newRow("O2 SATURATION") << 95.0 << 100.0 << "PH | 98 | 95 - 100 | ";
        QTest::newRow("BETA HCG, CEA") << 0.0 << 5.0 << "PH | 3 | 0 - 5 | ";
        QTest::newRow("a fine upper limit") << 0.0 << 0.04 << "PH | 0.02 | 0.00 - 0.04 | ";
        // The limits need one decimal, so the middle 0.25 prints as 0.3 and the lower limit as
        // 0.0.
        QTest::newRow("D-DIMER") << 0.0 << 0.5 << "PH | 0.3 | 0.0 - 0.5 | ";
        // The finer limit sets the precision of all three figures: 1.005 needs three decimals, so
        // 1.03 prints as 1.030 and the middle 1.0175 as 1.018. A double cannot hold 1.0175
        // exactly, so this row also guards the rounding of a near half.
        QTest::newRow("specific gravity") << 1.005 << 1.03 << "PH | 1.018 | 1.005 - 1.030 | ";
    }
    void sampleAtItsRangesPrecision()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(QString, line);
        test::TestDatabase db;
        // Both sexes get the same limits, so the expected line does not depend on which pair is
        // printed.
        db.conn().execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, FormType, ValueType, Status, MaleMinValue, "
                            "MaleMaxValue, FeMaleMinValue, FeMaleMaxValue) VALUES ('40', 'PH', '1', 'P', '1', 'A', ?, ?, ?, ?)"),
                          {low, high, low, high});
        const QString text = reporting::toText(*renderSample(db.conn(), *findSampleRoutine(L("PrintSampleWithNormalValues"))));
        // The "DETAIL: " in front and the line break behind pin the whole row, so extra text after
        // the last bar fails too. On failure the full report is printed.
        QVERIFY2(text.contains(L("DETAIL: ") + line + L("\n")), qPrintable(text));
    }

    // A layout that lists the catalogue's exams still prints its sample rows
    // when the catalogue has none, and says so.
    void emptyCatalogue_data()
    {
        QTest::addColumn<QString>("routine");
        // Listed by hand: a new routine that prints the notice for an empty catalogue has to be
        // added here.
        for (const char* r : {"PrintSamplePreFormatted", "PrintSampleWithNormalValues", "PrintSampleWithCutOff",
                              "PrintSampleShortFormWithRemark", "PrintSampleWithInterpretation"})
            QTest::newRow(r) << L(r);
    }
    void emptyCatalogue()
    {
        QFETCH(QString, routine);
        test::TestDatabase db;
        const QString text = reporting::toText(*renderSample(db.conn(), *findSampleRoutine(routine)));
        // Exactly one notice is expected, so a sheet that repeats it for each sample row fails.
        QCOMPARE(text.count(L("No exam of this format in the catalogue.")), 1);
        QVERIFY(text.contains(L("SAMPLE")));
    }

    // The pictures of the sample-sheet view are first pages of these sheets;
    // LAB_UPDATE_SAMPLE_PICTURES=1 draws them afresh into the program's
    // resources (apart from that, they change only with the print time).
    void pictures()
    {
        test::TestDatabase db;
        loadCatalogue(db.conn());
        for (const SamplePicture& p : samplePictures()) {
            const QString file = QStringLiteral(LAB_FORMATS_SOURCE_DIR "/samplepictures/%1.png").arg(p.code);
            const auto out = renderSample(db.conn(), *findSampleRoutine(p.routine));
            // Page 0 at scale 3.0. Another scale changes the image size, and the stored pictures
            // then fail the comparison below until they are drawn again.
            const QImage page = reporting::pageImage(*out, 0, 3.0);
            // Only the variable's presence counts, so setting it to 0 also overwrites the
            // pictures.
            if (qEnvironmentVariableIsSet("LAB_UPDATE_SAMPLE_PICTURES"))
                QVERIFY(page.save(file));
            // Only sizes are compared, because the printed time changes the pixels. A missing or
            // unreadable file loads as a null image of size 0 x 0 and so fails against a real
            // page.
            QCOMPARE(QImage(file).size(), page.size());
        }
    }
};

LAB_TEST_MAIN(TestSampleSheets)
#include "tst_samplesheets.moc"
