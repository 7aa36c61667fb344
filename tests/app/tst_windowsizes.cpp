// Every window the main window can open fits a 1366x768 counter screen with
// its commands visible. The windows are found through the openers, so a
// window wired in later is checked without touching this test.
#include "app/wiring.h"
#include "databases/databases.h"
#include "windowtable.h"
#include "mainwindow/frmlabmain.h"
#include "mainwindow/openers.h"
#include "platform/ui/fit.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/signedin.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <QMap>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>

using namespace lab;

namespace {

// The screen of a laboratory counter, less a desktop panel (32 px) and the
// window's title bar (30 px): what a window's own area may take.
constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kClientHeight = kScreenHeight - 32 - 30;

// The heading a schema column would get were its name folded to lower
// case by the server ("Discpotency"), with the heading it reads as
// ("Disc Potency"): a grid headed by column names must show the second on
// every engine.
const QHash<QString, QString>& foldedHeadings()
{
    static const QHash<QString, QString> folded = [] {
        QHash<QString, QString> m;
        for (const db::Table& t : databases::allTables())
            for (const db::Column& c : t.columns)
                if (ui::plainHeading(c.name.toLower()) != ui::plainHeading(c.name))
                    m.insert(ui::plainHeading(c.name.toLower()), ui::plainHeading(c.name));
        return m;
    }();
    return folded;
}

// What is wrong with the window at that size, or nothing.
QStringList faultsOf(QWidget* w)
{
    QStringList faults;
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    const QSize min = ui::smallestSize(w);
    if (min.width() > kScreenWidth || min.height() > kClientHeight)
        faults << QStringLiteral("%1: cannot be made smaller than %2x%3").arg(name).arg(min.width()).arg(min.height());
    if (w->windowTitle().trimmed().isEmpty())
        faults << QStringLiteral("%1: blank title bar").arg(name);
    // As a user sees it: sized and placed as the program opens it, centred
    // on a maximised main window, title bar and borders on the screen.
    const QRect desktop(0, 0, kScreenWidth, kScreenHeight - 32);
    const QSize shown = ui::fittedSize(w->size(), min, desktop);
    const QRect frame = ui::framedPlace(shown, desktop, desktop);
    if (!desktop.contains(frame))
        faults << QStringLiteral("%1: ends at x = %2, y = %3 on a %4x%5 screen")
                      .arg(name)
                      .arg(frame.right() + 1)
                      .arg(frame.bottom() + 1)
                      .arg(kScreenWidth)
                      .arg(kScreenHeight);
    w->resize(shown);
    w->show();
    QApplication::processEvents();
    const QRect screen(0, 0, kScreenWidth, kClientHeight);
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || !b->isVisibleTo(w))
            continue;
        if (b->text().isEmpty() && b->toolTip().isEmpty() && b->objectName().isEmpty())
            continue;  // a control's own inner button
        // A button among fields that scroll is reached by scrolling.
        bool scrolled = false;
        for (QWidget* p = b->parentWidget(); p && p != w; p = p->parentWidget())
            scrolled = scrolled || qobject_cast<QScrollArea*>(p);
        if (scrolled)
            continue;
        // The button's area as clipped by each window part it sits in.
        QRect seen(b->mapTo(w, QPoint(0, 0)), b->size());
        for (QWidget* p = b->parentWidget(); p && p != w; p = p->parentWidget())
            seen &= QRect(p->mapTo(w, QPoint(0, 0)), p->size());
        seen &= QRect(QPoint(0, 0), w->size()) & screen;
        if (seen.width() < b->width() || seen.height() < b->height())
            faults << QStringLiteral("%1: command %2 \"%3\" is not wholly visible").arg(name, b->objectName(), b->text());
    }
    // Grid headings read whole: each shown column is as wide as its heading.
    for (QTableView* grid : w->findChildren<QTableView*>()) {
        if (!grid->isVisibleTo(w))
            continue;
        const QHeaderView* h = grid->horizontalHeader();
        if (h->isHidden())
            continue;
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c) || h->sectionSize(c) <= 1)
                continue;
            const QString heading = grid->model()->headerData(c, Qt::Horizontal).toString();
            const int needed = h->fontMetrics().horizontalAdvance(heading) + 6;
            if (!heading.isEmpty() && h->sectionSize(c) < needed)
                faults << QStringLiteral("%1: heading \"%2\" of %3 is cut (%4 of %5 px)")
                              .arg(name, heading, grid->objectName())
                              .arg(h->sectionSize(c))
                              .arg(needed);
        }
    }
    // Headings made from column names read as the columns are spelled.
    for (QAbstractItemView* grid : w->findChildren<QAbstractItemView*>()) {
        const auto* table = qobject_cast<QTableView*>(grid);
        const auto* tree = qobject_cast<QTreeView*>(grid);
        const QHeaderView* h = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
        if (!h || !grid->model())
            continue;
        for (int c = 0; c < h->count(); ++c) {
            const QString heading = grid->model()->headerData(c, Qt::Horizontal).toString();
            // The request-status list names its birth date "Birthdate" itself.
            if (heading == QLatin1String("Birthdate"))
                continue;
            if (const auto it = foldedHeadings().constFind(heading); it != foldedHeadings().cend())
                faults << QStringLiteral("%1: heading \"%2\" of %3 is a folded column name (\"%4\")").arg(name, heading, grid->objectName(), *it);
        }
    }
    // LAB_SCREENSHOTS=<folder> keeps a picture of each window to look at.
    const QString shots = qEnvironmentVariable("LAB_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        w->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
    }
    w->hide();
    return faults;
}

} // namespace

class TestWindowSizes : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<test::FakeCurrentUser> m_user;

private slots:
    void initTestCase() { m_db = test::wiredDemoDatabase(); }
    void cleanupTestCase() { m_db.reset(); }

    void init()
    {
        // The supervisor by default; LAB_SCREENSHOT_ACCOUNT=1002 or 1003 looks
        // as a clerk (the rights of the demo accounts).
        const QString code = qEnvironmentVariable("LAB_SCREENSHOT_ACCOUNT", QStringLiteral("1001"));
        m_user = test::signIn(*m_db, code, code == QLatin1String("1001") ? QStringLiteral("ABCDEFGHIJS") : QStringLiteral("F"));
        if (code == QLatin1String("1003"))
            m_user->stationCode = QStringLiteral("2W");
    }
    void cleanup() { test::signOut(); }

    void everyOpenedWindowFits_data()
    {
        QTest::addColumn<QString>("opener");
        for (const QString& name : openerNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyOpenedWindowFits()
    {
        QFETCH(QString, opener);
        int seen = 0;
        // Every window the opener shows is checked, then closed.
        const QStringList faults = test::visitOpener(opener, faultsOf, seen);
        if (seen == 0)
            QSKIP("the opener showed no window on the demo data");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The windows that other windows open (and the main window itself),
    // made as their openers make them.
    void windowsOpenedFromWindowsFit_data()
    {
        QTest::addColumn<QString>("window");
        for (const QString& name : test::madeWindows().keys())
            QTest::newRow(qPrintable(name)) << name;
    }
    void windowsOpenedFromWindowsFit()
    {
        QFETCH(QString, window);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler closeOthers([](QWidget*) { return int(QDialog::Rejected); });
        std::unique_ptr<QWidget> w(test::madeWindows().value(window)());
        const QStringList faults = faultsOf(w.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

LAB_TEST_MAIN(TestWindowSizes)
#include "tst_windowsizes.moc"
