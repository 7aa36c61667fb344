// The format catalogue, an exam's format fields and layouts, its threshold
// and coded layout, and the sample print-out choice, driven without windows.
#include "catalogue/clsloadexam.h"
#include "formats/examformat.h"
#include "formats/formatcatalogue.h"
#include "formats/formatlayouts.h"
#include "formats/sampleprintouts.h"
#include "platform/db/procedures.h"
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <atomic>
#include <thread>

using namespace lab;
using namespace lab::db;
using namespace lab::formats;

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

// A fixture of fields whose every value is distinct, so that a misplaced
// field shows.
FormatFields sampleFields()
{
    // FormType and ValueType stay unset, because formatSaveValues() takes them as arguments of
    // their own. The limits and the factor keep within the accepted decimals (3.0001 has the full
    // four of a limit), so that the shown values can be collected again without a refusal.
    FormatFields f;
    f.DescriptiveMinValue = L("dmin");
    f.DescriptiveMaxValue = L("dmax");
    f.AdditionalDescription = L("add");
    f.MaleMinValue = L("0.5");
    f.MaleMaxValue = L("1.25");
    f.FeMaleMinValue = L("2");
    f.FeMaleMaxValue = L("3.0001");
    f.cuUnit = L("cu");
    f.siUnit = L("si");
    f.ConversionFactor = L("18.0182");
    f.PromptData = L("pa");
    f.Remarks = L("rem");
    f.PromptData2 = L("pb");
    f.DefaultValue = L("def");
    f.Operator = L("*");
    return f;
}
} // namespace

// Each test starts on a database whose exam and format tables are empty, and adds the rows it
// needs; only demoCataloguesEveryLayout() loads the demo data. Nothing here opens a window: the
// layout, save and print-out functions are called directly.
class TestFormatsCore : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }

    void addExam(const QString& code, const QString& name)
    {
        // Holds the same values as sampleFields(), plus form type P and value type 1, so tests can
        // compare what they read back with known texts. The limits and the factor go in as
        // numbers, which shows whether reading them back gives 0.5 and 3.0001 again.
        c().execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, DescriptiveMinValue, DescriptiveMaxValue, "
                      "AdditionalDescription, MaleMinValue, MaleMaxValue, FeMaleMinValue, FeMaleMaxValue, cuUnit, siUnit, "
                      "ConversionFactor, PromptData, Remarks, PromptData2, DefaultValue, Operator, FormType, ValueType) "
                      "VALUES (?, ?, '1', 'dmin', 'dmax', 'add', 0.5, 1.25, 2, 3.0001, 'cu', 'si', 18.0182, 'pa', 'rem', 'pb', "
                      "'def', '*', 'P', '1')"),
                    {code, name});
    }
    void addFormat(int code, const char* description, const char* formType, const char* valueType)
    {
        // Inserts the row directly instead of through saveFormFormat(), so that a test can choose
        // the number itself, leave gaps or repeat a pair of form and value type.
        c().execute(L("INSERT INTO LABORATORY..tbLab_BuildFormFormats (FormCode, Description, FormType, ValueType, Active) "
                      "VALUES (?, ?, ?, ?, '1')"),
                    {code, L(description), L(formType), L(valueType)});
    }
    QString examText(const QString& code, const char* column)
    {
        // A placeholder can stand only for a value, so the column name is put into the statement
        // as text. The callers pass constant names.
        return c().scalar(QStringLiteral("SELECT %1 FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?").arg(L(column)), {code}).toString();
    }
    ExamFormatSave saveOf(const QString& exam, const FormatFields& f)
    {
        // Form type 5 and value type T differ from the P and 1 that addExam() stores, so the
        // exam's row tells whether a save took effect. The threshold and the coded format are left
        // for the test to set.
        ExamFormatSave s;
        s.examCode = exam;
        s.formatCode = L("42");
        s.formType = L("5");
        s.valueType = L("T");
        s.fields = f;
        s.employeeCode = L("1001");
        return s;
    }

private slots:
    // Qt Test calls init() and cleanup() around each data row as well, so the rows of one test do
    // not see each other's exams or format numbers.
    void init() { m_db = std::make_unique<test::TestDatabase>(); }
    void cleanup() { m_db.reset(); }

    // --- the layouts --------------------------------------------------------

    void layoutSetUpAndCollection_data()
    {
        // The headings, shown and typed lists run parallel to the layout's columns. A column that
        // is missing from changed is one whose typed text the save does not take.
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("changed");  // field=value pairs the save takes
        const int grid = int(FormatPanel::Grid);
        // A heading and its field can be spelled differently: the column FemaleMinValue fills
        // FeMaleMinValue, and Unit fills cuUnit. Both spellings are compared letter for letter.
        QTest::newRow("1 limits by sex") << 1 << grid
            << QStringList{"MaleMinValue", "MaleMaxValue", "FemaleMinValue", "FemaleMaxValue", "Unit"}
            << QStringList{"0.5", "1.25", "2", "3.0001", "cu"} << QStringList{"1", "2", "3", "4", "g/dL"}
            << QStringList{"MaleMinValue=1", "MaleMaxValue=2", "FeMaleMinValue=3", "FeMaleMaxValue=4", "cuUnit=g/dL"};
        QTest::newRow("4 two columns") << 4 << int(FormatPanel::TwoColumn) << QStringList{"Column A", "Column B"}
            << QStringList{"pa", "pb"} << QStringList{"A", "B"} << QStringList{"PromptData=A", "PromptData2=B"};
        QTest::newRow("6 two columns") << 6 << int(FormatPanel::TwoColumn) << QStringList{"Column A", "Column B"}
            << QStringList{"pa", "pb"} << QStringList{"A", "B"} << QStringList{"PromptData=A", "PromptData2=B"};
        // The rate note lives in cuUnit and the cut-off value in DefaultValue. The latter is
        // handled as text: 1.0 is collected as 1.0 and not shortened to 1. Layout 45 behaves the
        // same.
        QTest::newRow("5 cut-off") << 5 << int(FormatPanel::CutOff) << QStringList{"Rate Note", "Cut-Off Value"}
            << QStringList{"cu", "def"} << QStringList{"note", "1.0"} << QStringList{"cuUnit=note", "DefaultValue=1.0"};
        QTest::newRow("45 cut-off") << 45 << int(FormatPanel::CutOff) << QStringList{"Rate Note", "Cut-Off Value"}
            << QStringList{"cu", "def"} << QStringList{"note", "1.0"} << QStringList{"cuUnit=note", "DefaultValue=1.0"};
        // The descriptive minimum holds the text for men and the maximum the text for women here,
        // so the two are not the ends of a range.
        QTest::newRow("7 descriptive") << 7 << grid << QStringList{"Male", "Female", "Unit"} << QStringList{"dmin", "dmax", "cu"}
            << QStringList{"m", "f", "u"} << QStringList{"DescriptiveMinValue=m", "DescriptiveMaxValue=f", "cuUnit=u"};
        // The units cross over: the SI Unit column is kept in cuUnit and the C. Unit column in
        // siUnit. The pairing has to stay the same when showing and when collecting, or a plain
        // save would swap the exam's units. Layout 1 also keeps its Unit in cuUnit, which is why
        // the unit carries over between the two.
        QTest::newRow("8 SI and conventional") << 8 << grid
            << QStringList{"MaleMinValue", "MaxValue", "FemaleMinValue", "MaxValue", "SI Unit", "Factor", "C. Unit", "Operator"}
            << QStringList{"0.5", "1.25", "2", "3.0001", "cu", "18.0182", "si", "*"}
            << QStringList{"1", "2", "3", "4", "mmol/L", "0.0555", "mg/dL", "/"}
            << QStringList{"MaleMinValue=1", "MaleMaxValue=2", "FeMaleMinValue=3", "FeMaleMaxValue=4", "cuUnit=mmol/L",
                           "ConversionFactor=0.0555", "siUnit=mg/dL", "Operator=/"};
        // Layout 9 gives the same empty result as 0 and the unknown number 99: no panel, no
        // columns, and a collection that changes nothing.
        QTest::newRow("9 shows nothing") << 9 << int(FormatPanel::None) << QStringList{} << QStringList{} << QStringList{} << QStringList{};
        // The first two columns have no field behind them. They show empty although the exam has
        // limits, and the typed x and y are dropped; only the unit is saved.
        QTest::newRow("10 unit only") << 10 << grid << QStringList{"MaleValue", "FeMaleValue", "Unit"} << QStringList{"", "", "cu"}
            << QStringList{"x", "y", "IU/L"} << QStringList{"cuUnit=IU/L"};
        // The SI and Conventional values are the descriptive texts, so a and b are accepted here,
        // where layout 1 would refuse them as limits. The conversion factor is still checked as a
        // number.
        QTest::newRow("11 SI and conventional text") << 11 << grid
            << QStringList{"SI", "Conventional", "Unit", "Unit", "Conversion Factor", "Operator"}
            << QStringList{"dmin", "dmax", "cu", "si", "18.0182", "*"} << QStringList{"a", "b", "c", "d", "88.4", "/"}
            << QStringList{"DescriptiveMinValue=a", "DescriptiveMaxValue=b", "cuUnit=c", "siUnit=d", "ConversionFactor=88.4",
                           "Operator=/"};
        // Only the unit belongs to a field. The Remarks column neither shows the exam's stored
        // remark, rem, nor overwrites it with the typed k.
        QTest::newRow("13 unit keeps the stored unit") << 13 << grid << QStringList{"Result", "Unit", "Remarks"}
            << QStringList{"", "cu", ""} << QStringList{"r", "mg/L", "k"} << QStringList{"cuUnit=mg/L"};
        // The threshold panel has no columns to collect. Its value and cut-off code are saved
        // apart from the fields, through ExamFormatSave::threshold.
        QTest::newRow("42 threshold") << 42 << int(FormatPanel::Threshold) << QStringList{} << QStringList{} << QStringList{}
            << QStringList{};
        QTest::newRow("0 none") << 0 << int(FormatPanel::None) << QStringList{} << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("unknown 99") << 99 << int(FormatPanel::None) << QStringList{} << QStringList{} << QStringList{}
            << QStringList{};
    }
    void layoutSetUpAndCollection()
    {
        QFETCH(int, layout);
        QFETCH(int, panel);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, changed);
        const FormatLayout l = formatLayout(layout);
        QCOMPARE(int(l.panel), panel);
        QStringList h;
        for (const LayoutColumn& col : l.columns)
            h << col.heading;
        QCOMPARE(h, headings);
        const FormatFields before = sampleFields();
        QCOMPARE(layoutValues(l, before), shown);

        // Collecting what was shown changes nothing; collecting what was
        // typed changes exactly the layout's fields.
        FormatFields same = before;
        // An empty message means that the cells were accepted. This first pass catches a column
        // that is shown from one field and collected into another: the distinct sample values
        // would then differ.
        QCOMPARE(collectFormatFields(l, shown, same), QString());
        QVERIFY(same == before);
        FormatFields after = before;
        QCOMPARE(collectFormatFields(l, typed, after), QString());
        FormatFields expected = before;
        // Remarks and AdditionalDescription are absent because no row above changes them. A field
        // newly named in the table needs an entry here as well: QMap::value() returns a default
        // for an unknown name, and the wrong field would be set without notice.
        static const QMap<QString, FormatField> byName{
            {"DescriptiveMinValue", FormatField::DescriptiveMinValue}, {"DescriptiveMaxValue", FormatField::DescriptiveMaxValue},
            {"MaleMinValue", FormatField::MaleMinValue}, {"MaleMaxValue", FormatField::MaleMaxValue},
            {"FeMaleMinValue", FormatField::FeMaleMinValue}, {"FeMaleMaxValue", FormatField::FeMaleMaxValue},
            {"cuUnit", FormatField::cuUnit}, {"siUnit", FormatField::siUnit}, {"ConversionFactor", FormatField::ConversionFactor},
            {"PromptData", FormatField::PromptData}, {"PromptData2", FormatField::PromptData2},
            {"DefaultValue", FormatField::DefaultValue}, {"Operator", FormatField::Operator}};
        // For cuUnit=g/dL, the part before the first equals sign picks the field and everything
        // after it is the value. All other fields keep their sample values, so the comparison
        // below also catches a field changed by mistake.
        for (const QString& pair : changed)
            expected[byName.value(pair.section(QLatin1Char('='), 0, 0))] = pair.section(QLatin1Char('='), 1);
        QVERIFY(after == expected);
    }

    void gridWidthsAndLocks()
    {
        const FormatLayout one = formatLayout(1);
        // Widths are in twips, 1440 to the inch, so 2000 is a little under 1.4 inches. The -1 of
        // the unit column is not a length.
        QCOMPARE(one.columns.at(0).widthTwips, 2000);
        QCOMPARE(one.columns.at(4).widthTwips, -1);
        const FormatLayout eight = formatLayout(8);
        QCOMPARE(eight.columns.at(3).widthTwips, 1600);
        const FormatLayout ten = formatLayout(10);
        // The locked columns of layouts 10 and 13 are the ones without a field in the table above.
        // If one of them were unlocked, a user could type text that the save drops.
        QVERIFY(ten.columns.at(0).locked && ten.columns.at(1).locked && !ten.columns.at(2).locked);
        const FormatLayout thirteen = formatLayout(13);
        QVERIFY(thirteen.columns.at(0).locked && !thirteen.columns.at(1).locked && thirteen.columns.at(2).locked);
        QCOMPARE(thirteen.columns.at(1).widthTwips, 3000);
        // Blanks around the number are ignored, but text that is not a number as a whole gives 0
        // instead of its leading digits: 8a is 0, not 8. formatLayout() answers 0 with the empty
        // panel.
        QCOMPARE(layoutNumber(L(" 8 ")), 8);
        QCOMPARE(layoutNumber(L("8a")), 0);
        QCOMPARE(layoutNumber(QString()), 0);
    }

    void limitsCarryFromLayoutOneToEight()
    {
        // The fields belong to the exam, not to the layout: switching the
        // format shows the limits and the unit again in the new grid.
        FormatFields f = sampleFields();
        // Layout 1 writes the four limits and cuUnit, and layout 8 reads these same five fields as
        // its first five columns, although it heads them differently.
        QCOMPARE(collectFormatFields(formatLayout(1), {"10", "20", "30", "40", "g/L"}, f), QString());
        const QStringList eight = layoutValues(formatLayout(8), f);
        QCOMPARE(eight.mid(0, 5), (QStringList{"10", "20", "30", "40", "g/L"}));
    }

    void badNumbersAreRefusedNamingTheColumn_data()
    {
        // The column is counted from 0 here, as an index into the cells, and from 1 in the message
        // the user reads: column 3 becomes "column 4".
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty limit") << 1 << 0 << "" << "Please type a number under \"MaleMinValue\" (column 1).";
        QTest::newRow("blank limit") << 1 << 2 << "  " << "Please type a number under \"FemaleMinValue\" (column 3).";
        // Layout 8 has two columns headed MaxValue, so the heading alone would not tell the user
        // which cell is meant; the column number does.
        QTest::newRow("text limit") << 8 << 3 << "high" << "high under \"MaxValue\" (column 4) is not a number.";
        QTest::newRow("two points") << 1 << 1 << "1.2.3" << "1.2.3 under \"MaleMaxValue\" (column 2) is not a number.";
        QTest::newRow("a lone point") << 1 << 1 << "." << ". under \"MaleMaxValue\" (column 2) is not a number.";
        // A limit keeps four decimals and a conversion factor six. 0.12345 has five and 1.1234567
        // has seven, so each is one too many, and the text is refused rather than rounded.
        QTest::newRow("five decimals") << 1 << 0 << "0.12345" << "\"MaleMinValue\" (column 1) keeps at most 4 decimals.";
        QTest::newRow("factor seven decimals") << 11 << 4 << "1.1234567" << "\"Conversion Factor\" (column 5) keeps at most 6 decimals.";
        QTest::newRow("empty factor") << 8 << 5 << "" << "Please type a number under \"Factor\" (column 6).";
        // Size is limited as well as decimals: these fifteen digits are refused although a double
        // could hold them exactly.
        QTest::newRow("too large") << 1 << 0 << "123456789012345" << "123456789012345 under \"MaleMinValue\" (column 1) is too large.";
        QTest::newRow("exponent") << 8 << 5 << "1e5" << "1e5 under \"Factor\" (column 6) is not a number.";
    }
    void badNumbersAreRefusedNamingTheColumn()
    {
        QFETCH(int, layout);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const FormatLayout l = formatLayout(layout);
        QStringList cells = layoutValues(l, sampleFields());
        // The other cells hold valid sample values, so the message can come only from the one
        // replaced cell.
        cells[column] = typed;
        FormatFields f = sampleFields();
        QCOMPARE(collectFormatFields(l, cells, f), message);
        // A refusal leaves the fields as they were before the call.
        QVERIFY(f == sampleFields());
    }

    void goodNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("whole") << "12";
        QTest::newRow("negative") << "-0.5";
        QTest::newRow("leading point") << ".5";
        QTest::newRow("four decimals") << "0.1234";
        QTest::newRow("padded") << " 7 ";
        // The size check does not count leading zeros: this text has 17 characters, but its value
        // is 12.
        QTest::newRow("leading zeros") << "00000000000000012";
    }
    void goodNumbers()
    {
        QFETCH(QString, typed);
        // Limit is the stricter kind, with four decimals; the label x matters only for the wording
        // of a problem. An empty result means that the text is accepted.
        QCOMPARE(numberProblem(typed, NumberKind::Limit, L("x")), QString());
    }

    void numbersShowAsPlainDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 0.5 << "0.5";
        // 0.1 has no exact binary form, so the text has to be the short decimal and not the long
        // expansion of the stored double.
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("whole") << 150.0 << "150";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero compares equal to zero but keeps its sign bit, and common number
        // formatting would print it as -0.
        QTest::newRow("negative zero") << -0.0 << "0";
        // The general number format of Qt and C would write 1e-05 here and 1e+15 in the next row.
        // Cells reject exponents, so the text shown must not contain one.
        QTest::newRow("small") << 0.00001 << "0.00001";
        QTest::newRow("large") << 1e15 << "1000000000000000";
    }
    void numbersShowAsPlainDecimals()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numberText(value), text);
    }

    // --- saving an exam's format -------------------------------------------

    void halfRoundTripsThroughTheExamRecord()
    {
        addExam(L("2"), L("HEMOGLOBIN"));
        clsLoadExam exam(m_db->connection());
        exam.LoadExam(L("2"));
        QVERIFY(exam.Found());
        FormatFields f = formatFieldsFromExam(exam);
        // The column holds a number, and the field must read 0.5 with its leading zero.
        QCOMPARE(f.MaleMinValue, L("0.5"));
        QCOMPARE(f.FeMaleMaxValue, L("3.0001"));
        QCOMPARE(f.ConversionFactor, L("18.0182"));
        const FormatLayout one = formatLayout(1);
        QCOMPARE(layoutValues(one, f).first(), L("0.5"));
        QCOMPARE(collectFormatFields(one, layoutValues(one, f), f), QString());
        ExamFormatSave s = saveOf(L("2"), f);
        // This is the pair the exam already has. The last comparison can therefore cover FormType
        // and ValueType along with the other fields.
        s.formatCode = L("1");
        s.formType = L("P");
        s.valueType = L("1");
        // Index 6 is MaleMinValue: the exam code, form type, value type, two descriptive texts and
        // additional description stand before it at 0 to 5.
        QCOMPARE(formatSaveValues(s.examCode, s.formType, s.valueType, f, s.employeeCode).at(6).toString(), L("0.5"));
        saveExamFormat(c(), s);
        exam.LoadExam(L("2"));
        QVERIFY(formatFieldsFromExam(exam) == f);
    }

    void layoutWithoutCollectionSendsEveryFieldAsRead()
    {
        addExam(L("68"), L("HIV SCREENING"));
        clsLoadExam exam(m_db->connection());
        exam.LoadExam(L("68"));
        FormatFields f = formatFieldsFromExam(exam);
        // Layout 42 has no columns, so an empty cell list is the right input. It is accepted and
        // leaves the fields as read from the exam, and the save then sends them all back.
        QCOMPARE(collectFormatFields(formatLayout(42), {}, f), QString());
        // The exam code is trimmed on its way out: the blanks around 68 are gone in the expected
        // list below.
        const QVariantList values = formatSaveValues(L(" 68 "), L("5"), L("T"), f, L("1001"));
        QCOMPARE(values.size(), 19);
        // The order is fixed, because the list goes to Lab_BF_SaveFormFormats by position. The 19
        // values are the exam code and its form and value type, 15 fields, and the employee code
        // last; the limits and the factor are sent as text.
        QCOMPARE(values, (QVariantList{"68", "5", "T", "dmin", "dmax", "add", "0.5", "1.25", "2", "3.0001", "cu", "si", "18.0182",
                                       "pa", "rem", "pb", "def", "*", "1001"}));
        saveExamFormat(c(), saveOf(L("68"), f));
        exam.LoadExam(L("68"));
        FormatFields stored = formatFieldsFromExam(exam);
        QCOMPARE(stored.FormType, L("5"));
        QCOMPARE(stored.ValueType, L("T"));
        // The save replaced P and 1 by 5 and T, while f still has the pair it was read with. After
        // the two checks above, the pair is set back so that the comparison covers the remaining
        // fields.
        stored.FormType = f.FormType;
        stored.ValueType = f.ValueType;
        QVERIFY(stored == f);
        QCOMPARE(examText(L("68"), "UpdatedBy"), L("1001"));
    }

    void savesAreRefusedWithoutExamOrFormat_data()
    {
        QTest::addColumn<QString>("exam");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("message");
        QTest::newRow("no exam") << "" << "1" << "Please open an exam first.";
        QTest::newRow("no format picked") << "2" << "" << "Please pick a result format first.";
    }
    void savesAreRefusedWithoutExamOrFormat()
    {
        QFETCH(QString, exam);
        QFETCH(QString, format);
        QFETCH(QString, message);
        addExam(L("2"), L("HEMOGLOBIN"));
        ExamFormatSave s = saveOf(exam, sampleFields());
        s.formatCode = format;
        s.formType.clear();
        s.valueType.clear();
        try {
            // Caught by hand instead of with the throws macro, because the text of the error
            // counts: it tells the user which of the two choices is missing.
            saveExamFormat(c(), s);
            QFAIL("saved");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), message);
        }
        // The row still has the form type given by addExam(), so the refusal came before any
        // change to it.
        QCOMPARE(examText(L("2"), "FormType"), L("P"));
    }

    void anUnknownExamIsAnErrorNeverAnInsert()
    {
        // Saving a format only updates an exam. With no matching row it has to raise an error,
        // since an update of zero rows would otherwise pass for a successful save.
        QVERIFY_THROWS_EXCEPTION(DbError, saveExamFormat(c(), saveOf(L("404"), sampleFields())));
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbCoLabExam")), 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..TBLAB_BUILDTVALUES")), 0);
    }

    void theProcedureRefusesBadNumbers()
    {
        addExam(L("2"), L("HEMOGLOBIN"));
        QVariantList v = formatSaveValues(L("2"), L("P"), L("1"), sampleFields(), L("1001"));
        // Goes straight to the procedure, past the cell checks of collectFormatFields(). The
        // procedure has to enforce the four decimals of MaleMinValue, at index 6, by itself, for
        // callers that did not collect from a grid.
        v[6] = L("0.12345");
        QVERIFY_THROWS_EXCEPTION(DbError, c().call(L("Lab_BF_SaveFormFormats"), v));
        v[6] = L("abc");
        QVERIFY_THROWS_EXCEPTION(DbError, c().call(L("Lab_BF_SaveFormFormats"), v));
        QCOMPARE(examText(L("2"), "FormType"), L("P"));
    }

    void thresholdAndCodedFormatAreSavedWithTheFormat()
    {
        addExam(L("68"), L("HIV SCREENING"));
        ExamFormatSave s = saveOf(L("68"), sampleFields());
        s.threshold = StoredThreshold{L("below 1.0 S/CO"), L("123")};
        s.codedFormat = CodedFormat{L("|RBC|<nl>|"), true};
        saveExamFormat(c(), s);
        // Saving again replaces the one row of each.
        s.threshold = StoredThreshold{L("below 0.9"), L("1")};
        s.codedFormat = CodedFormat{L("<frame-text>"), false};
        saveExamFormat(c(), s);
        // Two saves left one row in each table, so the second replaced the first. The values read
        // below are those of the second save.
        QCOMPARE(test::countRows(c(), L("LABORATORY..TBLAB_BUILDTVALUES")), 1);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLab_BuildMyFormat")), 1);
        const std::optional<StoredThreshold> t = loadThreshold(c(), L("68"));
        QVERIFY(t);
        QCOMPARE(t->value, L("below 0.9"));
        QCOMPARE(t->cutOffCode, L("1"));
        const std::optional<CodedFormat> coded = loadCodedFormat(c(), L("68"));
        QVERIFY(coded);
        QCOMPARE(coded->text, L("<frame-text>"));
        QVERIFY(!coded->halfSheet);
        // An exam without a stored threshold or coded format gives an empty optional and not an
        // error, so callers have to test the result before they use it.
        QVERIFY(!loadThreshold(c(), L("2")));
        QVERIFY(!loadCodedFormat(c(), L("2")));
        // A long cut-off code is stored whole.
        s.threshold = StoredThreshold{L("x"), L("123")};
        saveExamFormat(c(), s);
        QCOMPARE(loadThreshold(c(), L("68"))->cutOffCode, L("123"));
    }

    void aFailingThresholdRollsTheFormatSaveBack_data()
    {
        // Either of the two side saves can fail, and in both cases the exam's own row has to come
        // back to its earlier state.
        QTest::addColumn<QString>("failing");
        QTest::newRow("threshold") << "LABORATORY.Lab_SaveTValue";
        QTest::newRow("coded format") << "LABORATORY.Lab_BF_SaveMyCodedFormat";
    }
    void aFailingThresholdRollsTheFormatSaveBack()
    {
        QFETCH(QString, failing);
        addExam(L("68"), L("HIV SCREENING"));
        // The body does nothing but throw, so the return type must be spelled out: the compiler
        // would otherwise deduce void, which does not fit a procedure that returns a Recordset.
        ScopedProcedure broken({failing, 0, 99, true, [](Connection&, const ProcArgs&) -> Recordset {
                                    throw DbError(L("disk full"));
                                }});
        ExamFormatSave s = saveOf(L("68"), sampleFields());
        s.fields.cuUnit = L("changed");
        s.threshold = StoredThreshold{L("t"), L("1")};
        s.codedFormat = CodedFormat{L("c"), false};
        QVERIFY_THROWS_EXCEPTION(DbError, saveExamFormat(c(), s));
        // Whatever was written before the failing call has to be undone. The exam keeps its unit
        // cu, not the new text, and its form type P, and neither side table has a row.
        QCOMPARE(examText(L("68"), "cuUnit"), L("cu"));
        QCOMPARE(examText(L("68"), "FormType"), L("P"));
        QCOMPARE(test::countRows(c(), L("LABORATORY..TBLAB_BUILDTVALUES")), 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLab_BuildMyFormat")), 0);
    }

    void cutOffChoices()
    {
        c().execute(L("INSERT INTO LABORATORY..tbLab_BuildCutOffValues (Code, CutOffValue) VALUES ('1', 'NON-REACTIVE'), ('123', 'HIGH')"));
        // A choice without a text is allowed; its entry then shows the code alone, without the
        // dash.
        c().execute(L("INSERT INTO LABORATORY..tbLab_BuildCutOffValues (Code, CutOffValue) VALUES ('9', NULL)"));
        const QList<CutOffChoice> list = loadCutOffChoices(c());
        QCOMPARE(list.size(), 3);
        // Each entry ends with 100 blanks and the code once more, so the code can be read from the
        // end of the text however long the description is. For code 123 that is 123-HIGH, the
        // blanks, and 123.
        const QString blanks(100, QLatin1Char(' '));
        // Looked up by code, because the order of the choices is not part of this test.
        QMap<QString, QString> byCode;
        for (const CutOffChoice& ch : list)
            byCode.insert(ch.code, ch.text);
        QCOMPARE(byCode.value(L("1")), L("1-NON-REACTIVE") + blanks + L("1"));
        QCOMPARE(byCode.value(L("123")), L("123-HIGH") + blanks + L("123"));
        QCOMPARE(byCode.value(L("9")), L("9") + blanks + L("9"));
    }

    // --- the catalogue ------------------------------------------------------

    void numbering_data()
    {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty catalogue") << QList<int>{} << "1";
        // The next number is the highest stored one plus 1: after 1, 2 and 5 comes 6, and the gap
        // at 3 and 4 stays open.
        QTest::newRow("with a gap") << QList<int>{1, 2, 5} << "6";
    }
    void numbering()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QString, next);
        for (int code : stored)
            addFormat(code, "F", "P", "1");
        QCOMPARE(nextFormatCode(c()), next);
        // In New mode the save finds the number itself, even when none is given, and returns it.
        // Callers have to go on with the returned number.
        QCOMPARE(saveFormFormat(c(), {QString(), L("NEW"), true, L("P"), L("Z")}, FormatSaveMode::New), next);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLab_BuildFormFormats")), int(stored.size()) + 1);
    }

    void twoWorkstationsAddingAtOnce()
    {
        addFormat(1, "ONE", "P", "1");
        ConnectionPtr other = m_db->connect();
        // Both workstations are offered number 2, because asking for the next number does not
        // reserve it.
        QCOMPARE(nextFormatCode(c()), L("2"));
        QCOMPARE(nextFormatCode(*other), L("2"));
        QCOMPARE(saveFormFormat(*other, {L("2"), L("THEIRS"), true, L("P"), L("2")}, FormatSaveMode::New), L("2"));
        // By now 2 belongs to the other workstation, so the save moves on to 3 and returns that.
        // Keeping the proposed number would overwrite THEIRS or fail on the duplicate.
        QCOMPARE(saveFormFormat(c(), {L("2"), L("MINE"), false, L("P"), L("3")}, FormatSaveMode::New), L("3"));
        // The rows come in order of their numbers, so rows 1 and 2 are formats 2 and 3.
        const Recordset rs = listFormFormats(c(), false, QString());
        QCOMPARE(rs.rowCount(), 3);
        QCOMPARE(rs.row(1).text(L("Description")), L("THEIRS"));
        QCOMPARE(rs.row(2).text(L("Description")), L("MINE"));
        QCOMPARE(rs.row(2).text(L("Active")), L("0"));
    }

    void twoWorkstationsAddingInParallel()
    {
        // Two workstations, each on its own connection and thread, add
        // formats at the same moment: every format gets a number of its own.
        addFormat(1, "ONE", "P", "1");
        const ConnectionSettings settings = m_db->settings();
        QStringList errors[2];
        QStringList codes[2];
        std::atomic<int> ready{0};
        // Each thread writes only to its own slot of codes and errors, and the slots are read
        // after both joins, so no lock is needed. Errors are collected rather than checked here,
        // because a failing QCOMPARE would only return from the lambda.
        auto work = [&](int w) {
            try {
                ConnectionPtr own = Connection::open(settings, OpenMode::Existing);
                ++ready;
                // Both threads wait until each has its connection open, so that the saves really
                // overlap. Without the wait, one thread could finish its five before the other has
                // connected.
                while (ready.load() < 2)
                    std::this_thread::yield();
                for (int i = 0; i < 5; ++i)
                    codes[w] << saveFormFormat(*own, {QString(), QStringLiteral("W%1 F%2").arg(w).arg(i), true, L("P"), L("1")},
                                               FormatSaveMode::New);
            } catch (const DbError& e) {
                // Counts up here too: if one connection cannot be opened, the other thread would
                // otherwise wait forever. An error after the wait makes it 3, which does no harm,
                // as the loop tests for less than 2.
                ++ready;
                errors[w] << e.description();
            }
        };
        std::thread a(work, 0), b(work, 1);
        a.join();
        b.join();
        QCOMPARE(errors[0].join(L("; ")), QString());
        QCOMPARE(errors[1].join(L("; ")), QString());
        QSet<QString> all;
        for (const QStringList& list : codes)
            for (const QString& code : list)
                all.insert(code);
        // A set drops repeats, so ten entries mean that no number was given out twice across the
        // two threads.
        QCOMPARE(all.size(), 10);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLab_BuildFormFormats")), 11);
        // Eleven rows and 12 as the next number mean that 1 to 11 are all in use: the competing
        // saves left no gap.
        QCOMPARE(nextFormatCode(c()), L("12"));
    }

    void editingChangesOnlyTheLoadedFormat()
    {
        addFormat(1, "ONE", "P", "1");
        addFormat(2, "TWO", "P", "2");
        // Existing mode keeps the number and replaces the other four values. The row of format 1
        // must stay as it was, which would fail if the update were not limited to one number.
        QCOMPARE(saveFormFormat(c(), {L("2"), L("TWO (CHANGED)"), false, L("H"), L("U")}, FormatSaveMode::Existing), L("2"));
        const Recordset rs = listFormFormats(c(), false, QString());
        QCOMPARE(rs.row(0).text(L("Description")), L("ONE"));
        QCOMPARE(rs.row(1).text(L("Description")), L("TWO (CHANGED)"));
        QCOMPARE(rs.row(1).text(L("FormType")), L("H"));
        QCOMPARE(rs.row(1).text(L("ValueType")), L("U"));
        QCOMPARE(rs.row(1).text(L("Active")), L("0"));
    }

    void catalogueSavesAreRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("mode");
        // A description of blanks counts as empty.
        QTest::newRow("empty description") << "1" << "  " << int(FormatSaveMode::Existing);
        QTest::newRow("empty description, new") << "" << "" << int(FormatSaveMode::New);
        // Changing a number that is not stored is an error; it must not turn into adding a format
        // 7.
        QTest::newRow("number not stored") << "7" << "X" << int(FormatSaveMode::Existing);
        QTest::newRow("not a number") << "1a" << "X" << int(FormatSaveMode::Existing);
        // The largest signed 16-bit number is 32767, so 40000 cannot be a format number. It has to
        // be refused, not cut down to fit.
        QTest::newRow("beyond 16 bits") << "40000" << "X" << int(FormatSaveMode::Existing);
        QTest::newRow("zero") << "0" << "X" << int(FormatSaveMode::Existing);
    }
    void catalogueSavesAreRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, description);
        QFETCH(int, mode);
        addFormat(1, "ONE", "P", "1");
        QVERIFY_THROWS_EXCEPTION(DbError, saveFormFormat(c(), {code, description, true, L("P"), L("1")}, FormatSaveMode(mode)));
        // One row, still with its old description: the refused save neither added a format nor
        // changed the stored one.
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLab_BuildFormFormats")), 1);
        QCOMPARE(c().scalar(L("SELECT Description FROM LABORATORY..tbLab_BuildFormFormats")).toString(), L("ONE"));
    }

    void searchIsLiteralAndListsFiveColumns()
    {
        addFormat(1, "100% REACTIVE", "P", "1");
        addFormat(2, "1000 UNITS", "", "");
        addFormat(3, "A_B", "P", "2");
        addFormat(4, "AXB", "P", "3");
        addFormat(5, "O`NEIL FORMAT", "P", "4");
        // With the flag off the search text has no effect, and all five formats are listed.
        const Recordset all = listFormFormats(c(), false, L("ignored"));
        QCOMPARE(all.rowCount(), 5);
        QStringList names;
        for (int i = 0; i < 5; ++i)
            names << all.columnName(i);
        // Code that reads the list by position depends on this order. The letter case of the names
        // is left out of the comparison.
        QCOMPARE(names.join(QLatin1Char(',')).toLower(), L("formcode,description,formtype,valuetype,active"));
        QCOMPARE(all.row(1).text(L("FormType")), QString());
        // The percent sign is a wildcard in SQL's LIKE. Taken as one, 100% would also find 1000
        // UNITS; taken literally it finds one format.
        const Recordset percent = listFormFormats(c(), true, L("100%"));
        QCOMPARE(percent.rowCount(), 1);
        QCOMPARE(percent.first().text(L("Description")), L("100% REACTIVE"));
        // The underscore is the other wildcard, for a single character. Unescaped, A_ would find
        // AXB as well as A_B.
        QCOMPARE(listFormFormats(c(), true, L("A_")).rowCount(), 1);
        // The search matches from the beginning of the description: A_B and AXB are found, while
        // 100% REACTIVE and O`NEIL FORMAT contain an A only further in.
        QCOMPARE(listFormFormats(c(), true, L("a")).rowCount(), 2);  // letter case does not count
        QCOMPARE(listFormFormats(c(), true, L("O`")).rowCount(), 1);
        QCOMPARE(listFormFormats(c(), true, L("zzz")).rowCount(), 0);
        QCOMPARE(listFormFormats(c(), true, QString()).rowCount(), 5);
        // A search text longer than the stored descriptions gives an empty list and not an error.
        QCOMPARE(listFormFormats(c(), true, QString(300, QLatin1Char('x'))).rowCount(), 0);
        // The format search of the exam-search dialog: number or description.
        QCOMPARE(searchFormatsToPick(c(), QString()).rowCount(), 5);
        // No description begins with 3, so this row is found by its number.
        QCOMPARE(searchFormatsToPick(c(), L("3")).first().text(L("Description")), L("A_B"));
        QCOMPARE(searchFormatsToPick(c(), L("A_")).rowCount(), 1);
        QCOMPARE(searchFormatsToPick(c(), L("1")).rowCount(), 2);  // number 1, and the descriptions beginning "1"
    }

    void formatCodeOfAPair()
    {
        // Formats 7 and 3 share a pair, with the higher number added first, so an answer that
        // merely took the first inserted row would show up as 7.
        addFormat(7, "SEVEN", "P", "1");
        addFormat(3, "THREE", "P", "1");
        addFormat(5, "FIVE", "H", "");
        auto code = [&](const char* valueType, const char* formType) {
            return c().call(L("Laboratory.dbo.fn_LabGetFormatCode"), {L(valueType), L(formType)}).first().text(L("Code"));
        };
        QCOMPARE(code("1", "P"), L("3"));  // value type first; the lowest number of a repeated pair
        // The same two letters the other way round match no format. 0 is the answer for not found,
        // and it cannot clash with a format, since number 0 is refused when saving.
        QCOMPARE(code("P", "1"), L("0"));
        // An empty value type is matched like any other value and finds format 5. With both empty
        // nothing matches, because no format was added that way.
        QCOMPARE(code("", "H"), L("5"));
        QCOMPARE(code("", ""), L("0"));
    }

    void activeColumnAndCodeList()
    {
        // A format without an active mark counts as active; of the texts tried here only 0
        // switches it off.
        QVERIFY(formatActiveFromText(QString()));
        QVERIFY(formatActiveFromText(L("1")));
        QVERIFY(formatActiveFromText(L("True")));
        QVERIFY(!formatActiveFromText(L("0")));
        const QStringList codes = formatCodeList();
        // The list is one empty entry, the digits 0 to 9 and the letters A to Z: 1 + 10 + 26 = 37.
        // The empty entry shifts the digits by one, so 9 is at index 10.
        QCOMPARE(codes.size(), 37);
        QCOMPARE(codes.first(), QString());
        QCOMPARE(codes.at(10), L("9"));
        QCOMPARE(codes.last(), L("Z"));
    }

    void demoCataloguesEveryLayout()
    {
        m_db->loadDemo();
        // The round trip goes from number to pair and back. It holds only while no lower number in
        // the demo data has the same pair, because the look-up returns the lowest; a new demo
        // format that repeats a pair can break it.
        for (int layout : {1, 4, 5, 6, 7, 8, 10, 11, 13, 42, 45}) {
            const Recordset rs = c().query(L("SELECT FormType, ValueType FROM LABORATORY..tbLab_BuildFormFormats WHERE FormCode = ?"),
                                           {layout});
            QVERIFY2(!rs.isEmpty(), qPrintable(QString::number(layout)));
            const QString found = c().call(L("fn_LabGetFormatCode"), {rs.first().text(L("ValueType")), rs.first().text(L("FormType"))})
                                      .first()
                                      .text(L("Code"));
            QCOMPARE(found, QString::number(layout));
        }
        QVERIFY(loadThreshold(c(), L("68")));
        QVERIFY(!loadCutOffChoices(c()).isEmpty());
        clsLoadExam exam(m_db->connection());
        exam.LoadExam(L("22"));
        QCOMPARE(formatFieldsFromExam(exam).ConversionFactor, L("18.0182"));
    }

    // --- the sample print-outs ---------------------------------------------

    void sampleChoice_data()
    {
        QTest::addColumn<QString>("formType");
        QTest::addColumn<QString>("valueType");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("argument");
        const int R = SampleChoice::Routine, M = SampleChoice::Message, N = SampleChoice::Nothing;
        QTest::newRow("E 1") << "E" << "1" << R << "PrintSampleHLAScreening" << "";
        QTest::newRow("E 2") << "E" << "2" << R << "PrintSampleHLASpecific" << "";
        // E with 3 gives neither a routine nor a message, unlike H or P with an unknown value
        // type, which give a message.
        QTest::newRow("E 3 does nothing") << "E" << "3" << N << "" << "";
        QTest::newRow("F") << "F" << "Q" << R << "PrintSampleFlowCytometry" << "";
        QTest::newRow("G") << "G" << "" << R << "PrintSampleCrossmatch" << "";
        QTest::newRow("H empty") << "H" << "" << R << "PrintSampleAPTT" << "";
        QTest::newRow("H A") << "H" << "A" << R << "PrintSampleAPTT" << "";
        QTest::newRow("H C") << "H" << "C" << R << "PrintSampleStoneAnalysis" << "";
        QTest::newRow("H F") << "H" << "F" << R << "PrintSampleSemenAnalysis" << "";
        QTest::newRow("H H") << "H" << "H" << R << "PrintSampleHistopath" << "";
        QTest::newRow("H L") << "H" << "L" << R << "PrintSampleLupus" << "";
        QTest::newRow("H P") << "H" << "P" << R << "PrintSamplePapsmear" << "";
        QTest::newRow("H U") << "H" << "U" << R << "PrintSampleUrinalysis" << "";
        // T, E and O share one routine, and the value type is handed on as its argument to tell
        // them apart.
        QTest::newRow("H T") << "H" << "T" << R << "PrintSampleFecalysis" << "T";
        QTest::newRow("H E") << "H" << "E" << R << "PrintSampleFecalysis" << "E";
        QTest::newRow("H O") << "H" << "O" << R << "PrintSampleFecalysis" << "O";
        QTest::newRow("H 2") << "H" << "2" << R << "PrintSampleWithInterpretation" << "";
        QTest::newRow("H S") << "H" << "S" << R << "PrintSampleStoolExam" << "";
        QTest::newRow("H other") << "H" << "Z" << M << "" << "";
        // The types are compared with their letter case: u is not U. The rows with lower-case h
        // and with a padded P further down show the same for the form type, which is not trimmed
        // either.
        QTest::newRow("H lower-case u") << "H" << "u" << M << "" << "";
        // The argument is the form type and not the value type: P here, and the digit itself in
        // the later loop, where 2, 3, 4 or 6 is the form type.
        for (const char* v : {"2", "3", "4", "6"})
            QTest::addRow("P %s", v) << "P" << v << R << "PrintSamplePreFormatted" << "P";
        for (const char* v : {"1", "7", "8", "B"})
            QTest::addRow("P %s", v) << "P" << v << R << "PrintSampleWithNormalValues" << "";
        QTest::newRow("P 5") << "P" << "5" << R << "PrintSampleWithCutOff" << "";
        QTest::newRow("P D") << "P" << "D" << R << "PrintSampleShortFormWithRemark" << "";
        QTest::newRow("P other") << "P" << "9" << M << "" << "";
        QTest::newRow("P empty") << "P" << "" << M << "" << "";
        QTest::newRow("X") << "X" << "1" << R << "PrintSampleHistopath" << "";
        // This pair does have a routine, so its kind is Routine, yet that routine has no template
        // and prints nothing.
        QTest::newRow("U") << "U" << "1" << R << "PrintNoSample" << "";
        QTest::newRow("J") << "J" << "" << R << "PrintSampleCultureSensitivity" << "";
        // With one of these form types the value type plays no part, which the arbitrary X stands
        // in for.
        for (const char* f : {"2", "3", "4", "6"})
            QTest::addRow("%s any", f) << f << "X" << R << "PrintSamplePreFormatted" << f;
        for (const char* f : {"1", "7", "8", "B"})
            QTest::addRow("%s any", f) << f << "X" << R << "PrintSampleWithNormalValues" << "";
        QTest::newRow("5 any") << "5" << "T" << R << "PrintSampleWithCutOff" << "";
        QTest::newRow("D any") << "D" << "" << R << "PrintSampleShortFormWithRemark" << "";
        QTest::newRow("W any") << "W" << "1" << R << "PrintSampleWidal" << "";
        QTest::newRow("both empty") << "" << "" << M << "" << "";
        QTest::newRow("lower-case h") << "h" << "U" << M << "" << "";
        QTest::newRow("padded form type") << "P " << "1" << M << "" << "";
        QTest::newRow("other form type") << "Q" << "1" << M << "" << "";
    }
    void sampleChoice()
    {
        QFETCH(QString, formType);
        QFETCH(QString, valueType);
        QFETCH(int, kind);
        QFETCH(QString, routine);
        QFETCH(QString, argument);
        const SampleChoice ch = sampleRoutineFor(formType, valueType);
        QCOMPARE(int(ch.kind), kind);
        QCOMPARE(ch.routine, routine);
        QCOMPARE(ch.argument, argument);
        // A routine is named by its text, so a name misspelled in the choice would otherwise come
        // to light only when someone prints.
        if (kind == SampleChoice::Routine)
            QVERIFY(findSampleRoutine(routine));
        // Lists name the sheet a pair prints in words; only a pair that
        // prints nothing reads "No print-out".
        QCOMPARE(resultSheetName(formType, valueType) == QLatin1String("No print-out"),
                 kind != SampleChoice::Routine || routine == QLatin1String("PrintNoSample"));
    }

    // Each routine's template, values in order (N the hospital's name, A its
    // address), subreports with their own values, caption and output.
    void sampleRoutineRows_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("subReports");  // name:value|value
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("direct");
        // The two value lists that most templates share: the address and one blank, or name,
        // address and three blanks. Values are passed by position, so the blanks count.
        const QStringList address{"A", ""}, header{"N", "A", "", "", ""};
        const auto row = [](const char* r, const char* t, const QStringList& v, const QStringList& subs, const char* caption,
                            bool direct = false) {
            QTest::newRow(r) << L(r) << L(t) << v << subs << L(caption) << direct;
        };
        row("PrintSampleAPTT", "LabPrint_APTT.RPT", address, {}, "APTT Result");
        row("PrintSampleCrossmatch", "LabPrint_Crossmatch.RPT", header, {}, "Crossmatch Result");
        row("PrintSampleFlowCytometry", "LabPrint_FlowCytometry.RPT", header, {}, "Flowcytometry Result");
        row("PrintSampleHLAScreening", "LabPrint_HLA_Screening.RPT", header, {}, "HLA Antibody Screening Result");
        row("PrintSampleHLASpecific", "LabPrint_HLA_Specific.RPT", header, {}, "HLA Antibody Specific Result");
        // The first value is blank and the address comes second, unlike in the shared lists.
        row("PrintSampleCultureSensitivity", "LabPrint_CS.RPT", {"", "A"}, {"Antibiotic:"}, "Kirby - Bauer Method");
        row("PrintSampleHistopath", "LabPrint_Histopath.RPT", header + QStringList{"X", "False"}, {},
            "Surgical Pathology / Cytology Report");
        row("PrintSampleUrinalysis", "LabPrint_Urinalysis.RPT", address, {}, "");
        row("PrintSampleWidal", "LabPrint_Widal.RPT", address, {}, "");
        row("PrintSampleStoneAnalysis", "LabPrint_StoneAnalysis.RPT", header, {}, "Stone Analysis Result");
        row("PrintSampleStoolExam", "LabPrint_StoolExam.RPT", address, {}, "Stool Analysis Result", true);
        row("PrintNoSample", "", {}, {}, "");
        row("PrintSamplePapsmear", "LabPrint_Papsmear.RPT", header, {}, "Department of Laboratory Medicine");
        // Each of the six subreports gets two values, a blank and 1, written here as "|1".
        row("PrintSamplePreFormatted", "LabPrint_PreFormattedExams.RPT", header,
            {"ShortForm.rpt:|1", "NormalValueFormat.rpt:|1", "ConversionFactor.rpt:|1", "SpecificColumn1.rpt:|1",
             "SpecificColumn2.rpt:|1", "NormalValueRangeFormat.rpt:|1"},
            "Department of Laboratory Medicine");
        row("PrintSampleLupus", "LabPrint_Lupus.RPT", header, {}, "CYA Result");
        row("PrintSampleWithNormalValues", "LabPrint_With_NormalValues.RPT", address, {"Conversion:", "SI:"}, "Laboratory Result");
        row("PrintSampleFecalysis", "LabPrint_Fecalysis.RPT", address, {}, "Clinical Microscopy Result");
        row("PrintSampleWithCutOff", "LabPrint_WithCutOff.RPT", address, {}, "Laboratory Result");
        row("PrintSampleShortFormWithRemark", "LabPrint_ShortFormWIthRemark.RPT", header + QStringList{"1"}, {},
            "Laboratory Result");
        row("PrintSampleWithInterpretation", "LabPrint_WithInterpretation.RPT", header, {},
            "Laboratory Result With Interpretation");
        row("PrintSampleSemenAnalysis", "LabPrint_SemenAnalysis.RPT", address, {}, "Semen Analysis Report");
    }
    void sampleRoutineRows()
    {
        QFETCH(QString, routine);
        QFETCH(QString, templateName);
        QFETCH(QStringList, values);
        QFETCH(QStringList, subReports);
        QFETCH(QString, caption);
        QFETCH(bool, direct);
        const SampleRoutine* r = findSampleRoutine(routine);
        // A failed QVERIFY leaves the function, so an unknown name ends the test here instead of
        // reading through a null pointer below.
        QVERIFY(r);
        QCOMPARE(r->templateName, templateName);
        QCOMPARE(sampleValueTexts(r->values, L("N"), L("A")), values);
        QStringList subs;
        // Joining hides a difference: no values and one blank value both leave nothing after the
        // colon. sampleRoutinesTable() therefore checks separately that the subreport of
        // PrintSampleCultureSensitivity has exactly one blank value.
        for (const SampleSubReport& sub : r->subReports)
            subs << sub.name + L(":") + sampleValueTexts(sub.values, L("N"), L("A")).join(L("|"));
        QCOMPARE(subs, subReports);
        QCOMPARE(r->caption, caption);
        QCOMPARE(r->printDirectly, direct);
    }

    void sampleRoutinesTable()
    {
        // Matches the 21 rows of the table above, so a routine added without a row there is
        // noticed here.
        QCOMPARE(sampleRoutines().size(), 21);
        const QString name = L("GENERAL HOSPITAL"), address = L("1 MAIN ST");
        const SampleRoutine* cs = findSampleRoutine(L("PrintSampleCultureSensitivity"));
        QCOMPARE(sampleValueTexts(cs->values, name, address), (QStringList{"", address}));
        QCOMPARE(cs->subReports.size(), 1);
        QCOMPARE(sampleValueTexts(cs->subReports.first().values, name, address), QStringList{""});
        const SampleRoutine* pre = findSampleRoutine(L("PrintSamplePreFormatted"));
        QCOMPARE(sampleValueTexts(pre->values, name, address), (QStringList{name, address, "", "", ""}));
        QCOMPARE(pre->subReports.size(), 6);
        QCOMPARE(pre->subReports.last().name, L("NormalValueRangeFormat.rpt"));
        for (const SampleSubReport& s : pre->subReports)
            QCOMPARE(sampleValueTexts(s.values, name, address), (QStringList{"", "1"}));
        const SampleRoutine* histo = findSampleRoutine(L("PrintSampleHistopath"));
        QCOMPARE(sampleValueTexts(histo->values, name, address), (QStringList{name, address, "", "", "", "X", "False"}));
        QCOMPARE(findSampleRoutine(L("PrintSampleUrinalysis"))->caption, QString());
        QCOMPARE(findSampleRoutine(L("PrintSampleWidal"))->caption, QString());
        int direct = 0;
        for (const SampleRoutine& r : sampleRoutines()) {
            direct += r.printDirectly ? 1 : 0;
            // Holds in both directions: PrintNoSample has no template, and a routine under another
            // name must have one.
            QVERIFY(r.templateName.isEmpty() == (r.name == L("PrintNoSample")));
        }
        // One routine in the whole table prints directly, and the next line names it, so a flag
        // set by mistake on another routine fails the count.
        QCOMPARE(direct, 1);
        QVERIFY(findSampleRoutine(L("PrintSampleStoolExam"))->printDirectly);
        QCOMPARE(sampleValueTexts(findSampleRoutine(L("PrintSampleWithNormalValues"))->values, name, address),
                 (QStringList{address, ""}));
    }
};

// The generated .moc file has to be included after the class: Q_OBJECT stands in a source file
// here, so the code generated for it is compiled as part of this one and needs the full class
// definition.
LAB_TEST_MAIN(TestFormatsCore)
#include "tst_formatscore.moc"
