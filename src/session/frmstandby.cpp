/*
 * Locks the module behind a dialog that only a new sign-in can end, and hides the other windows
 * meanwhile. cmdUnlock_Click puts a new user and connection into ModMain and then sets m_unlocked,
 * the flag that reject and closeEvent consult before letting the dialog go. ModuleCurtain works by
 * lifetime: its constructor takes the windows away and its destructor returns them.
 */
#include "session/frmstandby.h"
#include "platform/ui/prompt.h"
#include "session/frmsplash.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "suite/factory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab {

// CustomizeWindowHint with only the title hint leaves the title bar without a close button.
frmStandBy::frmStandBy(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmStandBy"));
    setWindowTitle(QStringLiteral("Laboratory"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("STAND BY"), this);
    heading->setObjectName(QStringLiteral("lblStandBy"));
    heading->setAlignment(Qt::AlignCenter);
    QFont f = heading->font();
    f.setPointSize(28);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    cmdUnlock = new QPushButton(QStringLiteral("&UNLOCK"), this);
    cmdUnlock->setObjectName(QStringLiteral("cmdUnlock"));
    cmdUnlock->setDefault(true);
    layout->addWidget(cmdUnlock, 0, Qt::AlignCenter);
    connect(cmdUnlock, &QPushButton::clicked, this, &frmStandBy::cmdUnlock_Click);
    resize(420, 220);

    if (modMain().CurrentUser)
        LogUserUpdate(modMain().CurrentUser->Employeecode(), QStringLiteral("LOCKED LAB MODULE"));
}

void frmStandBy::cmdUnlock_Click()
{
    ModMain& m = modMain();
    try {
        // The new component replaces the old one even when its sign-in is
        // then cancelled; the old one stays only if the new one cannot be made.
        auto fresh = suite::ComponentFactory::create<suite::ICurrentUser>(suite::kCurrentUserClass);
        m.CurrentUser = fresh;
        m.CurrentUser->PasswordDeptCode = QStringLiteral("3");
        m.CurrentUser->ShowMain();
        // A cancelled sign-in leaves the dialog up and m.Connection as it was; the user can press
        // the button again.
        if (!m.CurrentUser->Connected())
            return;
        db::ConnectionPtr connection = m.CurrentUser->SQLConnection();
        if (!connection)
            return;
        setUpSignInConnection(*connection);
        // The companion components keep the connection of the first sign-in,
        // which stays open as long as they hold it.
        m.Connection = connection;
        LogUserUpdate(m.CurrentUser->Employeecode(), QStringLiteral("LOGGED ON LAB MODULE"));
        // Set before accept(), since closeEvent refuses while it is false. A DbError from the log
        // line above skips both, so the lock screen stays.
        m_unlocked = true;
        accept();
    } catch (const suite::ComponentError& e) {
        ui::message(e.message(), windowTitle(), ui::Icon::Critical, this);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
}

void frmStandBy::reject()
{
    if (m_unlocked)
        QDialog::reject();
}

void frmStandBy::closeEvent(QCloseEvent* e)
{
    if (m_unlocked)
        e->accept();
    else
        e->ignore();
}

// Create this before the lock screen is shown, or the lock screen would be hidden too. Windows
// already hidden or minimised are skipped, so the destructor does not bring up what the user had
// put away.
ModuleCurtain::ModuleCurtain()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            continue;
        if (w->isModal()) {
            m_minimised << w;
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
        } else {
            m_hidden << w;
            w->hide();
        }
    }
}

ModuleCurtain::~ModuleCurtain()
{
    // Clearing only the minimised bit keeps a maximised window maximised. The QPointer turns null
    // when its window is destroyed during the lock, hence the tests.
    for (const QPointer<QWidget>& w : m_minimised)
        if (w)
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    for (const QPointer<QWidget>& w : m_hidden)
        if (w)
            w->show();
}

} // namespace lab
