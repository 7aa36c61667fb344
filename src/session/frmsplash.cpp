/*
 * Runs the module's start as one straight sequence and funnels its outcomes into closing the
 * window. Form_Load calls runSteps and turns an exception into a message and a close; runSteps
 * signs the user in, takes the instance lock, and fills the shared ModMain object with connection,
 * hospital data and components. Closing triggers closeEvent, which calls Form_Unload once, and
 * m_started decides there whether a next window opens. The order matters: later steps read what
 * earlier ones put into ModMain.
 */
#include "session/frmsplash.h"
#include "platform/db/connection.h"
#include "platform/ui/prompt.h"
#include "session/frmlabmenu.h"
#include "session/instanceguard.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "session/windowhooks.h"
#include "suite/factory.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace lab {

void setUpSignInConnection(db::Connection& c)
{
    c.setDefaultDatabase(QStringLiteral("LABORATORY"));
    c.setCommandTimeout(120);
    c.setCursorLocation(3);
}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Search Codes Initialization"));
    // Styled by name only: the sign-in dialog is owned by this window and
    // must not inherit its colours.
    setStyleSheet(QStringLiteral("#frmSplash { background: #0b3d5c; } #lblProduct, #lblModule, #lblInitializing { color: white; }"));
    // A plain QWidget subclass does not paint a style sheet background by itself; without this
    // attribute the blue would be missing.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(36, 28, 36, 24);
    auto* product = new QLabel(QStringLiteral("Visual Halvix"), this);
    product->setObjectName(QStringLiteral("lblProduct"));
    QFont f = product->font();
    f.setPointSize(26);
    f.setBold(true);
    product->setFont(f);
    auto* module = new QLabel(QStringLiteral("Laboratory Department"), this);
    module->setObjectName(QStringLiteral("lblModule"));
    QFont g = module->font();
    g.setPointSize(13);
    module->setFont(g);
    lblInitializing = new QLabel(QStringLiteral("Initializing Search Codes, Please Wait...."), this);
    lblInitializing->setObjectName(QStringLiteral("lblInitializing"));
    layout->addWidget(product);
    layout->addWidget(module);
    layout->addSpacing(24);
    layout->addWidget(lblInitializing);
    setFixedSize(440, 200);

    // Created idle; runSteps starts it once sign-in is over. Each tick flips the label, so one
    // full blink takes two intervals, 800 ms.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, [this] { lblInitializing->setVisible(!lblInitializing->isVisible()); });
}

// The std::exception handler stands last because it would otherwise catch types derived from it
// before their own handlers could. Each handler closes the window, so a failed start still passes
// through closeEvent.
void frmSplash::Form_Load()
{
    try {
        runSteps();
    } catch (const suite::ComponentError& e) {
        ui::message(QStringLiteral("The laboratory module could not start.\n\n%1").arg(e.message()), ui::applicationTitle(), ui::Icon::Critical);
        close();
    } catch (const db::DbError& e) {
        ui::message(QStringLiteral("The laboratory module could not start.\n\n%1").arg(e.description()), ui::applicationTitle(), ui::Icon::Critical);
        close();
    } catch (const std::exception& e) {
        ui::message(QStringLiteral("The laboratory module could not start.\n\n%1").arg(QString::fromLocal8Bit(e.what())),
                    ui::applicationTitle(), ui::Icon::Critical);
        close();
    }
}

void frmSplash::runSteps()
{
    ModMain& m = modMain();
    Timer1->stop();
    // Cleared first, so that an early return or exception below leaves Form_Unload with nothing to
    // open.
    m_started = false;

    // The component goes into the shared state before the sign-in has succeeded, so a non-null
    // CurrentUser alone does not mean a signed-in user; Connected() tells that.
    m.CurrentUser = suite::ComponentFactory::create<suite::ICurrentUser>(suite::kCurrentUserClass);
    m.CurrentUser->PasswordDeptCode = QStringLiteral("3");
    m.CurrentUser->hwndParentForm = this;
    m.CurrentUser->ShowMain();
    if (!m.CurrentUser->Connected()) {
        close();
        return;
    }

    // Asked only after the sign-in, so a second copy is refused once its user has signed in. When
    // this process already holds the lock, acquire() returns true at once.
    if (!InstanceGuard::acquire()) {
        ui::message(QStringLiteral("Laboratory module already loaded!"), QStringLiteral("Laboratory Module"), ui::Icon::Information);
        close();
        return;
    }

    db::ConnectionPtr connection = m.CurrentUser->SQLConnection();
    // Thrown as a DbError so that Form_Load reports it like a database failure.
    if (!connection)
        throw db::DbError(QStringLiteral("The sign-in handed over no connection."));
    // Set up before it is published in ModMain, so that code using moduleConnection() gets it with
    // these settings already applied.
    setUpSignInConnection(*connection);
    m.Connection = connection;

    Timer1->start();
    show();

    const db::Recordset info = m.Connection->query(QStringLiteral("SELECT * FROM Patient_Data..tbHospitalInfo LIMIT 1"));
    // Without a row the identity fields keep the values they had, empty on a fresh start, and the
    // start goes on.
    if (!info.isEmpty()) {
        const db::Row r = info.first();
        m.HospitalName = r.text(QStringLiteral("Company"));
        m.HospitalAddress = r.text(QStringLiteral("address1"));
        m.HospitalTitle = r.text(QStringLiteral("Title"));
        m.HospitalTin = r.text(QStringLiteral("TinNo"));
        m.MtsServerName = r.text(QStringLiteral("mtsservername"));
        m.ClientName = r.text(QStringLiteral("ClientName"));
        if (IsClientSite(QStringLiteral("BORU")))
            m.AllowWalkInEntry = r.text(QStringLiteral("IsAllowWalkInEntry"));
    }

    LoadEnterExamRight(m.CurrentUser->Employeecode());

    using suite::ComponentFactory;
    m.PatientSearch = ComponentFactory::create<suite::IPatientSearch>(suite::kPatientSearchClass);
    m.CodeSearch = ComponentFactory::create<suite::ICodeSearch>(suite::kCodeSearchClass);
    m.ExamSearch = ComponentFactory::create<suite::IExamSearch>(suite::kExamSearchClass);
    m.SupervisorCheck = ComponentFactory::create<suite::ISupervisorCheck>(suite::kSupervisorCheckClass);
    m.SuppliesList = ComponentFactory::create<suite::ISuppliesList>(suite::kSuppliesListClass);
    m.SupplyRecord = ComponentFactory::create<suite::ISupplyRecord>(suite::kSupplyRecordClass);

    // MTS_Server is assigned before Initialize_Classes() runs, the other properties after it. The
    // name comes from the hospital row above, so that query must precede this block.
    m.CodeSearch->MTS_Server = m.MtsServerName;
    m.CodeSearch->Initialize_Classes();
    m.CodeSearch->CompanyName = m.HospitalName;
    m.CodeSearch->SearchMode = true;
    m.CodeSearch->Connection = m.Connection;

    // This component and the next report failure by returning false, not by throwing, so each
    // result is tested here and the close is done by hand.
    if (!m.SuppliesList->InitConnection(m.CurrentUser->SQLConnection())) {
        ui::message(QStringLiteral("Cannot load supplies list."), ui::applicationTitle(), ui::Icon::Critical);
        close();
        return;
    }
    if (!m.SupplyRecord->InitConnect(m.CurrentUser->SQLConnection())) {
        ui::message(QStringLiteral("Cannot load supplies information."), ui::applicationTitle(), ui::Icon::Critical);
        close();
        return;
    }

    lblInitializing->hide();
    // Must be true before close(), because Form_Unload reads it while the window is closing.
    m_started = true;
    LogUserUpdate(m.CurrentUser->Employeecode(), QStringLiteral("LOGGED ON LAB MODULE"));
    close();
}

void frmSplash::closeEvent(QCloseEvent* e)
{
    Timer1->stop();
    e->accept();
    // A window can receive more than one close event. The flag is raised before the call, so a
    // repeated or nested close cannot open a second main window or picker.
    if (!m_closeHandled) {
        m_closeHandled = true;
        Form_Unload();
    }
}

void frmSplash::Form_Unload()
{
    if (!m_started)
        return;
    const QString station = modMain().CurrentUser->station().trimmed();
    // A whole-laboratory station goes straight to the main window. Another station is stored in
    // StationCode before the picker is created, so the picker can already find it there.
    if (IsWholeLaboratoryStation(station)) {
        hooks::showMainWindow();
    } else {
        modMain().StationCode = station;
        // It has no parent, since the splash is closing; WA_DeleteOnClose is what frees it.
        auto* picker = new frmLabMenu;
        picker->setAttribute(Qt::WA_DeleteOnClose);
        picker->show();
    }
}

} // namespace lab
