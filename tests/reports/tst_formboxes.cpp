// Every captioned box of the printed forms, slips and advices shows the
// value its caption names, read from the position its caller hands that
// value in; a box whose value the caller leaves empty stays empty. Each
// form is rendered with a distinct marker in every position ("V7" for the
// seventh value, a date of February 2001 whose day is the position for a
// date), so a box that reads the wrong position shows the wrong marker.
#include "reports/gallerywalk.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include <QRegularExpression>

using namespace lab;
using reporting::BandRecord;
using reporting::Cell;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// A form: its template, how many values its callers hand it, which of them
// are dates, and each caption with the value it names: "{k}" is value k
// (1-based), "{k:d}" a date value as MM/dd/yyyy, "{k:t}" its time as
// hh:mm:ss AP.
struct Form {
    const char* file;
    int count;
    QList<int> dates;
    QList<QPair<const char*, const char*>> boxes;
};

const Form kRequestForm{"LabRequestForm.rpt", 22, {16, 18},
                        {{"Charge Slip #", "{22}"},
                         {"O.R. Number", "{10}"},
                         {"Request Type", "{11}"},
                         {"Patient", "{5}"},
                         {"Hospital #", "{3}"},
                         {"Admission #", "{4}"},
                         {"Age / Sex", "{6} / {7}"},
                         {"Birth Date", "{16:d}"},
                         {"Civil Status", "{19}"},
                         {"Admitted", "{18:d}"},
                         {"Room / Class", "{8} / {9}"},
                         {"Category", "{15}"},
                         {"Diagnosis", "{17}"},
                         {"Transplant", "{12}"},
                         {"Dialysis", "{13}"},
                         {"Requesting Physician", "{14}"}}};

const Form kChargeSlip{"LabChargeSlip.RPT", 21, {},
                       {{"Patient", "{1}"},
                        {"Account #", "{2}"},
                        {"Hospital #", "{3}"},
                        {"Charge Slip #", "{4}"},
                        {"Room", "{5}"},
                        {"Doctor", "{6}"},
                        {"Age / Sex", "{7} / {14}"},
                        {"Admission #", "{8}"},
                        {"Med. Tech.", "{9}"},
                        {"Date / Time", "{10} {16}"},
                        {"Civil Status", "{15}"},
                        {"Printed by", "{19}"}}};

const Form kAssessSlip{"AssessSlip.RPT", 17, {10, 14},
                       {{"Patient", "{1}"}, {"Assessment #", "{4}"}, {"Date", "{10:d} {14:t}"}, {"Package", "{15}"}, {"Assessed by", "{9}"}}};

const Form kCreditMemo{"LabCMForm.rpt", 16, {},
                       {{"Patient", "{9}"},
                        {"Company", "{10}"},
                        {"Hospital #", "{11}"},
                        {"Room", "{12}"},
                        {"Doctor", "{13}"},
                        {"Age / Sex", "{14} / {15}"},
                        {"Admission #", "{16}"}}};

const Form kRefundForm{"LabFormRefund.rpt", 7, {},
                       {{"Patient", "{1}"}, {"Account #", "{3}"}, {"To", "{5}"}, {"From", "{6}"}, {"Charge Slip #", "{7}"}}};

const Form kNewFormatSlip{"LabChargeslip_NewFormat.rpt", 4, {}, {{"Patient ID", "{3}"}, {"Charge Slip #", "{4}"}}};
const Form kRequestFormatSlip{"LabChargeslip_REQUESTFormat.rpt", 4, {}, {{"Hospital #", "{3}"}, {"Charge Slip #", "{4}"}}};
const Form kOtherSlip{"Chargeslip.RPT", 3, {}, {{"ID Number", "{2}"}, {"Charge Slip #", "{3}"}}};
const Form kInpatientSlip{"ChargeSlip_Formatted.RPT", 3, {}, {{"Admission #", "{2}"}, {"Charge Slip #", "{3}"}}};

} // namespace

Q_DECLARE_METATYPE(const Form*)

namespace {

QDateTime dateMarker(int k) { return QDateTime(QDate(2001, 2, k), QTime(1, k, 0)); }

QString markerText(int k, const QString& how, bool date)
{
    if (!date)
        return QStringLiteral("V%1").arg(k);
    return how == QLatin1String("t") ? QLocale::c().toString(dateMarker(k), QStringLiteral("hh:mm:ss AP"))
                                     : dateMarker(k).toString(QStringLiteral("MM/dd/yyyy"));
}

// The text a box should show: its pattern with each value's marker, or
// nothing when the caller leaves every value it names empty.
QString expectedText(const Form& form, const QString& pattern, const QList<int>& empty)
{
    static const QRegularExpression ref(QStringLiteral("\\{(\\d+)(?::([dt]))?\\}"));
    QString out;
    qsizetype at = 0;
    bool anyGiven = false;
    for (auto it = ref.globalMatch(pattern); it.hasNext();) {
        const auto m = it.next();
        const int k = m.captured(1).toInt();
        out += pattern.mid(at, m.capturedStart() - at);
        if (!empty.contains(k)) {
            out += markerText(k, m.captured(2), form.dates.contains(k));
            anyGiven = true;
        }
        at = m.capturedEnd();
    }
    out += pattern.mid(at);
    return anyGiven ? out : QString();
}

// The box right after the caption on its line: it starts where the caption
// ends. Empty when nothing is printed there.
std::optional<QString> boxAfter(const reporting::RenderedReport& r, const QString& caption)
{
    for (const BandRecord& b : r.bands)
        for (const Cell& c : b.cells) {
            if (c.kind != Cell::Kind::Text || c.isField || c.text != caption)
                continue;
            QString found;
            for (const Cell& v : b.cells)
                if (&v != &c && qAbs(v.y - c.y) <= 1.5 && v.x >= c.x + c.w - 0.5 && v.x <= c.x + c.w + 1.5)
                    found = v.text.trimmed();
            return found;
        }
    return std::nullopt;
}

} // namespace

class TestFormBoxes : public QObject {
    Q_OBJECT

private slots:
    // One row per form and caller: the positions that caller leaves empty.
    void everyBoxShowsWhatItsCaptionNames_data()
    {
        QTest::addColumn<const Form*>("form");
        QTest::addColumn<QList<int>>("empty");
        const auto row = [](const char* name, const Form& form, QList<int> empty) {
            QTest::newRow(name) << &form << std::move(empty);
        };
        row("request form, request-form window", kRequestForm, {2});
        row("request form, ward window (general form)", kRequestForm, {2, 10});
        row("request form, ward and counter windows at TALUN and BORU", kRequestForm, {2});
        row("request form, counter in-patient (general form)", kRequestForm, {2, 10, 17});
        row("request form, cash assessment", kRequestForm, {2, 8, 9, 10});
        // The blood bank's slip is charged, not paid: no O.R. number; it says
        // when the patient was admitted, as the ward's form does.
        row("request form, blood bank", kRequestForm, {2, 10});
        row("charge slip, cancellation reprint", kChargeSlip, {17, 18});
        row("charge slip, cash assessment (older slip)", kChargeSlip, {2, 17, 18});
        row("charge slip, backlog entry", kChargeSlip, {17, 18});
        row("assessment slip, reprint", kAssessSlip, {2, 3, 5, 6, 7, 8});
        row("credit memo", kCreditMemo, {2, 4, 5});
        row("refund advice", kRefundForm, {});
        row("new-format charge slip", kNewFormatSlip, {});
        row("out-patient request slip", kRequestFormatSlip, {});
        row("charge slip reprint, not admitted", kOtherSlip, {});
        row("charge slip reprint, in-patient", kInpatientSlip, {});
    }
    void everyBoxShowsWhatItsCaptionNames()
    {
        QFETCH(const Form*, form);
        QFETCH(QList<int>, empty);
        test::TestDatabase db;
        QVariantList values;
        for (int k = 1; k <= form->count; ++k) {
            if (empty.contains(k))
                values << (form->dates.contains(k) ? QVariant() : QVariant(QString()));
            else
                values << (form->dates.contains(k) ? QVariant(dateMarker(k)) : QVariant(QStringLiteral("V%1").arg(k)));
        }
        const auto out = test::renderTemplate(db.conn(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), L(form->file), QStringLiteral("LABORATORY"), values);
        QStringList wrong;
        for (const auto& [caption, pattern] : form->boxes) {
            const std::optional<QString> shown = boxAfter(*out, L(caption));
            const QString expected = expectedText(*form, L(pattern), empty);
            if (!shown)
                wrong << QStringLiteral("\"%1\": no such caption").arg(L(caption));
            else if (*shown != expected)
                wrong << QStringLiteral("\"%1\" shows \"%2\", expected \"%3\"").arg(L(caption), *shown, expected);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Every slip, form and advice a patient or a ward carries prints the
    // hospital's name whole on its one line, however long (the gallery's
    // name of 70 letters), the hospital's name or title wherever the form
    // takes it from, with nothing on the page cut or printed over.
    void everyFormPrintsALongHospitalName_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* f : {"AssessSlip.RPT", "ChargeSlip_Formatted.RPT", "Chargeslip.RPT", "CostCenterNumber.RPT", "LabCMForm.rpt",
                              "LabChargeSlip.RPT", "LabChargeslip_NewFormat.rpt", "LabChargeslip_REQUESTFormat.rpt", "LabFormRefund.rpt",
                              "LabFormRefund_reprint.rpt", "LabRequestForm.rpt", "LabRequestForm_Cytology.rpt", "LabRequestForm_Renal.rpt",
                              "LabRequestForm_Surgical.rpt"})
            QTest::newRow(f) << L(f);
    }
    void everyFormPrintsALongHospitalName()
    {
        QFETCH(QString, file);
        test::TestDatabase db;
        const QString name = reports::galleryHospitalName();
        QCOMPARE(name.size(), 70);
        auto r = reporting::Report::open(reporting::findFileIgnoringCase(QStringLiteral(LAB_SOURCE_REPORTS_DIR), file));
        r->setHospitalName(name);
        r->setDatabase(QStringLiteral("LABORATORY"));
        // The hospital's name or title the caller hands over, the rest empty.
        for (const reporting::ParameterDef& p : r->tmpl().params)
            if (p.type == reporting::ParamType::Text && (p.name == QLatin1String("HospitalName") || p.name == QLatin1String("HospitalTitle")))
                r->setParameter(p.name, name);
        const auto out = r->render(db.conn());
        int printed = 0;
        for (const reporting::Primitive& p : out->pages.front().items)
            if (p.text == name) {
                QVERIFY2(!p.wrap && !p.cut, qPrintable(file));
                ++printed;
            }
        QVERIFY2(printed > 0, qPrintable(file));
        QCOMPARE(reporting::layoutProblems(*out).join(QLatin1Char('\n')), QString());
    }

    // The request form's lines keep every word in its own column: the
    // longest exam names and specimens wrap in theirs, and the ward's
    // request types are printed whole.
    void requestFormLinesFitTheirColumns()
    {
        test::TestDatabase db;
        db::Connection& c = db.conn();
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY')"));
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID, Status) VALUES "
                                 "('1202', 'ERYTHROCYTE SEDIMENTATION RATE', 'ESR', '1', 'A'), "
                                 "('1206', 'ACTIVATED PARTIAL THROMBOPLASTIN TIME WITH MIXING STUDIES', 'APTT', '1', 'A')"));
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSpecimen (SpecimenID, Specimen) VALUES "
                                 "('S1', 'WHOLE BLOOD (EDTA)'), ('S2', 'CITRATED PLASMA, DOUBLE-SPUN, PLATELET-POOR')"));
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabRequestForm (EmployeeCode, ItemID, SpecimenID, SectionID, RequestType, RefNum) VALUES "
                                 "('1001', '1202', 'S1', '1', 'IN AM PICK UP', 'C1202L'), ('1001', '1206', 'S2', '1', 'ROUTINE', 'C1202L')"));
        QVariantList values;
        for (int k = 1; k <= kRequestForm.count; ++k)
            values << (kRequestForm.dates.contains(k) ? QVariant() : QVariant(QString()));
        values[19] = QStringLiteral("1001");
        values[21] = QStringLiteral("C1202L");
        const auto out = test::renderTemplate(c, QStringLiteral(LAB_SOURCE_REPORTS_DIR), L(kRequestForm.file), QStringLiteral("LABORATORY"), values);
        const QString text = reporting::toText(*out);
        QVERIFY2(text.contains(QStringLiteral("IN AM PICK UP")) && text.contains(QStringLiteral("ERYTHROCYTE SEDIMENTATION RATE")), qPrintable(text));
        QCOMPARE(reporting::layoutProblems(*out).join(QLatin1Char('\n')), QString());
    }
};

LAB_TEST_MAIN(TestFormBoxes)
#include "tst_formboxes.moc"
