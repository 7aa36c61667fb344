// Every window the main window can open, and those that only other windows
// open: each closes by Esc and by the close box, no two of its commands
// answer to one Alt letter, and its grids are headed with words rather than
// column names. The windows are found through the openers, so a window wired
// in later is checked without touching this test.
#include "app/wiring.h"
#include "corrections/frmresultsreports.h"
#include "mainwindow/openers.h"
#include "platform/ui/commandguard.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"
#include "windowtable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>

using namespace lab;

namespace {

QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The windows that other windows open, beside those of the shared table.
QMap<QString, std::function<QWidget*()>> windowsOpenedFromWindows()
{
    auto made = test::madeWindows();
    made.insert(QStringLiteral("frmResultsReports"), [] { return static_cast<QWidget*>(new frmResultsReports); });
    return made;
}

// The lock screen is left by signing in again, never closed.
bool closedOnlyBySigningIn(const QString& window) { return window == QLatin1String("frmStandBy"); }

// Windows that cannot be closed yet; their fix is on its way.
void showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w, 2000);
}

enum Way { ByEscape, ByCloseBox };

// Asks the window to close as the user would; answers the window's name when
// it stayed open (it is then hidden so that the walk goes on).
QString closeFails(QWidget* w, Way way)
{
    showActive(w);
    // The user who closes the window answers its question ("exit?") yes.
    ui::ScopedScriptedPrompts yes;
    for (int i = 0; i < 8; ++i)
        yes->onNext([](const ui::PromptRequest& r) {
            return r.buttons == ui::Buttons::YesNo || r.buttons == ui::Buttons::YesNoCancel ? ui::Answer::Yes : ui::Answer::Ok;
        });
    if (way == ByEscape) {
        QWidget* target = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(target, Qt::Key_Escape);
    } else {
        w->close();
    }
    QApplication::processEvents();
    if (!w->isVisible())
        return QString();
    w->hide();
    return nameOf(w);
}

// The Alt letter of a caption ("&Save" is S), or nothing.
QChar mnemonicOf(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return QChar();
}

// Alt letters that two or more visible commands of the window answer to.
QStringList mnemonicClashes(QWidget* w)
{
    showActive(w);
    QMap<QChar, QStringList> owners;
    auto note = [&](const QString& text, const QString& who) {
        const QChar m = mnemonicOf(text);
        if (!m.isNull())
            owners[m] << QStringLiteral("%1 \"%2\"").arg(who, text);
    };
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w) && b->window() == w)
            note(b->text(), b->objectName());
    for (QGroupBox* g : w->findChildren<QGroupBox*>())
        if (g->isVisibleTo(w) && g->window() == w)
            note(g->title(), g->objectName());
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->buddy() && l->isVisibleTo(w) && l->window() == w)
            note(l->text(), l->objectName());
    for (QTabBar* t : w->findChildren<QTabBar*>())
        if (t->isVisibleTo(w) && t->window() == w)
            for (int i = 0; i < t->count(); ++i)
                note(t->tabText(i), t->objectName());
    for (QMenuBar* bar : w->findChildren<QMenuBar*>())
        for (QAction* a : bar->actions())
            if (a->isVisible())
                note(a->text(), QStringLiteral("menu"));
    QStringList clashes;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it.value().size() > 1)
            clashes << QStringLiteral("%1: Alt+%2 is %3").arg(nameOf(w), QString(it.key()), it.value().join(QStringLiteral(", ")));
    w->hide();
    return clashes;
}

// A heading written as a column name: "LabExam", "HospNum", "ITEM_ID", or
// the grid's own column number where no heading was given.
bool looksLikeColumnName(const QString& heading)
{
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    if (number.match(heading.trimmed()).hasMatch())
        return true;
    static const QRegularExpression camel(QStringLiteral("\\b[A-Za-z]*[a-z][A-Z][A-Za-z]*\\b"));
    static const QRegularExpression underscore(QStringLiteral("\\w_\\w"));
    return camel.match(heading).hasMatch() || underscore.match(heading).hasMatch();
}

// Headings that the laboratory's forms name after their columns, kept as
// the staff know them.
bool formsOwnHeading(const QString& window, const QString& heading)
{
    static const QHash<QString, QStringList> own{
        {QStringLiteral("frmBuildAgeValues"),
         {QStringLiteral("AgeCode"), QStringLiteral("MinValue"), QStringLiteral("MaxValue"), QStringLiteral("RangeValue"),
          QStringLiteral("ConvMinValue"), QStringLiteral("ConvMaxValue"), QStringLiteral("ConvRangeValue"), QStringLiteral("ConversionFactor")}},
        {QStringLiteral("frmBuildReagentValues"),
         {QStringLiteral("MinValue"), QStringLiteral("MaxValue"), QStringLiteral("MaleMinValue"), QStringLiteral("MaleMaxValue"),
          QStringLiteral("FemaleMinValue"), QStringLiteral("FemaleMaxValue")}},
        {QStringLiteral("frmBuildReagents"), {QStringLiteral("SupplierID")}},
        {QStringLiteral("frmPrintOPDRequest"),
         {QStringLiteral("TransDate"), QStringLiteral("HospNum"), QStringLiteral("PatientName"), QStringLiteral("ItemID"),
          QStringLiteral("ExamName"), QStringLiteral("ChargeSlip"), QStringLiteral("OrNumber")}},
        {QStringLiteral("frmResultVerification"),
         {QStringLiteral("LabExam"), QStringLiteral("RequestNum"), QStringLiteral("ResultDate"), QStringLiteral("FormType")}},
    };
    return own.value(window).contains(heading);
}

QStringList columnNameHeadings(QWidget* w)
{
    showActive(w);  // some windows head their lists when they are activated
    QApplication::processEvents();
    QStringList found;
    auto check = [&](QAbstractItemView* view, QHeaderView* header) {
        if (!view->isVisibleTo(w) || header->isHidden() || !view->model())
            return;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QString heading = view->model()->headerData(c, Qt::Horizontal).toString();
            if (looksLikeColumnName(heading) && !formsOwnHeading(nameOf(w), heading))
                found << QStringLiteral("%1: %2 is headed \"%3\"").arg(nameOf(w), view->objectName(), heading);
        }
    };
    for (QTableView* t : w->findChildren<QTableView*>())
        check(t, t->horizontalHeader());
    for (QTreeView* t : w->findChildren<QTreeView*>())
        check(t, t->header());
    w->hide();
    return found;
}

// Where the typing goes when the window opens: a field (a box, a list, a
// grid, an option), unless the window holds none.
QStringList focusNotInAField(QWidget* w)
{
    showActive(w);
    QApplication::processEvents();
    bool hasField = false;
    for (QWidget* c : w->findChildren<QWidget*>())
        hasField = hasField
                   || (c->window() == w && c->isVisibleTo(w) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && ui::isField(c));
    QWidget* focus = w->focusWidget();
    const bool inField = ui::isField(focus) || (focus && ui::isField(focus->parentWidget()));
    QStringList found;
    if (hasField && !inField)
        found << QStringLiteral("%1 opens with the focus on %2")
                     .arg(nameOf(w), focus ? nameOf(focus) + QLatin1Char(' ') + QString::fromLatin1(focus->metaObject()->className())
                                           : QStringLiteral("nothing"));
    w->hide();
    return found;
}

} // namespace

class TestWindowSweep : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<test::FakeCurrentUser> m_user;

    // The rows of a walk: every opener, then every window made by another.
    static void rows()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("window");
        for (const QString& name : openerNames())
            QTest::newRow(qPrintable(name)) << name << QString();
        for (const QString& name : windowsOpenedFromWindows().keys())
            QTest::newRow(qPrintable(name)) << QString() << name;
    }

    // Visits the row's windows; none seen when an opener showed nothing.
    QStringList visitRow(const std::function<QStringList(QWidget*)>& visit, int& seen)
    {
        QFETCH(QString, opener);
        QFETCH(QString, window);
        if (!opener.isEmpty())
            return test::visitOpener(opener, visit, seen);
        ++seen;
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler closeOthers([](QWidget*) { return int(QDialog::Rejected); });
        std::unique_ptr<QWidget> w(windowsOpenedFromWindows().value(window)());
        return visit(w.get());
    }

    void closes(Way way)
    {
        QFETCH(QString, opener);
        QFETCH(QString, window);
        if (closedOnlyBySigningIn(window))
            QSKIP("the lock screen closes when a user signs in again");
        int seen = 0;
        const QStringList stuck = visitRow(
            [way](QWidget* w) {
                const QString name = closeFails(w, way);
                return name.isEmpty() ? QStringList() : QStringList{name};
            },
            seen);
        if (seen == 0)
            QSKIP("the opener showed no window on the demo data");
        QVERIFY2(stuck.isEmpty(), qPrintable(QStringLiteral("stays open: ") + stuck.join(QStringLiteral(", "))));
    }

private slots:
    void initTestCase()
    {
        wireModule();
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
    }
    void cleanupTestCase() { m_db.reset(); }

    void init()
    {
        resetModMain();
        m_user = std::make_shared<test::FakeCurrentUser>();
        m_user->code = QStringLiteral("1001");
        m_user->letters = QStringLiteral("ABCDEFGHIJS");
        m_user->connection = m_db->connect();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        m.CurrentUser = m_user;
        m.SupervisorCheck = std::make_shared<test::FakeSupervisorCheck>();
    }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->hide();
        resetModMain();
    }

    void everyWindowClosesByEscape_data() { rows(); }
    void everyWindowClosesByEscape() { closes(ByEscape); }

    void everyWindowClosesByTheCloseBox_data() { rows(); }
    void everyWindowClosesByTheCloseBox() { closes(ByCloseBox); }

    void noTwoCommandsShareAnAltLetter_data() { rows(); }
    void noTwoCommandsShareAnAltLetter()
    {
        int seen = 0;
        const QStringList clashes = visitRow(mnemonicClashes, seen);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
    }

    void everyWindowOpensWithTheFocusInAField_data() { rows(); }
    void everyWindowOpensWithTheFocusInAField()
    {
        QFETCH(QString, window);
        if (window == QLatin1String("frmRequestForm"))
            QSKIP("the request form shows a request to print: its boxes are read-only and Print has the focus");
        int seen = 0;
        const QStringList found = visitRow(focusNotInAField, seen);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void gridsAreHeadedWithWords_data() { rows(); }
    void gridsAreHeadedWithWords()
    {
        int seen = 0;
        const QStringList found = visitRow(columnNameHeadings, seen);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

LAB_TEST_MAIN(TestWindowSweep)
#include "tst_windowsweep.moc"
