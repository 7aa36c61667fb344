#include "mainwindow/frmlabmain.h"
#include "session/modmain.h"

#include <QLabel>
#include <QPointer>
#include <QStatusBar>

namespace lab {

namespace {
QPointer<frmLABMain>& slot()
{
    static QPointer<frmLABMain> w;
    return w;
}
} // namespace

frmLABMain::frmLABMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmLABMain"));
    setWindowTitle(QStringLiteral("Visual Halvix - Laboratory Department"));
    auto* welcome = new QLabel(this);
    welcome->setObjectName(QStringLiteral("lblWelcome"));
    welcome->setAlignment(Qt::AlignCenter);
    const ModMain& m = modMain();
    QString who = m.CurrentUser ? m.CurrentUser->EmployeeName() : QString();
    welcome->setText(QStringLiteral("<h2>%1</h2><p>%2</p>").arg(m.HospitalName.toHtmlEscaped(), who.toHtmlEscaped()));
    setCentralWidget(welcome);
    statusBar()->setObjectName(QStringLiteral("sBarLabMain"));
    if (m.CurrentUser)
        statusBar()->showMessage(m.CurrentUser->Initial() + QStringLiteral("   F3 - Print/View Patient's Info"));
    resize(1024, 700);
}

frmLABMain* frmLABMain::instance()
{
    if (!slot())
        slot() = new frmLABMain;
    return slot();
}

bool frmLABMain::exists() { return !slot().isNull(); }

void frmLABMain::destroyInstance()
{
    delete slot().data();
    slot() = nullptr;
}

} // namespace lab
