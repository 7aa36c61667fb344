// The reagent use of a period: which machine a line ran on and what it
// consumed (the source), the two reagent reports on a small laboratory
// (golden files), and their launchers printing the real templates.
#include "launcherfixture.h"
#include "support/golden.h"

using namespace lab;
using namespace lab::test;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const QString kGolden = QStringLiteral(LAB_REPORTS_TEST_DIR "/golden");

QDateTime at(int day, int h = 9, int m = 0, int s = 0) { return QDateTime(QDate(2024, 3, day), QTime(h, m, s)); }

// A line of the exam with its result saved at `resulted` (none when
// invalid), sent by `analyser` when given.
qint64 addLine(db::Connection& c, const char* exam, const QDateTime& resulted, const char* status = "W", const char* analyser = "",
               const char* quantity = "1")
{
    c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, Quantity, RequestDate, RequestStatus, TransDate) "
                "VALUES ('100231', '26001201', ?, 'LB1', ?, ?, ?, ?)"),
              {L(exam), L(quantity), at(1), L(status), at(1)});
    const qint64 line = c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toLongLong();
    if (resulted.isValid())
        c.execute(L("INSERT INTO LABORATORY..tbLabLogBook (RequestNum, LabExamID, SectionID, ResultDate, EnteredBy) VALUES (?, ?, '', ?, '1002')"),
                  {line, L(exam), resulted});
    if (*analyser)
        c.execute(L("INSERT INTO LABORATORY..tbLabAnalyserResults (RequestNum, ItemID, Result, InstrumentID, ReceivedDate) VALUES (?, ?, '1', ?, ?)"),
                  {line, L(exam), L(analyser), resulted});
    return line;
}

// Two sections. Creatinine runs on the chemistry analyser (one reagent,
// sample cups) or by hand (more reagent, pipette tips, more wastage); the
// blood sugar has no manual procedure, so a line without an analyser uses
// its first machine; the blood count's diluent is measured to four
// decimals; the bleeding time has no machine and the ESR a manual procedure
// without items. March 2024: two creatinine lines from the analyser, one by
// hand; a cancelled, a refunded and a waiting one, one resulted a second
// before the period and one from the analyser at its end; a sugar line; three blood counts
// from the analyser, one charged twice; a bleeding time and an ESR.
void loadLaboratory(db::Connection& c)
{
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY')"));
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, Status) VALUES ('27', 'CREATININE', '2', 'A'), "
                "('22', 'FASTING BLOOD SUGAR', '2', 'A'), ('10', 'COMPLETE BLOOD COUNT', '1', 'A'), ('40', 'BLEEDING TIME', '1', 'A'), "
                "('41', 'ERYTHROCYTE SEDIMENTATION RATE', '1', 'A')"));
    c.execute(L("INSERT INTO INVENTORY..tbInvItem (ItemID, ItemName, Unit, SupplierID, SupplierName, Location) VALUES "
                "('5001', 'CREATININE REAGENT KIT', 'mL', 'S01', 'MEDILAB SUPPLY', '214'), "
                "('5003', 'SAMPLE CUP', 'pc', 'S02', 'CLINICARE TRADING', '214'), "
                "('5004', 'PIPETTE TIP 200 uL', 'pc', 'S02', 'CLINICARE TRADING', '214'), "
                "('5006', 'CELL PACK DILUENT', 'L', 'S01', 'MEDILAB SUPPLY', '214')"));
    c.execute(L("INSERT INTO LABORATORY..tbLabInstrumentname (InstrumentID, InstrumentName) VALUES ('COBAS', 'COBAS C111'), ('SYSMEX', 'SYSMEX XN-350')"));
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabReagents (ReagentCode, Reagent, Status, invitemid, Classification) VALUES "
                "('6', 'COBAS C111', '1', '27', '2'), ('7', 'MANUAL JAFFE METHOD', '1', '27', '0'), "
                "('8', 'GLUCOMETER', '1', '22', '1'), ('9', 'COBAS C111', '1', '22', '2'), "
                "('11', 'SYSMEX XN-350', '1', '10', '2'), ('12', 'MANUAL', '1', '41', '-1')"));
    struct Use { const char* exam; const char* machine; int line; const char* item; const char* qty; const char* wastage; };
    const Use uses[] = {{"27", "6", 1, "5001", "0.25", "0.05"}, {"27", "6", 2, "5003", "1", ""},   {"27", "7", 1, "5001", "1", "0.1"},
                        {"27", "7", 2, "5004", "2", "1"},       {"22", "8", 1, "5004", "1", ""},   {"22", "9", 1, "5003", "1", ""},
                        {"10", "11", 1, "5006", "0.1234", "0.0001"}, {"10", "11", 2, "5003", "1", ""}};
    for (const Use& u : uses)
        c.execute(L("INSERT INTO LABORATORY..tbLabExamItems (ExamID, MachineCode, LineNo, ItemID, Quantity, Wastage, Active) VALUES (?, ?, ?, ?, ?, ?, '1')"),
                  {L(u.exam), L(u.machine), u.line, L(u.item), L(u.qty), L(u.wastage)});

    addLine(c, "27", at(5), "W", "COBAS");
    addLine(c, "27", at(6), "V", "COBAS");
    addLine(c, "27", at(7), "V");
    addLine(c, "27", at(8), "R", "COBAS");
    addLine(c, "27", at(8), "C");
    addLine(c, "27", QDateTime(), "X");
    addLine(c, "27", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), "V");
    addLine(c, "27", at(31, 23, 59, 30), "V", "COBAS");
    addLine(c, "27", QDateTime(QDate(2024, 4, 1), QTime(0, 0)), "V");
    addLine(c, "22", at(9), "V");
    addLine(c, "10", at(10), "V", "SYSMEX");
    addLine(c, "10", at(11), "V", "SYSMEX", "2");
    addLine(c, "10", at(12), "W", "SYSMEX");
    addLine(c, "40", at(12), "V");
    addLine(c, "41", at(13), "V");
}

QStringList sourceRows(db::Connection& c, const QVariantList& args)
{
    QStringList out;
    for (const db::Row r : c.call(L("Laboratory..Lab_Report_ReagentUse"), args))
        out << QStringList{r.text(L("Section")), r.text(L("Exam")), r.text(L("Machine")), r.text(L("Item")), r.text(L("Procedures")),
                           r.text(L("ProceduresOnce")), r.text(L("Quantity")), r.text(L("Wastage")), r.text(L("Total"))}
                   .join(L("|"));
    return out;
}

} // namespace

class TestReagents : public QObject {
    Q_OBJECT

private slots:
    // Per item: the analyser lines use the analyser's items, the manual
    // line the manual procedure's, the sugar its first machine's; cancelled,
    // refunded, waiting and out-of-period lines use nothing; four decimals
    // add up exactly; exams without items are listed, never dropped.
    void sourceByItem()
    {
        TestDatabase db;
        loadLaboratory(db.conn());
        QCOMPARE(sourceRows(db.conn(), {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(23, 59)), L("ITEM")}),
                 (QStringList{
                     L("HEMATOLOGY|COMPLETE BLOOD COUNT|SYSMEX XN-350|CELL PACK DILUENT|4|4|0.4936|0.0004|0.494"),
                     L("CHEMISTRY|CREATININE|COBAS C111|CREATININE REAGENT KIT|3|3|0.75|0.15|0.9"),
                     L("CHEMISTRY|CREATININE|MANUAL JAFFE METHOD|CREATININE REAGENT KIT|1|1|1|0.1|1.1"),
                     L("CHEMISTRY|CREATININE|MANUAL JAFFE METHOD|PIPETTE TIP 200 uL|1|0|2|1|3"),
                     L("CHEMISTRY|FASTING BLOOD SUGAR|GLUCOMETER|PIPETTE TIP 200 uL|1|1|1|0|1"),
                     L("CHEMISTRY|CREATININE|COBAS C111|SAMPLE CUP|3|0|3|0|3"),
                     L("HEMATOLOGY|COMPLETE BLOOD COUNT|SYSMEX XN-350|SAMPLE CUP|4|0|4|0|4"),
                     L("HEMATOLOGY|BLEEDING TIME||NO ITEMS SET|1|1|||"),
                     L("HEMATOLOGY|ERYTHROCYTE SEDIMENTATION RATE|MANUAL|NO ITEMS SET|1|1|||"),
                 }));
    }

    // The order by section, and the period's edges: a start after its end
    // and a period with no results give nothing.
    void sourceBySectionAndEmpty()
    {
        TestDatabase db;
        loadLaboratory(db.conn());
        const QStringList bySection = sourceRows(db.conn(), {QDate(2024, 3, 7), QDate(2024, 3, 9), L("SECTION")});
        QCOMPARE(bySection, (QStringList{
                                L("CHEMISTRY|CREATININE|MANUAL JAFFE METHOD|CREATININE REAGENT KIT|1|1|1|0.1|1.1"),
                                L("CHEMISTRY|CREATININE|MANUAL JAFFE METHOD|PIPETTE TIP 200 uL|1|0|2|1|3"),
                                L("CHEMISTRY|FASTING BLOOD SUGAR|GLUCOMETER|PIPETTE TIP 200 uL|1|1|1|0|1"),
                            }));
        QVERIFY(sourceRows(db.conn(), {QDate(2024, 3, 31), QDate(2024, 3, 1), L("SECTION")}).isEmpty());
        QVERIFY(sourceRows(db.conn(), {QDate(2024, 1, 1), QDate(2024, 1, 31), L("SECTION")}).isEmpty());
    }

    // A wastage that is not a number is named, never read as nothing.
    void wastageNotANumber()
    {
        TestDatabase db;
        loadLaboratory(db.conn());
        db.conn().execute(L("UPDATE LABORATORY..tbLabExamItems SET Wastage = 'two drops' WHERE ExamID = '22'"));
        try {
            db.conn().call(L("Laboratory..Lab_Report_ReagentUse"), {QDate(2024, 3, 1), QDate(2024, 3, 31), L("ITEM")});
            QFAIL("read");
        } catch (const db::DbError& e) {
            QVERIFY2(e.description().contains(L("The wastage 'two drops' of item 5004 is not a number.")), qPrintable(e.description()));
        }
    }

    void templates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("golden");
        const QString s = L("03/01/2024");
        const QString e = L("03/31/2024");
        QTest::newRow("per section") << L("Reagent Report per Section.rpt") << s << e << L("ReagentPerSection.txt");
        QTest::newRow("per section, start after end") << L("Reagent Report per Section.rpt") << e << s << L("ReagentPerSection_Empty.txt");
        QTest::newRow("per item") << L("Reagent Report per Item.rpt") << s << e << L("ReagentPerItem.txt");
        QTest::newRow("per item, no results") << L("Reagent Report per Item.rpt") << L("01/01/2024") << L("01/31/2024") << L("ReagentPerItem_Empty.txt");
    }
    void templates()
    {
        QFETCH(QString, file);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, golden);
        TestDatabase db;
        loadLaboratory(db.conn());
        const auto out = renderTemplate(db.conn(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, L("Laboratory"),
                                        {start, end, L("SAINT LUKE GENERAL HOSPITAL"), L("12 RIZAL AVENUE, NAGA CITY")});
        compareGolden(kGolden, golden, reporting::toText(*out));
    }

    // Each launcher asks for the period and prints its real template with
    // the hospital's name and address under its own caption.
    void launchersPrint_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("line");
        QTest::newRow("per section") << L("PrintReagentPerSection") << L("Laboratory Reagent Report per Section")
                                     << L("LABORATORY REAGENT REPORT PER SECTION") << L("CREATININE REAGENT KIT | mL | MEDILAB SUPPLY | 4 | 1.75 | 0.25 | 2");
        QTest::newRow("per item") << L("PrintReagentPerItem") << L("Laboratory Reagent Report per Item") << L("LABORATORY REAGENT REPORT PER ITEM")
                                  << L("CREATININE | MANUAL JAFFE METHOD | 1 | 1 | 1 | 0.1 | 1.1");
    }
    void launchersPrint()
    {
        QFETCH(QString, launcher);
        QFETCH(QString, caption);
        QFETCH(QString, heading);
        QFETCH(QString, line);
        LauncherFixture f;
        f.start();
        loadLaboratory(f.db->conn());
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        QString printed;
        {
            ui::ScopedModalHandler viewer([&](QWidget* w) -> int {
                if (auto* d = qobject_cast<frmDateEntry*>(w)) {
                    f.run.dialogTitles << d->lblTitle->text();
                    d->dtStart->setDate(QDate(2024, 3, 1));
                    d->dtEnd->setDate(QDate(2024, 3, 31));
                    d->cmdDate_0->click();
                    return d->result();
                }
                if (auto* v = qobject_cast<frmReportViewer*>(w)) {
                    f.run.viewerCaptions << v->windowTitle();
                    printed = reporting::toText(*CurrentReport()->render(*modMain().Connection));
                }
                return 0;
            });
            QVERIFY(reports::runLauncher(launcher));
        }
        f.stop();
        QCOMPARE(f.run.dialogTitles, QStringList{caption});
        QCOMPARE(f.run.viewerCaptions, QStringList{caption});
        QVERIFY2(printed.contains(L("HNAME")) && printed.contains(L("HADDR")) && printed.contains(heading), qPrintable(printed));
        QVERIFY2(printed.contains(line), qPrintable(printed));
    }
};

LAB_TEST_MAIN(TestReagents)
#include "tst_reagents.moc"
