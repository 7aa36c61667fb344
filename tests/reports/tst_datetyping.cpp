// Dates typed as people write them, key by key, into the real date boxes:
// the daily transactions dialog (Ctrl+O, then Alt+A) and the report date
// dialog (Enter) in front of the main window, and the birth date of the
// walk-in registration (Alt+S). The period the report is asked for, and the
// birth date filed, are the dates typed; a date the calendar does not hold
// is refused in words and nothing runs.
#include "launcherfixture.h"
#include "lookup/frmaddwalkin.h"
#include "mainwindow/frmlabmain.h"
#include "platform/ui/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>

using namespace lab;
using namespace lab::test;

namespace {

// Shows a window as the one the user types in.
bool activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

const QString kOutside = QStringLiteral("lies outside the calendar this system keeps (1 Jan 1900 to 31 Dec 2100).");

} // namespace

class TestDateTyping : public QObject {
    Q_OBJECT

    LauncherFixture f;
    std::unique_ptr<frmLABMain> m_w;
    std::unique_ptr<ui::ScopedScriptedPrompts> m_prompts;

    frmLABMain& mainWindow()
    {
        m_w = loadedMainWindow<frmLABMain>();
        return *m_w;
    }

    // The keys typed into the start box and the end box of each dialog; the
    // period the report is asked for ("start|end"), or the refusal shown.
    static void typedDates()
    {
        QTest::addColumn<bool>("daily");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("refusal");
        const struct { const char* name; const char* start; const char* end; const char* asked; QString refusal; } rows[] = {
            {"two digits each, with slashes", "11/01/2026", "11/30/2026", "11/01/2026|11/30/2026", {}},
            {"a one-digit day", "11/1/2026", "11/30/2026", "11/01/2026|11/30/2026", {}},
            {"without slashes", "11012026", "11302026", "11/01/2026|11/30/2026", {}},
            {"a one-digit month and day", "1/5/2026", "2/28/2026", "01/05/2026|02/28/2026", {}},
            {"the calendar's first and last days", "01/01/1900", "12/31/2100", "01/01/1900|12/31/2100", {}},
            {"with dashes", "1-15-2026", "2-28-2026", "01/15/2026|02/28/2026", {}},
            {"with dots and spaces", "11.1.2026", "11 30 2026", "11/01/2026|11/30/2026", {}},
            {"with dashes, a year cut short", "11-01-2026", "11-30-20", "",
             QStringLiteral("The End Date \"11/30/20\" is not a whole date: type the month, the day and the four digits of the year, as in 11/30/2026.")},
            {"year 0000", "11/14/0000", "11/30/2026", "", QStringLiteral("The Start Date \"11/14/0000\" ") + kOutside},
            {"after the calendar", "11/01/2026", "12312101", "", QStringLiteral("The End Date \"12/31/2101\" ") + kOutside},
            {"no such day", "11/01/2026", "02/30/2026", "", QStringLiteral("The End Date \"02/30/2026\" is not a day of the calendar.")},
            {"a year cut short", "11/01/2026", "11/30/20", "",
             QStringLiteral("The End Date \"11/30/20\" is not a whole date: type the month, the day and the four digits of the year, as in 11/30/2026.")},
        };
        for (const bool daily : {true, false})
            for (const auto& r : rows)
                QTest::addRow("%s: %s", daily ? "daily transactions" : "report date", r.name)
                    << daily << QString::fromLatin1(r.start) << QString::fromLatin1(r.end) << QString::fromLatin1(r.asked) << r.refusal;
    }

    // Types the two dates into the dialog's boxes, from the start box, and
    // gives the command; a refused date leaves the dialog open, and Esc
    // cancels it. Answers the refusals shown.
    QStringList typeIntoDialog(QDialog* d, QWidget* startBox, const QString& start, const QString& end, const std::function<void(QWidget*)>& command)
    {
        ui::ScriptedPrompts& prompts = m_prompts->get();
        if (!activate(d))
            return {QStringLiteral("the dialog did not come up")};
        startBox->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(startBox, start);
        QTest::keyClick(startBox, Qt::Key_Tab);
        QWidget* endBox = QApplication::focusWidget();
        QTest::keyClicks(endBox, end);
        command(endBox);
        QTest::qWaitFor([&] { return !d->isVisible() || !prompts.shown().isEmpty(); });
        if (d->isVisible()) {
            // Refused: the dialog waits with the focus in the box refused.
            if (!qobject_cast<QDateTimeEdit*>(QApplication::focusWidget()))
                return {QStringLiteral("the focus is not in a date box")};
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        return prompts.texts();
    }

    void checkRun(const QString& asked, const QString& refusal, const QStringList& shown)
    {
        QCOMPARE(shown, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        if (asked.isEmpty()) {
            QVERIFY(f.run.planned.isEmpty());  // nothing ran
            return;
        }
        QCOMPARE(f.run.planned.size(), 1);
        const QVariantList values = f.run.planned.first().values;
        QCOMPARE(values.value(0).toString() + QLatin1Char('|') + values.value(1).toString(), asked);
    }

private slots:
    void init()
    {
        f.startSignedIn();
        for (const char* templ : {"DailyReport.RPT", "FinishedResults.RPT", "ComparativeReportOnWorkloadAndIncome_Month.rpt"})
            f.writeStub(QLatin1String(templ));
        m_prompts = std::make_unique<ui::ScopedScriptedPrompts>();
    }
    void cleanup()
    {
        m_w.reset();
        m_prompts.reset();
        f.stop();
    }

    // The daily transactions dialog (Ctrl+O, the two dates, Alt+A for all
    // patients) and the report date dialog of the list of requests with
    // results (the two dates, Enter).
    void reportPeriod_data() { typedDates(); }
    void reportPeriod()
    {
        QFETCH(bool, daily);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, asked);
        QFETCH(QString, refusal);
        frmLABMain& w = mainWindow();
        QVERIFY(activate(&w));
        QStringList shown;
        ui::ScopedModalHandler h([&](QWidget* dialog) {
            if (auto* d = qobject_cast<frmDailyReport*>(dialog))
                shown = typeIntoDialog(d, d->dtpReportDate, start, end, [](QWidget* box) { QTest::keyClick(box, Qt::Key_A, Qt::AltModifier); });
            else if (auto* d = qobject_cast<frmDateEntry*>(dialog))
                shown = typeIntoDialog(d, d->dtStart, start, end, [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
            return qobject_cast<QDialog*>(dialog) ? static_cast<QDialog*>(dialog)->result() : 0;  // 0: the viewer
        });
        if (daily)
            QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        else
            w.menuItem(QStringLiteral("mRep_FinishedResults"))->trigger();
        checkRun(asked, refusal, shown);
        if (asked.isEmpty())
            return;
        QCOMPARE(f.run.planned.first().templateName, daily ? QStringLiteral("DailyReport.RPT") : QStringLiteral("FinishedResults.RPT"));
        if (daily)
            QCOMPARE(f.run.planned.first().values.value(5).toString(), QStringLiteral("ALL-PATIENT TRANSACTIONS"));
    }

    // A yearly report: the report year typed into the year box, Enter.
    void reportYear_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a year") << "2023" << QString();
        QTest::newRow("before the calendar") << "1899" << QStringLiteral("The Report Year \"1899\" ") + kOutside;
        QTest::newRow("cut short") << "23" << QStringLiteral("The Report Year \"23\" is not a whole year: type its four digits.");
    }
    void reportYear()
    {
        QFETCH(QString, keys);
        QFETCH(QString, refusal);
        frmLABMain& w = mainWindow();
        QVERIFY(activate(&w));
        QStringList shown;
        ui::ScopedModalHandler h([&](QWidget* dialog) {
            auto* d = qobject_cast<frmDateEntry*>(dialog);
            if (!d)
                return 0;
            ui::ScriptedPrompts& prompts = m_prompts->get();
            if (activate(d)) {
                d->dtYear->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(d->dtYear, keys);
                QTest::keyClick(d->dtYear, Qt::Key_Return);
                if (d->isVisible())
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
            shown = prompts.texts();
            return d->result();
        });
        w.menuItem(QStringLiteral("mRep_ComparativeMonth"))->trigger();
        QCOMPARE(shown, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(f.run.planned.size(), refusal.isEmpty() ? 1 : 0);
        if (refusal.isEmpty())
            QVERIFY(f.run.planned.first().values.contains(keys));
    }

    // The birth date of a walk-in typed and saved with Alt+S: filed as
    // typed, or refused with nothing filed.
    void walkInBirthDate_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("filed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a one-digit month and day") << "3/5/1961" << QDate(1961, 3, 5) << QString();
        QTest::newRow("without slashes") << "03051961" << QDate(1961, 3, 5) << QString();
        QTest::newRow("with slashes after each part") << "03/05/1961" << QDate(1961, 3, 5) << QString();
        QTest::newRow("with dashes") << "3-5-1961" << QDate(1961, 3, 5) << QString();
        QTest::newRow("before the calendar") << "03/05/1861" << QDate()
                                             << QStringLiteral("The Birth Date \"03/05/1861\" ") + kOutside;
        QTest::newRow("no such day") << "02/29/1961" << QDate() << QStringLiteral("The Birth Date \"02/29/1961\" is not a day of the calendar.");
    }
    void walkInBirthDate()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, filed);
        QFETCH(QString, refusal);
        f.db->conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbLastWalkInNum (lastopd, transnum) VALUES ('W0008', 8)"));
        ui::ScriptedPrompts& prompts = m_prompts->get();
        frmAddWalkIn w;
        QVERIFY(activate(&w));
        w.txtLastName->setText(QStringLiteral("LIM"));
        w.chkBdate->setChecked(true);
        w.mskBdate->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w.mskBdate, keys);
        QTest::keyClick(w.mskBdate, Qt::Key_S, Qt::AltModifier);
        QTest::qWaitFor([&] { return !w.isVisible() || !prompts.shown().isEmpty(); });
        const db::Recordset rs = f.db->conn().query(QStringLiteral("SELECT BirthDate FROM PATIENT_DATA..tbCashPatient WHERE LastName = 'LIM'"));
        if (refusal.isEmpty()) {
            QVERIFY(prompts.shown().isEmpty());
            QCOMPARE(rs.rowCount(), 1);
            QCOMPARE(rs.first().date(QStringLiteral("BirthDate")), filed);
            return;
        }
        QCOMPARE(prompts.texts(), QStringList{refusal});
        QCOMPARE(rs.rowCount(), 0);
        QCOMPARE(QApplication::focusWidget(), w.mskBdate);
        QCOMPARE(w.mskBdate->text(), keys);  // kept as typed, to be mended
        prompts.answer(ui::Answer::Yes);  // leaves without saving
        w.close();
    }
};

LAB_TEST_MAIN(TestDateTyping)
#include "tst_datetyping.moc"
