#pragma once

// The windows that only other windows open (and the main window itself),
// made as their openers make them: the tests that walk every window take
// these beside the openers table.
#include "accounts/frmreceivablepatientlist.h"
#include "accounts/frmreprinting.h"
#include "formats/frminterpretbuild.h"
#include "catalogue/frmlabcodes.h"
#include "catalogue/frmlaboratoryprofile.h"
#include "catalogue/frmsearchexam.h"
#include "charging/ward/frmcommbbk.h"
#include "charging/ward/frmcommunication.h"
#include "lookup/frmaddwalkin.h"
#include "lookup/frmdisplayoutpatient.h"
#include "lookup/frmprintopdrequest.h"
#include "lookup/frmrefnumsearch.h"
#include "lookup/frmregisteredopd.h"
#include "lookup/frmregisteropd.h"
#include "lookup/frmrequestform.h"
#include "session/frmlabmenu.h"
#include "session/frmreportviewer.h"
#include "session/reportengine.h"
#include "session/frmstandby.h"
#include "app/wiring.h"
#include "mainwindow/frmlabmain.h"
#include "mainwindow/openers.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

namespace lab::test {

// The module wired as the program wires it, on a database with the demo data
// (one for the whole test).
inline std::unique_ptr<TestDatabase> wiredDemoDatabase()
{
    wireModule();
    auto db = std::make_unique<TestDatabase>();
    db->loadDemo();
    return db;
}

// A widget as a failure names it: its object name, else its class.
inline QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

template <class W>
inline QWidget* made()
{
    return new W;
}

inline QMap<QString, std::function<QWidget*()>> madeWindows()
{
    return {
        {QStringLiteral("frmLABMain"), [] {
             auto* w = new frmLABMain;
             w->Form_Load();
             return static_cast<QWidget*>(w);
         }},
        {QStringLiteral("frmStandBy"), made<frmStandBy>},
        {QStringLiteral("frmLabMenu"), made<frmLabMenu>},
        {QStringLiteral("frmReportViewer"), made<frmReportViewer>},
        {QStringLiteral("frmReportViewer with the price list"), [] {
             OpenReport(QStringLiteral("ListExamsLab.rpt"), QStringLiteral("Build_File"),
                        {QStringLiteral("Laboratory Department Price List"), QStringLiteral("LB"), QString(), QString()});
             auto* v = new frmReportViewer;
             v->setObjectName(QStringLiteral("frmReportViewer_PriceList"));
             v->setWindowTitle(QStringLiteral("List of Laboratory Exams"));
             v->ShowGroupTree = true;
             v->Form_Load();
             v->crViewer1->setZoom(1.0);
             return static_cast<QWidget*>(v);
         }},
        {QStringLiteral("frmRequestForm"), made<frmRequestForm>},
        {QStringLiteral("frmInterpretBuild"), made<frmInterpretBuild>},
        {QStringLiteral("frmInterpretBuild on its Add / Edit tab"), [] {
             auto* w = new frmInterpretBuild;
             w->setObjectName(QStringLiteral("frmInterpretBuild_Entry"));
             w->cmdNew_Click();
             return static_cast<QWidget*>(w);
         }},
        {QStringLiteral("frmRefNumSearch"), made<frmRefNumSearch>},
        {QStringLiteral("frmDisplayOutPatient"), made<frmDisplayOutPatient>},
        {QStringLiteral("frmAddWalkIn"), made<frmAddWalkIn>},
        {QStringLiteral("frmRegisteredOPD"), made<frmRegisteredOPD>},
        {QStringLiteral("frmRegisterOPD"), made<frmRegisterOPD>},
        {QStringLiteral("frmPrintOPDRequest"), made<frmPrintOPDRequest>},
        {QStringLiteral("frmLABCodes"), made<frmLABCodes>},
        {QStringLiteral("frmSearchExam"), made<frmSearchExam>},
        {QStringLiteral("frmLaboratoryProfile"), made<frmLaboratoryProfile>},
        {QStringLiteral("frmReceivablePatientList"), made<frmReceivablePatientList>},
        {QStringLiteral("frmPatientListNew"), made<frmPatientListNew>},
        {QStringLiteral("frmRePrinting"), made<frmRePrinting>},
        // The ward windows, as the pending list opens them on a demo
        // patient of station 2W.
        {QStringLiteral("frmCommunication"), [] {
             auto* w = new frmCommunication;
             w->IdNum = QStringLiteral("26001203");
             w->DoctorID = QStringLiteral("D010");
             w->PatientType = QStringLiteral("I");
             w->RequestingNurse = QStringLiteral("CRUZ, MAY");
             w->RequestDepartmentID = QStringLiteral("2W");
             w->Form_Load();
             return static_cast<QWidget*>(w);
         }},
        {QStringLiteral("frmCommBBK"), [] {
             auto* w = new frmCommBBK;
             w->IdNum = QStringLiteral("26001203");
             w->DoctorID = QStringLiteral("D010");
             w->PatientType = QStringLiteral("I");
             w->RequestingNurse = QStringLiteral("CRUZ, MAY");
             w->Form_Load();
             return static_cast<QWidget*>(w);
         }},
    };
}

// Runs an opener with every window it shows modally visited (then closed)
// and the ones it shows without waiting (the census); answers what the
// visits found, and counts the windows seen.
inline QStringList visitOpener(const QString& opener, const std::function<QStringList(QWidget*)>& visit, int& seen)
{
    ui::ScopedScriptedPrompts prompts;
    QStringList found;
    ui::ScopedModalHandler h([&](QWidget* w) {
        ++seen;
        found << visit(w);
        return int(QDialog::Rejected);
    });
    QSet<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
        before.insert(w);
    const std::optional<Opener> open = findOpener(opener);
    if (!open)
        return {QStringLiteral("no opener named %1").arg(opener)};
    (*open)(QVariantMap());
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (before.contains(w) || !w->isVisible())
            continue;
        ++seen;
        QPointer<QWidget> guard(w);
        found << visit(w);
        if (guard)
            guard->close();
    }
    return found;
}

} // namespace lab::test
