// The small shared windows and routines: the analyser choice, the idle-time
// settings, the code-search launcher over the search dialog, and the form
// utilities.
#include "platform/db/procedures.h"
#include "platform/settings/settingsstore.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/classrefnum.h"
#include "session/codesearch.h"
#include "session/formutils.h"
#include "session/frmautolock.h"
#include "session/frmselectmachine.h"
#include "session/machinechoice.h"
#include "session/modmain.h"
#include "suite/examsearch.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {

// Empties the ini file at settings::storePath() before and after each test. Tests that expect an
// unset value, such as the empty boxes of a first use, depend on this, because the file would
// otherwise carry values from one run to the next.
void clearSettings()
{
    QSettings s(settings::storePath(), QSettings::IniFormat);
    s.clear();
    s.sync();
}

} // namespace

// A request grid as the entry grid offers itself to the duplicate test.
class FakeEntryGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Rows READ rows)
    Q_PROPERTY(int Row READ row WRITE setRow)
public:
    QStringList codes;  // line 1 onward
    // Starts at -1, which is no valid row, so a test can tell whether the code under test really
    // set Row.
    int current = -1;
    int rows() const { return int(codes.size()) + 1; }
    int row() const { return current; }
    void setRow(int r) { current = r; }
    Q_INVOKABLE QString Get_CellText(int r, int col) const { return col == 1 && r >= 1 ? codes.value(r - 1) : QString(); }
};

// Each test runs on its own database, a reset modMain() and an emptied settings store. Modal
// windows don't wait for a user: the callback given to ScopedModalHandler receives the window,
// presses its buttons and returns the dialog result. ScopedScriptedPrompts records message texts
// so that tests can check them, or check that there were none.
class TestSessionWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Usable only between init() and cleanup(); outside them m_db is null.
    Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        resetModMain();
        clearSettings();
        m_db = std::make_unique<test::TestDatabase>();
        // The routines under test take their connection from modMain(), so they see the same rows
        // that the tests insert through c().
        modMain().Connection = m_db->connection();
        modMain().ExamSearch = std::make_shared<suite::clslabexams>();
        // Section 1 gets two analysers and section 2 gets one. The section tests count on exactly
        // these rows, and the code search on which of them contain a "c".
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabMachine (Code, Description, Classification, SectionID, Active) VALUES "
                                   "('HM01', 'HEMATOLOGY ANALYZER', 'HEMA', '1', '1'), ('HM02', 'COAGULATION ANALYZER', 'COAG', '1', '1'), "
                                   "('CC01', 'CHEMISTRY ANALYZER', 'CHEM', '2', '1')"));
    }
    void cleanup()
    {
        // The shared state goes first, so that modMain() no longer refers to the connection when
        // the database behind it is destroyed.
        resetModMain();
        m_db.reset();
        clearSettings();
    }

    // --- analyser choice ---

    void machineChoiceIsStoredAndOverwritten()
    {
        ui::ScopedScriptedPrompts prompts;
        QWidget mainWindow;  // the main window's status label shows the choice
        mainWindow.setObjectName(QStringLiteral("frmLABMain"));
        auto* label = new QLabel(&mainWindow);
        // Nothing passes this label to the form. The comparison with label->text() below holds
        // only if the choice code finds the window and label by itself, which is why both carry
        // these object names.
        label->setObjectName(QStringLiteral("Label1"));
        int row = 1;
        // The lambda captures row by reference, so the loop below can change which line the next
        // dialog picks.
        ui::ScopedModalHandler h([&](QWidget* w) {
            auto* f = static_cast<frmSelectMachine*>(w);
            f->show();  // the show lists the section's analysers
            // QCOMPARE can't be used here, because on failure it returns without a value and this
            // lambda must return an int. A wrong count therefore leaves the dialog unconfirmed,
            // and the check on w.OK() fails instead.
            if (f->msfgSearch->rowCount() != 2)
                return 0;
            f->msfgSearch->selectRow(row);
            f->cmdOK->click();
            return f->result();
        });
        // Row 1 is the hematology analyser and row 0 the coagulation analyser, so the run stores
        // HM01 first and then HM02 over it.
        for (int pick : {1, 0}) {
            row = pick;
            frmSelectMachine w;
            w.setWSectionID(QStringLiteral("1"));
            ui::runModal(&w);
            QVERIFY(w.OK());
        }
        // The second choice replaced both values (listed by name: coagulation first).
        QCOMPARE(machineLabelText(), QStringLiteral("Instrument Name: HM02 - COAGULATION ANALYZER"));
        QCOMPARE(label->text(), machineLabelText());
        QVERIFY(prompts->texts().isEmpty());
    }

    void cancelLeavesTheChoice()
    {
        // CC01 belongs to section 2 and is not listed for section 1, so the label can't match by
        // accident if the cancelled pick were stored.
        storeMachineChoice(QStringLiteral("CC01"), QStringLiteral("CHEMISTRY ANALYZER"));
        ui::ScopedModalHandler h([&](QWidget* w) {
            auto* f = static_cast<frmSelectMachine*>(w);
            f->show();
            // A row is selected before cancelling, to show that selecting alone stores nothing.
            f->msfgSearch->selectRow(0);
            f->cmdCancel->click();
            return f->result();
        });
        frmSelectMachine w;
        w.setWSectionID(QStringLiteral("1"));
        ui::runModal(&w);
        QVERIFY(!w.OK());
        QCOMPARE(machineLabelText(), QStringLiteral("Instrument Name: CC01 - CHEMISTRY ANALYZER"));
    }

    void aSectionWithoutAnalysers()
    {
        ui::ScopedScriptedPrompts prompts;
        frmSelectMachine w;
        // None of the rows inserted by init() belongs to section 7.
        w.setWSectionID(QStringLiteral("7"));
        // Form_Load is called directly, so the empty list and its message are checked without
        // showing the window or running it modally.
        w.Form_Load();
        QCOMPARE(prompts->lastText(), QStringLiteral("No Instrument Found"));
        QCOMPARE(w.msfgSearch->rowCount(), 0);
        w.cmdOK_Click();  // nothing to confirm
        QVERIFY(!w.OK());
        // An empty answer means that no instrument was written; this relies on init() having
        // cleared the store.
        QCOMPARE(settings::GetSetting(QStringLiteral("HalvixInstrumentID"), QStringLiteral("Laboratory"), QStringLiteral("LabMachineInterface")), QString());
    }

    void connTestReachesTheDatabases()
    {
        ClassRefNum r;
        QVERIFY(r.ConnTest(r.ConnStr(4, QStringLiteral("LABORATORY"))));
        db::ConnectionSettings nowhere = m_db->settings();
        // Both the directory and the database name are replaced, so the connection has nowhere to
        // go whichever of the two is used to find the data.
        nowhere.dataDir = QStringLiteral("/nonexistent/lab-data");
        nowhere.database = QStringLiteral("no_such_database");
        db::ConnectionSettings::setConfigured(nowhere);
        QVERIFY(!r.ConnTest(r.ConnStr(4, QStringLiteral("LABORATORY"))));
        // The configured settings are static and outlast this test, so the working ones must be
        // put back for whatever connects next.
        db::ConnectionSettings::setConfigured(m_db->settings());
    }

    // --- idle-time settings ---

    void idleTimeSettings()
    {
        ui::ScopedScriptedPrompts prompts;
        {
            // The inner block destroys the first window before the second is built. The second can
            // then know the values only from the settings store.
            frmAutoLock w;  // first use on this workstation
            QVERIFY(!w.chkAutoLock->isChecked());
            QCOMPARE(w.txtIdleTime->text(), QString());
            w.chkAutoLock->setChecked(true);
            w.txtIdleTime->setText(QStringLiteral("1.5"));
            w.cmdUpdate_Click();
            QVERIFY(prompts->texts().isEmpty());
            // 30 would be a valid time, so finding 1.5 afterwards shows that Cancel discarded the
            // edit and not that the value was refused.
            w.txtIdleTime->setText(QStringLiteral("30"));
            w.cmdCancel_Click();  // leaves without storing
        }
        // The ticked box is stored as the text "1", and the time exactly as typed, decimal part
        // included.
        QCOMPARE(settings::GetSetting(QStringLiteral("Halvix Laboratory"), QStringLiteral("SetIdleTime"), QStringLiteral("SetIdle")), QStringLiteral("1"));
        QCOMPARE(settings::GetSetting(QStringLiteral("Halvix Laboratory"), QStringLiteral("SetIdleTime"), QStringLiteral("SetTime")), QStringLiteral("1.5"));
        frmAutoLock w;
        QVERIFY(w.chkAutoLock->isChecked());
        QCOMPARE(w.txtIdleTime->text(), QStringLiteral("1.5"));
    }

    void idleTimeRefusesWhatIsNotANumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << QStringLiteral("ten");
        // An empty box is refused like letters are, not read as zero.
        QTest::newRow("empty") << QString();
        // -5 parses as a number but is refused with the same message, so the sign is part of the
        // check.
        QTest::newRow("negative") << QStringLiteral("-5");
    }
    void idleTimeRefusesWhatIsNotANumber()
    {
        QFETCH(QString, typed);
        ui::ScopedScriptedPrompts prompts;
        frmAutoLock w;
        w.txtIdleTime->setText(typed);
        w.cmdUpdate_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Cannot Accept Non-Numeric Values"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("ALERT!"));
        QCOMPARE(prompts->shown().last().icon, ui::Icon::Critical);
        // The refused text is replaced by 0 in the box only. The store stays untouched, as the
        // next check shows, so that 0 is not saved on its own.
        QCOMPARE(w.txtIdleTime->text(), QStringLiteral("0"));
        QCOMPARE(settings::GetSetting(QStringLiteral("Halvix Laboratory"), QStringLiteral("SetIdleTime"), QStringLiteral("SetTime")), QString());
    }

    // --- code-search launcher ---

    void codeSearchPicksFromTheDialog()
    {
        QString listed;
        ui::ScopedModalHandler h([&](QWidget* w) {
            auto* d = static_cast<suite::frmExamSearch*>(w);
            // The first count is taken before any typing, so it reflects the "c" that
            // ShowCodeSearch passed in as the starting text.
            listed = QString::number(d->grdList->rowCount());
            // keyClicks types after the text already in the box, so "c" becomes "cAN" and the list
            // is filtered again.
            QTest::keyClicks(d->txtSearch, QStringLiteral("AN"));  // narrows to none
            listed += QLatin1Char('/') + QString::number(d->grdList->rowCount());
            // setText replaces the whole text, unlike the typing above. Only CC01 matches CHEM, so
            // OK has a single row to pick.
            d->txtSearch->setText(QStringLiteral("CHEM"));
            d->cmdOK_Click();
            return d->result();
        });
        // Kind 27 searches the analysers inserted by init(). The lower-case "c" finds upper-case
        // data, so the match ignores case.
        const Recordset picked = ShowCodeSearch(27, QStringLiteral("c"), QString());
        QVERIFY(modMain().CodeFound);
        QCOMPARE(listed, QStringLiteral("2/0"));  // "c": CC01 and COAGULATION; "cAN": none
        QCOMPARE(picked.first().text("Code"), QStringLiteral("CC01"));
        QCOMPARE(picked.first().text("Description"), QStringLiteral("CHEMISTRY ANALYZER"));
        QCOMPARE(picked.first().text("Classification"), QStringLiteral("CHEM"));
    }

    void codeSearchFindsNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("cancel");
        // Cancelling is tried on kind 27, which does return a record when confirmed; the other two
        // rows press OK and still expect an empty answer because of their kind.
        QTest::newRow("cancelled") << 27 << true;
        QTest::newRow("kind without probe field") << 4 << false;
        QTest::newRow("kind 11") << 11 << false;
    }
    void codeSearchFindsNothing()
    {
        QFETCH(int, kind);
        QFETCH(bool, cancel);
        // A kind that some subsystem registered, answering a machine row.
        suite::registerExamSearchKind({kind, QStringLiteral("Any"), QStringLiteral("Code"), {QStringLiteral("Code")},
                                       [](Connection& c, const QString&, const QString&) {
                                           return c.query(QStringLiteral("SELECT Code FROM Laboratory..tbLabMachine"));
                                       }});
        ui::ScopedModalHandler h([&](QWidget* w) {
            auto* d = static_cast<suite::frmExamSearch*>(w);
            if (cancel) {
                d->cmdCancel->click();
                return d->result();
            }
            d->cmdOK_Click();
            return d->result();
        });
        // Set to true beforehand, so the check below proves that the call itself clears the flag.
        modMain().CodeFound = true;
        QVERIFY(ShowCodeSearch(kind, QString(), QString()).isEmpty());
        QVERIFY(!modMain().CodeFound);
        // The registered kinds outlive this test. Removing the kind also takes away the standard
        // 27, so the standard kinds are registered again for the tests that use them.
        suite::unregisterExamSearchKind(kind);
        suite::registerStandardExamSearchKinds();
    }

    // --- form utilities ---

    void gridHeadings_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("headings");
        QTest::addColumn<QStringList>("expected");
        // The count includes column 0, whose heading stays blank. Four pieces therefore fill
        // columns 1 to 4 of a five-column grid.
        QTest::newRow("four closed pieces") << 5 << QStringLiteral("OVA ID?OVA?CLASS?Status?")
                                            << QStringList{QStringLiteral("OVA ID"), QStringLiteral("OVA"), QStringLiteral("CLASS"), QStringLiteral("Status")};
        // A piece counts only once a question mark closes it, so GROUP ACCESS is dropped and
        // column 4 keeps an empty heading.
        QTest::newRow("last piece without ?") << 5 << QStringLiteral("CODE?SECTION?HEAD?GROUP ACCESS")
                                              << QStringList{QStringLiteral("CODE"), QStringLiteral("SECTION"), QStringLiteral("HEAD")};
        // Two columns leave only column 1 for a heading, so A is used and B is ignored.
        QTest::newRow("more pieces than columns") << 2 << QStringLiteral("A?B?") << QStringList{QStringLiteral("A")};
    }
    void gridHeadings()
    {
        QFETCH(int, count);
        QFETCH(QString, headings);
        QFETCH(QStringList, expected);
        QTableWidget grid;
        FormatGridHeader(&grid, count, headings);
        QCOMPARE(grid.columnCount(), count);
        QStringList shown;
        // Blank headings are skipped, so expected lists only what was written. Reading text()
        // without a null check also requires FormatGridHeader to create a header item for every
        // column.
        for (int c = 1; c < count; ++c)
            if (!grid.horizontalHeaderItem(c)->text().isEmpty())
                shown << grid.horizontalHeaderItem(c)->text();
        QCOMPARE(shown, expected);
        QCOMPARE(grid.horizontalHeaderItem(0)->text(), QString());
    }

    void gridAlignment()
    {
        QTableWidget grid(1, 2);
        grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("a")));
        grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("b")));
        // Each < or > serves the next column and the bars only separate them. The first two marks
        // cover columns 0 and 1, and the third has no column and is ignored.
        SetGridAlignment(&grid, QStringLiteral("<|<|>"));
        QCOMPARE(Qt::Alignment(grid.item(0, 0)->textAlignment()), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(Qt::Alignment(grid.item(0, 1)->textAlignment()), Qt::AlignLeft | Qt::AlignVCenter);
        // The x and the space are no alignment marks and use up no column: ^ goes to column 0 and
        // > to column 1. The second call also has to override the alignment set by the first.
        SetGridAlignment(&grid, QStringLiteral("x^ >"));
        QCOMPARE(Qt::Alignment(grid.item(0, 0)->textAlignment()), Qt::AlignCenter);
        QCOMPARE(Qt::Alignment(grid.item(0, 1)->textAlignment()), Qt::AlignRight | Qt::AlignVCenter);
    }

    void duplicateInput_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("expected");
        // Without codes Rows is 1, so there is no line from 1 upward to compare with.
        QTest::newRow("only the entry row") << QStringList{} << 1 << QStringLiteral("CBC") << false;
        QTest::newRow("its own line only") << QStringList{QStringLiteral("CBC"), QString()} << 1 << QStringLiteral("CBC") << false;
        QTest::newRow("another line") << QStringList{QStringLiteral("CBC"), QStringLiteral("FBS"), QString()} << 3 << QStringLiteral("FBS") << true;
        QTest::newRow("exact match only") << QStringList{QStringLiteral("cbc"), QString()} << 2 << QStringLiteral("CBC") << false;
    }
    void duplicateInput()
    {
        QFETCH(QStringList, codes);
        QFETCH(int, row);
        QFETCH(QString, code);
        QFETCH(bool, expected);
        QWidget window;
        auto* grid = new FakeEntryGrid;
        // The window owns the grid from here on and deletes it. The grid is reached through the
        // window, under the object name set next.
        grid->setParent(&window);
        grid->setObjectName(QStringLiteral("grdInput"));
        grid->codes = codes;
        QCOMPARE(IsDuplicateInput(row, code, &window), expected);
        // Whatever the answer, the grid must be left on the tested row; it started at -1.
        QCOMPARE(grid->current, row);
        // With only grdInput on the window, IsDuplicateNewInput throws instead of answering false.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, IsDuplicateNewInput(row, code, &window));
    }

    void keys()
    {
        // An apostrophe is turned into a backtick, and other keys such as a pass through
        // unchanged.
        QCOMPARE(BlockApostrophe('\''), int('`'));
        QCOMPARE(BlockApostrophe('a'), int('a'));
        QWidget window;
        auto* box = new QLineEdit(&window);
        auto* button = new QPushButton(QStringLiteral("OK"), &window);
        auto* combo = new QComboBox(&window);
        // Only an editable combo box accepts typed text, which is what makes it count like a line
        // edit here.
        combo->setEditable(true);
        window.show();
        // Keyboard focus needs a visible, active window. Without this wait the focus changes below
        // might not take effect, and UpperCaseKey would find no focused field.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        int key = 'q';
        box->setFocus();
        // Lets the focus change be delivered before UpperCaseKey looks at the focused widget.
        QApplication::processEvents();
        UpperCaseKey(key);
        QCOMPARE(key, int('Q'));
        key = 'q';
        combo->setFocus();
        QApplication::processEvents();
        UpperCaseKey(key);
        QCOMPARE(key, int('Q'));
        // The previous call changed key through its reference, so it has to be set back to lower
        // case first.
        key = 'q';
        // A button takes no text, so the key must stay as it was.
        button->setFocus();
        QApplication::processEvents();
        UpperCaseKey(key);
        QCOMPARE(key, int('q'));
        box->setText(QStringLiteral("HELLO"));
        box->setFocus();
        QApplication::processEvents();
        // Takes no argument: it acts on whichever field has the focus, so the focus must be on the
        // box first.
        SelectAllText();
        QCOMPARE(box->selectedText(), QStringLiteral("HELLO"));
    }

    void showSelectedItemsPreparesTheListWindow()
    {
        QWidget window;
        for (const char* name : {"lblTitle", "lblSTitle", "lblHelpTip"})
            (new QLabel(&window))->setObjectName(QLatin1String(name));
        auto* grid = new QTableWidget(&window);
        grid->setObjectName(QStringLiteral("grdDispWindow"));
        // Asks for 4 columns and 2 rows, heading included, so the table ends up with 1 data row.
        // Widths and heights are comma lists in twips, and in the height list only the first
        // entry, the heading's 600, is filled.
        ShowSelectedItems(&window, QVariant(), QVariant(), 4, 2, 0, 1, QStringLiteral("Name|Reg. No.|Sex|Age"),
                          QStringLiteral("Double-click to pick"), QStringLiteral("3500,1000,1000,1000"), QStringLiteral("600,,,"),
                          QStringLiteral("Registered OPD List"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Registered OPD List"));
        // Both title labels get the caption with three leading spaces, while the window title
        // above gets it plain.
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("   Registered OPD List"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblSTitle"))->text(), QStringLiteral("   Registered OPD List"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblHelpTip"))->text(), QStringLiteral("Double-click to pick"));
        QCOMPARE(grid->columnCount(), 4);
        QCOMPARE(grid->rowCount(), 1);  // the heading row is the header
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Reg. No."));
        QCOMPARE(grid->columnWidth(0), ui::twips(3500));
        QCOMPARE(grid->columnWidth(3), ui::twips(1000));  // the last item counts without its comma
        QCOMPARE(grid->horizontalHeader()->height(), ui::twips(600));
    }

    void embossHeader()
    {
        QWidget window;
        auto* heading = new QLabel(QStringLiteral("Module Settings"), &window);
        // The suffix is an index: the heading is 0 and the copies made by EmbossHeader are found
        // under higher numbers, such as 2 and 4 below.
        heading->setObjectName(QStringLiteral("lblHeader_0"));
        heading->setGeometry(20, 20, 200, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        EmbossHeader(&window);
        EmbossHeader(&window);  // a second call adds nothing
        // Five labels are the heading and its four copies. If the second call had added copies
        // again there would be more.
        QCOMPARE(window.findChildren<QLabel*>().size(), 5);
        auto* lighter = window.findChild<QLabel*>(QStringLiteral("lblHeader_2"));
        QCOMPARE(lighter->text(), QStringLiteral("Module Settings"));
        QCOMPARE(lighter->palette().color(QPalette::WindowText), QColor(192, 192, 192));
        // This copy sits one pixel right of and below the heading: (20, 20) becomes (21, 21).
        QCOMPARE(lighter->geometry().topLeft(), QPoint(21, 21));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblHeader_4"))->geometry(), heading->geometry());
        // The copies follow the heading when it moves, without another call to EmbossHeader, and
        // keep their offset: (40, 40) gives (41, 41).
        heading->move(40, 40);
        QCOMPARE(lighter->geometry().topLeft(), QPoint(41, 41));
    }

    void unrestrictedExam_data()
    {
        QTest::addColumn<QString>("exam");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<bool>("expected");
        // With the switch off the exam's own mark doesn't matter: RESTRICTED is stored as 0 and
        // still passes.
        QTest::newRow("switch off") << "RESTRICTED" << false << false << true;
        QTest::newRow("admission cleared") << "RESTRICTED" << true << true << true;
        QTest::newRow("restricted exam") << "RESTRICTED" << true << false << false;
        // BLANK has a row whose mark is an empty string, and that is treated like 0.
        QTest::newRow("empty counts as restricted") << "BLANK" << true << false << false;
        QTest::newRow("emergency item") << "EMERGENCY" << true << false << true;
        // An exam without a row is let through, unlike one whose mark is empty.
        QTest::newRow("not in the master") << "UNKNOWN" << true << false << true;
    }
    void unrestrictedExam()
    {
        QFETCH(QString, exam);
        QFETCH(bool, switchOn);
        QFETCH(bool, cleared);
        QFETCH(bool, expected);
        // The exam master belongs to the catalogue; a minimal stand-in where it is not there yet.
        c().execute(QStringLiteral("CREATE TABLE IF NOT EXISTS BUILD_FILE..tbcolabExam (LabExamID TEXT, Unrestricted TEXT)"));
        // Removes the three rows first, so that each exam has exactly one mark even if the table
        // already held them.
        c().execute(QStringLiteral("DELETE FROM BUILD_FILE..tbcolabExam WHERE LabExamID IN ('RESTRICTED', 'BLANK', 'EMERGENCY')"));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbcolabExam (LabExamID, Unrestricted) VALUES ('RESTRICTED', '0'), ('BLANK', ''), ('EMERGENCY', '1')"));
        QCOMPARE(IsUnrestrictedExam(exam, switchOn, cleared), expected);
    }

    void formatCode_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a code") << QVariant(QStringLiteral("F012")) << QStringLiteral("F012");
        // A numeric 0 from the function means that there is no format code, so the caller gets an
        // empty string and not "0".
        QTest::newRow("zero") << QVariant(0) << QString();
        QTest::newRow("no row") << QVariant() << QString();
    }
    void formatCode()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, expected);
        QVariantList seen;
        // Replaces the database function while fn is in scope and notes the arguments it was
        // called with.
        ScopedProcedure fn({QStringLiteral("LABORATORY.fn_LabGetFormatCode"), 2, 2, false, [&](Connection&, const ProcArgs& a) {
                                seen = a.all();
                                Recordset rs({QStringLiteral("Code")});
                                // An invalid answer leaves the recordset with its column but no
                                // row, which is the "no row" case.
                                if (answer.isValid())
                                    rs.appendRow({answer});
                                return rs;
                            }});
        QCOMPARE(GetFormatCode(QStringLiteral("CBC"), QStringLiteral("O'NEIL")), expected);
        // The apostrophe arrives as typed and not doubled, so the values are passed as arguments
        // and not pasted into SQL text.
        QCOMPARE(seen, (QVariantList{QStringLiteral("CBC"), QStringLiteral("O'NEIL")}));
    }
};

// The Q_OBJECT classes are declared in this .cpp, so the moc output has to be included here as
// well.
LAB_TEST_MAIN(TestSessionWindows)
#include "tst_sessionwindows.moc"
