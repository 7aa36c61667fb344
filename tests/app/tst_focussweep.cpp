// Where the keys go. Every window opens with the keys in a box the user can
// type in: enabled, shown, inside that window, not read-only, and in a grid
// not on a locked cell. The commands that go on to another box do so as a
// person meets them, typing at once after the command through the real
// windows and the real exam search: Save/Next in the cash assessment, Add
// Exam in the ward request window, the closed-bill refusal of the in-patient
// entry, the late-charge exam pick and the pending list's name search.
#include "accounts/frmreceivableentry.h"
#include "accounts/frmreceivablesearch.h"
#include "charging/cash/frmassessmententry.h"
#include "charging/common/entrysetup.h"
#include "charging/entry/frminpatientrequestentry.h"
#include "charging/ward/frmcommunication.h"
#include "charging/ward/frmpendinglist.h"
#include "charging/ward/pendingrequests.h"
#include "platform/ui/commandguard.h"
#include "platform/ui/entrygrid.h"
#include "suite/components.h"
#include "suite/examsearch.h"
#include "suite/factory.h"
#include "support/signedin.h"
#include "windowtable.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>

using namespace lab;

namespace {

using test::nameOf;

QString describe(const QWidget* w)
{
    return w ? nameOf(w) + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("nothing");
}

// The field a focused widget belongs to: itself, or the grid or box whose
// part (a cell's editor, a combo's line) it is.
const QWidget* fieldOf(const QWidget* focus, const QWidget* window)
{
    for (const QWidget* w = focus; w && w != window; w = w->parentWidget())
        if (ui::isField(w))
            return w;
    return nullptr;
}

// Why what the user types now would not land in a box of the window that
// takes it; empty when it would. A grid counts as such a box (its arrows
// move in it); where a cell is to be typed in next (after a pick, an Add),
// typingIntoACell also refuses a locked cell.
QString keysNotInAnEditableBox(QWidget* window, QWidget* focus, bool typingIntoACell = false)
{
    if (!focus)
        return QStringLiteral("the keys are nowhere");
    if (focus->window() != window)
        return QStringLiteral("the keys are on %1 of another window").arg(describe(focus));
    if (!focus->isVisible() || !focus->isEnabled())
        return QStringLiteral("the keys are on %1, which is %2").arg(describe(focus), focus->isVisible() ? QStringLiteral("disabled")
                                                                                                         : QStringLiteral("hidden"));
    const QWidget* field = fieldOf(focus, window);
    if (!field)
        return QStringLiteral("the keys are on %1, which takes no typing").arg(describe(focus));
    const auto* text = qobject_cast<const QTextEdit*>(field);
    const auto* plain = qobject_cast<const QPlainTextEdit*>(field);
    const auto* spin = qobject_cast<const QAbstractSpinBox*>(field);
    if ((text && text->isReadOnly()) || (plain && plain->isReadOnly()) || (spin && spin->isReadOnly()))
        return QStringLiteral("the keys are on %1, which is read-only").arg(describe(field));
    if (const auto* grid = qobject_cast<const ui::EntryGrid*>(field)) {
        // On a cell the user may not change, unless no cell of the row takes typing.
        const int column = grid->CurrentColumn();
        if (typingIntoACell && focus == grid && column >= 0 && grid->isColumnLocked(column) && grid->nextEditableColumn(-1) >= 0)
            return QStringLiteral("the keys are on %1's locked cell (row %2, column %3)").arg(describe(field)).arg(grid->CurrentRow()).arg(column);
    }
    return QString();
}

// Whether the window holds a box that takes typing: one the keys could be in.
bool hasEditableBox(QWidget* w)
{
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->window() == w && c->isVisibleTo(w) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && ui::isField(c)
            && keysNotInAnEditableBox(w, c).isEmpty())
            return true;
    return false;
}

bool activate(QWidget* w)
{
    w->show();
    w->raise();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w, 5000);
}

// The window opens; what it answers is where the keys went, if wrong.
QStringList keysOnOpening(QWidget* w)
{
    activate(w);
    QApplication::processEvents();
    QStringList found;
    if (w->isVisible() && hasEditableBox(w)) {
        const QString why = keysNotInAnEditableBox(w, w->focusWidget());
        if (!why.isEmpty())
            found << QStringLiteral("%1 opens and %2").arg(nameOf(w), why);
    }
    w->hide();
    return found;
}

// Typing and keys as a person gives them: to whatever holds the keys now.
void type(const QString& text) { QTest::keyClicks(static_cast<QWidget*>(nullptr), text); }
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(static_cast<QWidget*>(nullptr), key, mods); }

// Clicks a cell of a grid as a person does.
void clickCell(ui::EntryGrid* g, int row, int column)
{
    const QRect cell = g->visualRect(g->model()->index(row - 1, column));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// The exam search as a hurried clerk meets it: whatever it opens with, Enter
// at once; when that chose nothing, Escape. Keeps what each search was
// opened with, and the windows that were not the search.
struct HurriedSearches {
    QStringList searched, others;
    ui::ScopedModalHandler handler{[this](QWidget* w) {
        auto* d = qobject_cast<suite::frmExamSearch*>(w);
        if (!d) {
            others << nameOf(w);
            return int(QDialog::Rejected);
        }
        searched << d->txtSearch->text();
        if (!activate(d))
            return int(QDialog::Rejected);
        press(Qt::Key_Return);
        if (d->isVisible())
            press(Qt::Key_Escape);
        (void)QTest::qWaitFor([d] { return !d->isVisible(); });
        return d->result();
    }};
};

} // namespace

class TestFocusSweep : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

private slots:
    void initTestCase() { m_db = test::wiredDemoDatabase(); }
    void cleanupTestCase() { m_db.reset(); }

    void init()
    {
        test::signIn(*m_db);
        test::useRealSearches();
    }
    void cleanup() { test::signOut(); }

    // Every window of the main window's openers and every window that only
    // another window opens.
    void everyWindowOpensWithTheKeysInABoxThatTakesThem_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("window");
        for (const QString& name : openerNames())
            QTest::newRow(qPrintable(name)) << name << QString();
        for (const QString& name : test::madeWindows().keys())
            QTest::newRow(qPrintable(name)) << QString() << name;
    }
    void everyWindowOpensWithTheKeysInABoxThatTakesThem()
    {
        QFETCH(QString, opener);
        QFETCH(QString, window);
        int seen = 0;
        QStringList found;
        if (!opener.isEmpty()) {
            found = test::visitOpener(opener, keysOnOpening, seen);
        } else {
            ui::ScopedScriptedPrompts prompts;
            ui::ScopedModalHandler closeOthers([](QWidget*) { return int(QDialog::Rejected); });
            std::unique_ptr<QWidget> w(test::madeWindows().value(window)());
            found = keysOnOpening(w.get());
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // Cash assessment: a walk-in saved with Save/Next, then the next one.
    // Enter on the next patient's empty first Code cell opens the search
    // with nothing chosen, so a second Enter charges nothing; "27" typed in
    // the cell clicked is the exam searched and charged.
    void cashSaveNextThenTheCodeTypedIsCharged()
    {
        modMain().AllowWalkIn = true;
        ui::ScopedScriptedPrompts prompts;
        QStringList wrong, searched, others, saved;
        bool opened = false;
        ui::ScopedModalHandler h([&](QWidget* shown) {
            auto* w = qobject_cast<frmAssessmentEntry*>(shown);
            if (!w || !activate(w))
                return int(QDialog::Rejected);
            opened = true;
            HurriedSearches searches;
            const auto keysAt = [&](const QString& after, QWidget* where) {
                if (QApplication::focusWidget() != where)
                    wrong << QStringLiteral("after %1 the keys are on %2, not %3").arg(after, describe(QApplication::focusWidget()), describe(where));
            };
            const auto patient = [&](const QString& number) {
                QTest::mouseClick(w->optPatientType[0], Qt::LeftButton);
                keysAt(QStringLiteral("the walk-in option"), w->txtLName);
                type(number);
                press(Qt::Key_Return);
                keysAt(QStringLiteral("the look-up"), w->txtDoctorID);
                type(QStringLiteral("0"));
                keysAt(QStringLiteral("the unlisted doctor"), w->txtDoctorName);
                type(QStringLiteral("DR OUTSIDE"));
                press(Qt::Key_Return);
                keysAt(QStringLiteral("the doctor"), w->grdInput);
            };
            patient(QStringLiteral("W7"));
            type(QStringLiteral("22"));
            press(Qt::Key_Return);
            const int firstLines = int(w->Entry.lines.size());
            // A mnemonic presses its button a moment later.
            press(Qt::Key_N, Qt::AltModifier);
            (void)QTest::qWaitFor([w] { return w->Entry.lines.isEmpty(); });
            saved << w->RefNum;
            keysAt(QStringLiteral("Save/Next"), w->txtLName);

            patient(QStringLiteral("W1"));
            clickCell(w->grdInput, 1, frmAssessmentEntry::ColCode);
            press(Qt::Key_Return);  // nothing typed yet
            const int linesAfterEmptySearch = int(w->Entry.lines.size());
            clickCell(w->grdInput, 1, frmAssessmentEntry::ColCode);
            type(QStringLiteral("27"));
            press(Qt::Key_Return);
            if (firstLines != 1 || linesAfterEmptySearch != 0)
                wrong << QStringLiteral("lines: %1 after the first code, %2 after Enter on the empty code").arg(firstLines).arg(linesAfterEmptySearch);
            if (w->Entry.lines.size() != 1 || w->grdInput->Get_CellText(1, frmAssessmentEntry::ColCode) != QLatin1String("27"))
                wrong << QStringLiteral("the second patient's line is %1").arg(w->grdInput->Get_CellText(1, frmAssessmentEntry::ColCode));
            const QString first = w->RefNum;
            press(Qt::Key_N, Qt::AltModifier);
            (void)QTest::qWaitFor([w, first] { return w->RefNum != first; });
            saved << w->RefNum;
            searched = searches.searched;
            others = searches.others;
            w->HasSaved = true;
            static_cast<QDialog*>(w)->reject();
            return int(QDialog::Rejected);
        });
        const auto open = findOpener(QStringLiteral("frmAssessmentEntry"));
        QVERIFY(open.has_value());
        (*open)(QVariantMap());
        QVERIFY(opened);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1Char(','))));
        QCOMPARE(searched, (QStringList{QStringLiteral("22"), QString(), QStringLiteral("27")}));
        QCOMPARE(saved.size(), 2);
        QVERIFY(!saved.at(1).isEmpty() && saved.at(1) != saved.at(0));
        const db::Recordset charged = m_db->conn().query(QStringLiteral("SELECT ItemID FROM BILLING..tbCashAssessment WHERE RefNum = ?"), {saved.at(1)});
        QCOMPARE(charged.rowCount(), 1);
        QCOMPARE(charged.first().text(QStringLiteral("ItemID")).trimmed(), QStringLiteral("27"));
    }

    // Ward request window: Alt+A, then a code typed at once is the Code
    // cell's, searched on Enter; Remarks keeps nothing of it.
    void wardAddExamThenTheCodeTypedIsTheCodes()
    {
        ui::ScopedScriptedPrompts prompts;
        std::unique_ptr<QWidget> made(test::madeWindows().value(QStringLiteral("frmCommunication"))());
        auto* w = qobject_cast<frmCommunication*>(made.get());
        QVERIFY(w);
        QVERIFY(activate(w));
        HurriedSearches searches;
        press(Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(w->EditGridActive);
        const QString why = keysNotInAnEditableBox(w, QApplication::focusWidget(), true);
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("after Add Exam ") + why));
        type(QStringLiteral("CBC"));
        QVERIFY(w->txtRemarks->text().isEmpty());
        press(Qt::Key_Return);
        QCOMPARE(searches.searched, QStringList{QStringLiteral("CBC")});
        QVERIFY(searches.others.isEmpty());
        QVERIFY(w->txtRemarks->text().isEmpty());
        w->hide();
    }

    // In-patient request entry: a closed account is refused; the number
    // typed next replaces the refused one in the admission box.
    void closedBillThenTheNumberTypedIsTheAdmissions()
    {
        ui::ScopedScriptedPrompts prompts;
        frmInpatientRequestEntry w;
        w.Form_Load();
        QVERIFY(activate(&w));
        QTest::mouseClick(w.txtRequestEntry[0], Qt::LeftButton);
        type(QStringLiteral("26001209"));
        press(Qt::Key_Return);
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->shown().first().title, QStringLiteral("Closed Bill"));
        QCOMPARE(QApplication::focusWidget(), w.txtRequestEntry[0]);
        type(QStringLiteral("26001202"));
        QCOMPARE(w.txtRequestEntry[0]->text(), QStringLiteral("26001202"));
        press(Qt::Key_Return);
        QCOMPARE(w.lblRequestEntry[5]->text(), QStringLiteral("REYES, PEDRO GARCIA"));
        w.SkipExitPrompt = true;
        w.hide();
    }

    // Late charges: the exam picked in the search leaves the keys on a cell
    // the user can change, never on the exam's description.
    void lateChargePickLeavesTheKeysOnACellThatTakesThem()
    {
        ui::ScopedScriptedPrompts prompts;
        frmReceivableEntry w;
        QVERIFY(activate(&w));
        QTest::mouseClick(w.txtRequestEntry[0], Qt::LeftButton);
        type(QStringLiteral("26001205"));
        {
            ui::ScopedModalHandler picker([](QWidget* d) {
                auto* p = qobject_cast<frmReceivableSearch*>(d);
                if (!p || !activate(p))
                    return int(QDialog::Rejected);
                press(Qt::Key_S, Qt::AltModifier);
                (void)QTest::qWaitFor([p] { return !p->isVisible(); });
                return p->result();
            });
            press(Qt::Key_Return);
        }
        QVERIFY(w.grdInput->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&w));
        HurriedSearches searches;
        clickCell(w.grdInput, 1, entry::colCode);
        type(QStringLiteral("22"));
        press(Qt::Key_Return);
        QCOMPARE(searches.searched, QStringList{QStringLiteral("22")});
        QCOMPARE(w.Entry.lines.size(), 1);
        const QString why = keysNotInAnEditableBox(&w, QApplication::focusWidget(), true);
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("after the pick ") + why));
        w.SkipExitPrompt = true;
        w.hide();
    }

    // Pending list: Enter in the name search hands the keys to the list it
    // found, where Down goes down; Down from the name box goes there too.
    void pendingListSearchHandsTheKeysToTheList()
    {
        ui::ScopedScriptedPrompts prompts;
        const db::Recordset all = ward::searchPending(m_db->conn(), QStringLiteral("1"), QString());
        QVERIFY(all.rowCount() >= 2);
        const QString lastName = all.first().text(QStringLiteral("PatientName")).section(QLatin1Char(','), 0, 0).trimmed();
        QStringList wrong;
        bool opened = false;
        ui::ScopedModalHandler h([&](QWidget* shown) {
            auto* w = qobject_cast<frmPendingList*>(shown);
            if (!w || !activate(w))
                return int(QDialog::Rejected);
            opened = true;
            press(Qt::Key_L, Qt::AltModifier);
            if (QApplication::focusWidget() != w->txtSearch)
                wrong << QStringLiteral("Alt+L leaves the keys on %1").arg(describe(QApplication::focusWidget()));
            type(lastName.left(3));
            press(Qt::Key_Return);
            if (QApplication::focusWidget() != w->grdPendingList)
                wrong << QStringLiteral("after the search the keys are on %1").arg(describe(QApplication::focusWidget()));
            const int before = w->grdPendingList->currentRow();
            press(Qt::Key_Down);
            if (w->grdPendingList->rowCount() > 1 && w->grdPendingList->currentRow() != before + 1)
                wrong << QStringLiteral("Down moved from row %1 to %2").arg(before).arg(w->grdPendingList->currentRow());
            QTest::mouseClick(w->txtSearch, Qt::LeftButton);
            press(Qt::Key_Down);
            if (QApplication::focusWidget() != w->grdPendingList)
                wrong << QStringLiteral("Down in the name box leaves the keys on %1").arg(describe(QApplication::focusWidget()));
            w->reject();
            return int(QDialog::Rejected);
        });
        const auto open = findOpener(QStringLiteral("frmPendingList"));
        QVERIFY(open.has_value());
        (*open)(QVariantMap{{QStringLiteral("rstPending"), QVariant::fromValue(all)}});
        QVERIFY(opened);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }
};

LAB_TEST_MAIN(TestFocusSweep)
#include "tst_focussweep.moc"
