#pragma once

// What the keyboard tests share: the typist (typist.h), the rounds each case
// is given, and a look at the windows as the user sees them.

#include "mainwindow/frmlabmain.h"
#include "platform/ui/waitbox.h"
#include "xkeys/typist.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace lab::test::xkeys {

// Each case is given this many times per engine: a fault that shows one
// time in three is caught.
inline constexpr int kRounds = 10;

// Adds the rounds of a case as rows of its table ("round 1" ...).
inline void addRounds(int rounds = kRounds)
{
    QTest::addColumn<int>("round");
    for (int i = 1; i <= rounds; ++i)
        QTest::newRow(qPrintable(QStringLiteral("round %1").arg(i))) << i;
}

// The message or question open now, if any.
inline QMessageBox* openMessage()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

inline QString openMessageText()
{
    QMessageBox* box = openMessage();
    return box ? box->text() : QString();
}

// No statement is waited for and nothing the user gave waits its turn.
inline bool settled() { return !ui::waitingForStatement() && !ui::commandRunning() && !ui::inputQueued(); }

// The window of the given class shown now, if any.
template <class W>
W* shownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

// The window of the class shown and holding the X focus.
template <class W>
bool activeWindowIs()
{
    W* w = shownWindow<W>();
    return w && w->windowHandle() && QGuiApplication::focusWindow() == w->windowHandle();
}

// The main window as the program shows it once the user has signed in, its
// polls running, with the keys.
class MainWindow {
public:
    MainWindow()
    {
        w.resize(1180, 720);
        w.Form_Load();
        w.Form_Activate();
    }
    ~MainWindow() { w.hide(); }
    bool show() { return showActive(&w); }
    frmLABMain w;
};

} // namespace lab::test::xkeys
