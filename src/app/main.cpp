// The laboratory module: signs the user in and opens the main window.
#include "app/wiring.h"
#include "databases/databases.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/ui/prompt.h"
#include "platform/ui/application.h"
#include "mainwindow/frmlabmain.h"
#include "platform/ui/commandguard.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/gridtabs.h"
#include "platform/ui/waitbox.h"
#include "session/frmsplash.h"
#include "session/windowhooks.h"

#include <QApplication>
#include <QStatusBar>
#include <QStringList>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    // A failure that escapes a command ends in words, never the program.
    lab::ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvix Laboratory"));
    QApplication::setQuitOnLastWindowClosed(true);
    // The windows stay painted while a statement waits for the server.
    lab::ui::ScopedWaitBox waitBox;

    lab::wireModule();
    lab::ui::showTextsFromStart(&app);
    lab::ui::commitEditsBeforeCommands(&app);
    lab::ui::tabLeavesGrids(&app);
    lab::ui::enterPressesNoStrayCommand(&app);
    // Last, so that it sees the input first: what the user gives while a
    // command runs waits for it in order.
    lab::ui::queueUserInput();
    // Where a print or export went, for a while in the main window's bar.
    lab::hooks::setShowStatus([](const QString& text) {
        if (!text.isEmpty())
            lab::frmLABMain::instance()->statusBar()->showMessage(text, 15000);
    });
    lab::hooks::setShowMainWindow([] {
        lab::frmLABMain* w = lab::frmLABMain::instance();
        // Where the user left it; maximised at first on a small screen.
        static bool placed = false;
        if (!placed) {
            placed = true;
            lab::ui::restoreWindowPlace(w, QStringLiteral("frmLABMain"), w->size());
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, w, [w] { lab::ui::saveWindowPlace(w, QStringLiteral("frmLABMain")); });
        }
        w->show();
        w->raise();
        w->activateWindow();
    });

    // Databases that cannot be used (a read-only data folder, a missing
    // file, a server that does not answer) end the program at once with the
    // reason and a failure status, before anyone signs in.
    try {
        lab::databases::openChecked(lab::db::ConnectionSettings::configured());
    } catch (const lab::db::DbError& e) {
        std::fprintf(stderr, "labmodule: %s\n", qPrintable(e.description()));
        // Without a screen (a script, a service) a message box would wait
        // for ever for a click nobody can give: the printed reason is all.
        static const QStringList kNoScreen{QStringLiteral("offscreen"), QStringLiteral("minimal")};
        if (kNoScreen.contains(QGuiApplication::platformName()))
            return 1;
        lab::ui::message(QStringLiteral("The laboratory module could not start.\n\n%1").arg(e.description()), lab::ui::applicationTitle(),
                         lab::ui::Icon::Critical);
        return 1;
    }

    auto* splash = new lab::frmSplash;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->Form_Load();

    // Start-up ended without opening a window: the module ends.
    bool anyVisible = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        anyVisible = anyVisible || w->isVisible();
    if (!anyVisible)
        return 0;
    return app.exec();
}
