// The patients ledger window and what it finds patients with: the cash
// look-up and its pickers, the in-patient and out-patient finds, View and
// Ignore; and the charge-slip re-printing by patient, which writes the
// user's work rows for the chosen slip.
#include "accounts/assessinfo.h"
#include "accounts/frmprocposted.h"
#include "accounts/frmreceivablepatientlist.h"
#include "accounts/frmreprinting.h"
#include "lookup/frmdisplayoutpatient.h"
#include "platform/db/connection.h"
#include "platform/reporting/report.h"
#include "platform/reporting/template.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/frmreportviewer.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "suite/factory.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTableWidget>

using namespace lab;

namespace {

const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

// What the report viewer was asked to show: its caption and the values
// of the report it holds, joined by "|".
struct Shown {
    QStringList captions;
    QStringList values;
};

} // namespace

class TestLedgerWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    db::Connection& c() { return m_db->conn(); }

    // Answers the viewer by noting what it shows, and the pickers with the
    // handler given.
    ui::ModalHandler viewerAnd(Shown& shown, std::function<int(frmReceivablePatientList*)> picker = {})
    {
        return [&shown, picker](QWidget* w) {
            if (auto* v = qobject_cast<frmReportViewer*>(w)) {
                shown.captions << v->windowTitle();
                QStringList values;
                if (CurrentReport())
                    for (const reporting::Value& value : CurrentReport()->parameterValues())
                        values << value.toText();
                shown.values << values.join(QLatin1Char('|'));
                return 0;
            }
            if (auto* p = qobject_cast<frmReceivablePatientList*>(w))
                return picker ? picker(p) : 0;
            return 0;
        };
    }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(kNow);
        m_db->loadDemo();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        m.CurrentUser = std::make_shared<test::FakeCurrentUser>();
        m.HospitalAddress = QStringLiteral("CABANATUAN CITY");
        m.HospitalTin = QStringLiteral("000-123-456-000");
        m.PatientSearch = suite::ComponentFactory::create<suite::IPatientSearch>(suite::kPatientSearchClass);
        m.PatientSearch->InitConnection(m.Connection, QString());
    }
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    // The direct look-up by registration or walk-in number; one that finds
    // nothing answers false and leaves no earlier patient behind.
    void cashLookUp_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("idNum");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("birthDate");
        QTest::newRow("open registration") << 4 << "26-0501B" << "26-0501B" << "" << "*";
        QTest::newRow("previous registration, option 4") << 4 << "26-0409B" << "" << "" << "";
        QTest::newRow("previous registration, option 5") << 5 << "26-0409B" << "26-0409B" << "" << "*";
        QTest::newRow("walk-in") << 4 << "W1" << "TW1C" << "BALTAZAR, NORMA" << "07/07/1966";
        QTest::newRow("walk-in without birth date") << 4 << "W3" << "TW3C" << "ESPIRITU, JOY" << "";
        QTest::newRow("unknown") << 5 << "ZZ-9999" << "" << "" << "";
    }
    void cashLookUp()
    {
        QFETCH(int, option);
        QFETCH(QString, text);
        QFETCH(QString, idNum);
        QFETCH(QString, name);
        QFETCH(QString, birthDate);
        clsAssessInfo info;
        QVERIFY(info.PatientInformationFound(5, clsAssessInfo::LookUpForm, QStringLiteral("W2")));
        QCOMPARE(info.PatientInformationFound(option, clsAssessInfo::LookUpForm, text), !idNum.isEmpty());
        QCOMPARE(info.Idnumber, idNum);
        if (idNum.isEmpty()) {
            QVERIFY(info.HospNumber.isEmpty() && info.LastName.isEmpty() && info.Age.isEmpty());
            return;
        }
        if (!name.isEmpty())
            QCOMPARE(info.LastName + QStringLiteral(", ") + info.FirstName, name);
        if (birthDate != QLatin1String("*"))
            QCOMPARE(info.BirthDate, birthDate);
        QVERIFY(!info.HospNumber.isEmpty());
        QVERIFY(!info.Age.isEmpty());
    }

    // The picker: the "CASH" row hands back the hospital number as both
    // numbers; leaving without a pick hands back nothing, even after an
    // earlier pick; OK on an empty list picks nothing; "Add Walkin" only
    // for list option 1, and not on the picker without it.
    void picker()
    {
        {
            frmReceivablePatientList p;
            p.ListOption = 4;
            p.SearchString = QStringLiteral("bal");
            p.show();
            QCOMPARE(p.txtSearch->text(), QStringLiteral("bal"));
            QVERIFY(!p.cmdSearch->isEnabled());
            QVERIFY(!p.cmdAddWalkIn->isEnabled());
            QCOMPARE(p.flexMSHList->rowCount(), 1);
            QCOMPARE(p.flexMSHList->item(0, 0)->text(), QStringLiteral("CASH"));
            QCOMPARE(p.flexMSHList->horizontalHeaderItem(2)->text(), QStringLiteral("Last Name"));
            p.cmdOK->click();
            QVERIFY(!p.isCancel);
            QCOMPARE(p.HospNumber, QStringLiteral("W1"));
            QCOMPARE(p.Idnumber, QStringLiteral("W1"));
            // Opened again and left by Exit: nothing is handed back.
            p.show();
            QVERIFY(p.HospNumber.isEmpty() || p.isCancel);
            p.cmdCancel->click();
        }
        {
            frmReceivablePatientList p;
            p.ListOption = 4;
            p.SearchString = QStringLiteral("CRUZ");
            p.show();
            QVERIFY(p.flexMSHList->rowCount() >= 3);
            p.chkAuto->setChecked(false);
            QVERIFY(p.cmdSearch->isEnabled());
            QTest::keyClicks(p.txtSearch, QStringLiteral("zz"));
            QVERIFY(p.flexMSHList->rowCount() >= 3);  // no auto search
            p.cmdSearch->click();
            QCOMPARE(p.flexMSHList->rowCount(), 0);
            p.cmdOK->click();
            QVERIFY(p.isVisible());
            QVERIFY(p.isCancel);
            p.cmdCancel->click();
            QVERIFY(p.Idnumber.isEmpty() && p.HospNumber.isEmpty());
        }
        frmReceivablePatientList walkIns;
        walkIns.ListOption = 1;
        walkIns.show();
        QVERIFY(walkIns.cmdAddWalkIn->isEnabled());
        for (int r = 0; r < walkIns.flexMSHList->rowCount(); ++r)
            QCOMPARE(walkIns.flexMSHList->item(r, 0)->text(), QStringLiteral("CASH"));
        frmPatientListNew bare;
        QVERIFY(!bare.cmdAddWalkIn);
        QVERIFY(!bare.findChild<QPushButton*>(QStringLiteral("cmdAddWalkIn")));
    }

    // An in-patient found by admission number fills the name, hospital
    // number and room and enables View; View prints the ledger, or with
    // View Payments the statement of account; Ignore empties the window
    // and disables View.
    void inpatientLedger()
    {
        Shown shown;
        ui::ScopedModalHandler h(viewerAnd(shown));
        frmProcPosted w;
        w.show();
        QCOMPARE(w.cboPatientType->currentText(), QStringLiteral("Inpatient"));
        QVERIFY(w.cboPatientType->isEnabled() && w.txtRequestEntry->isEnabled());
        QVERIFY(!w.cmdView->isEnabled());
        QVERIFY(modMain().DisplayerPrintMode);
        QTest::keyClicks(w.txtRequestEntry, QStringLiteral("26001204"));
        QTest::keyClick(w.txtRequestEntry, Qt::Key_Return);
        QCOMPARE(w.txtRequestEntry->text(), QStringLiteral("26001204"));
        QCOMPARE(w.lblRequestEntry[0]->text(), QStringLiteral("100236"));
        QCOMPARE(w.lblRequestEntry[3]->text(), QStringLiteral("NUR1"));
        QVERIFY(w.lblRequestEntry[2]->text().startsWith(QStringLiteral("AQUINO, LIGAYA")));
        QVERIFY(w.cmdView->isEnabled());

        w.cmdView->click();
        w.chkPayment->setChecked(true);
        w.cmdView->click();
        QCOMPARE(shown.captions, (QStringList{QStringLiteral("Patient Ledger"), QStringLiteral("Patient Ledger")}));
        const QStringList ledger = shown.values.at(0).split(QLatin1Char('|'));
        QCOMPARE(ledger.size(), 15);
        QCOMPARE(ledger.at(0), QStringLiteral("I"));
        QCOMPARE(ledger.at(1), QStringLiteral("26001204"));
        QCOMPARE(ledger.at(4), QStringLiteral("000-123-456-000"));
        QCOMPARE(ledger.at(13), QStringLiteral("NUR1"));
        const QStringList statement = shown.values.at(1).split(QLatin1Char('|'));
        QCOMPARE(statement.size(), 18);
        QCOMPARE(statement.at(0), QStringLiteral("26001204"));
        QCOMPARE(statement.at(6), QStringLiteral("100236"));
        QCOMPARE(statement.at(17), QStringLiteral("LB"));

        // A number the look-up does not find is said; the patient shown stays.
        {
            ui::ScopedScriptedPrompts prompts;
            w.txtRequestEntry->setText(QStringLiteral("99999999"));
            w.Find();
            QCOMPARE(prompts->lastText(), QStringLiteral("No admission was found for \"99999999\"."));
            QCOMPARE(w.txtRequestEntry->text(), QStringLiteral("99999999"));
            QCOMPARE(w.lblRequestEntry[0]->text(), QStringLiteral("100236"));
        }

        w.cmdRequestEntry[1]->click();
        QVERIFY(w.txtRequestEntry->text().isEmpty() && !w.txtRequestEntry->isEnabled());
        for (QLabel* l : w.lblRequestEntry)
            QVERIFY(l->text().isEmpty());
        QVERIFY(!w.cmdView->isEnabled());
        QVERIFY(w.cboPatientType->isEnabled());
        w.cmdRequestEntry[0]->click();
        QVERIFY(!modMain().DisplayerPrintMode);
    }

    // Ctrl+G as the user meets it: the window opens with the focus in the
    // number box, so the typed number and Enter find the admission; Alt+V on
    // the disabled View types nothing into the box.
    void typedNumberFindsTheAdmission()
    {
        ui::ScopedScriptedPrompts prompts;
        frmProcPosted w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtRequestEntry));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2600120"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
        QCOMPARE(w.txtRequestEntry->text(), QStringLiteral("2600120"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(prompts->texts().isEmpty());
        QCOMPARE(w.txtRequestEntry->text(), QStringLiteral("26001207"));
        QCOMPARE(w.lblRequestEntry[0]->text(), QStringLiteral("100245"));
        QCOMPARE(w.lblRequestEntry[3]->text(), QStringLiteral("311"));
        QVERIFY(w.cmdView->isEnabled());
        w.close();
    }

    // An out-patient name the look-up does not find opens the picker with
    // it; the pick is looked up again and shown. A cancelled picker leaves
    // the window as it was. A walk-in's ledger is kept under its charge
    // number.
    void outpatientThroughPicker_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ledger");
        QTest::newRow("walk-in picked") << true << false << "W1" << "BALTAZAR, NORMA" << "TW1C";
        QTest::newRow("previous registration picked") << true << true << "26-0409B" << "" << "26-0409B";
        QTest::newRow("cancelled") << false << false << "HERN" << "" << "";
    }
    void outpatientThroughPicker()
    {
        QFETCH(bool, pick);
        QFETCH(bool, previous);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, ledger);
        Shown shown;
        QStringList searches;
        QList<int> options;
        QString caption;
        frmProcPosted w;
        ui::ScopedModalHandler h(viewerAnd(shown, [&](frmReceivablePatientList* p) {
            p->show();
            searches << p->txtSearch->text();
            options << p->ListOption;
            caption = p->windowTitle();
            if (!pick) {
                p->cmdCancel->click();
                return 0;
            }
            for (int r = 0; r < p->flexMSHList->rowCount(); ++r)
                if (p->flexMSHList->item(r, 0)->text() == number || p->flexMSHList->item(r, 1)->text() == number)
                    p->flexMSHList->setCurrentCell(r, 0);
            p->cmdOK->click();
            return 1;
        }));
        w.show();
        w.cboPatientType->setCurrentIndex(1);
        w.BeginNumberEntry();
        QVERIFY(!w.cboPatientType->isEnabled());
        w.chkView->setChecked(previous);
        const QString typed = pick ? (number == QLatin1String("W1") ? QStringLiteral("BALT") : QStringLiteral("GARCIA")) : number;
        QTest::keyClicks(w.txtRequestEntry, typed.toLower());
        QCOMPARE(w.txtRequestEntry->text(), typed);
        QTest::keyClick(w.txtRequestEntry, Qt::Key_Return);
        QCOMPARE(searches, QStringList{typed});
        QCOMPARE(options, QList<int>{previous ? 5 : 4});
        QCOMPARE(caption, QStringLiteral("Out Patient"));
        if (!pick) {
            QCOMPARE(w.txtRequestEntry->text(), typed);
            QVERIFY(w.lblRequestEntry[0]->text().isEmpty());
            QVERIFY(!w.cmdView->isEnabled());
            return;
        }
        QCOMPARE(w.txtRequestEntry->text(), ledger);
        if (!name.isEmpty())
            QCOMPARE(w.lblRequestEntry[2]->text(), name);
        QVERIFY(!w.lblRequestEntry[0]->text().isEmpty());
        QVERIFY(w.cmdView->isEnabled());
        w.cmdView->click();
        QCOMPARE(shown.values.at(0).split(QLatin1Char('|')).at(1), ledger);
    }

    // The two routines nothing calls: the registered out-patient list opens
    // the displayer in mode 4 with the typed text (the re-printing window's
    // in print mode, with the write-back switched on), and none registered
    // answers false; the older look-up marks the patient "OPD" and leaves
    // View as it is.
    void unreachedOutpatientRoutines()
    {
        QList<QPair<int, QString>> opened;
        ui::ScopedModalHandler h([&](QWidget* w) {
            if (auto* d = qobject_cast<frmDisplayOutPatient*>(w))
                opened << qMakePair(d->mode(), d->txtSearchStr->text());
            return 0;
        });
        frmProcPosted w;
        w.txtRequestEntry->setText(QStringLiteral("GARCIA"));
        QVERIFY(w.Search_RegisteredOPD());
        w.txtRequestEntry->setText(QStringLiteral("ZZZ"));
        QVERIFY(!w.Search_RegisteredOPD());
        QCOMPARE(opened, (QList<QPair<int, QString>>{{4, QStringLiteral("GARCIA")}}));

        w.txtRequestEntry->setText(QStringLiteral("26-0409B"));
        w.PickOutPatient();
        QCOMPARE(w.lblRequestEntry[2]->text(), QStringLiteral("GARCIA, ANA DIZON"));
        QCOMPARE(w.lblRequestEntry[1]->text(), QStringLiteral("OPD"));
        QCOMPARE(w.lblRequestEntry[3]->text(), QStringLiteral("OPD"));
        QVERIFY(!w.cmdView->isEnabled());
        w.close();

        modMain().DisplayerPrintMode = false;
        frmRePrinting r;
        r.txtRequestEntry_0->setText(QStringLiteral("GARCIA"));
        QVERIFY(r.Search_RegisteredOPD());
        QVERIFY(modMain().DisplayerPrintMode);
        QCOMPARE(opened.size(), 2);
    }

    void chargeSlipModeTitle()
    {
        frmProcPosted w;
        w.ChargeSlipMode = true;
        w.show();
        QCOMPARE(w.lblRequestTitle[0]->text(), QStringLiteral("Charge Slip(Duplicate)   "));
        QCOMPARE(w.lblRequestTitle[1]->text(), QStringLiteral("Charge Slip(Duplicate)   "));
        frmProcPosted plain;
        plain.show();
        QCOMPARE(plain.lblRequestTitle[0]->text(), QStringLiteral(" Patient's Laboratory Ledger  "));
    }

    // Re-printing: the admission's slips are listed; Re-Print writes the
    // user's work rows for the chosen slip (cancelled lines left out),
    // leaves another user's rows alone and hands the template the window's
    // patient. No slips: "No Charges." and the header emptied.
    void rePrinting()
    {
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabChargeSlip (UserID, ItemID, Description, Quantity, Amount) "
                                   "VALUES ('1001', 'OLD', 'OLD LINE', 1, 1), ('2002', 'X', 'OTHER USER', 1, 1)"));
        // The work-table charge slip as a stand-in of its 21 values, so that
        // the values the window hands over can be read back.
        QTemporaryDir reports;
        QFile stub(reports.filePath(QStringLiteral("LabChargeSlip.RPT")));
        QVERIFY(stub.open(QIODevice::WriteOnly));
        QString params;
        for (int i = 1; i <= 21; ++i)
            params += QStringLiteral("<parameter name=\"V%1\" type=\"text\" default=\"\"/>").arg(i);
        stub.write(QStringLiteral("<report><parameters>%1</parameters></report>").arg(params).toUtf8());
        stub.close();
        reporting::setReportsFolder(reports.path());
        const auto restore = qScopeGuard([] { reporting::setReportsFolder(QString()); });
        Shown shown;
        ui::ScopedModalHandler h(viewerAnd(shown));
        ui::ScopedScriptedPrompts prompts;
        frmRePrinting w;
        w.show();
        QVERIFY(!w.cmdRePrint->isEnabled());
        w.txtRequestEntry_0->setText(QStringLiteral("26001204"));
        w.FindPatient();
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('/'))));
        QCOMPARE(w.lblRequestEntry_0->text(), QStringLiteral("100236"));
        QCOMPARE(w.lblRequestEntry_4->text(), QStringLiteral("NUR1"));
        QCOMPARE(w.grdInput->columnCount(), 6);
        QCOMPARE(w.grdInput->rowCount(), 1);
        QCOMPARE(w.grdInput->item(0, 1)->text(), QStringLiteral("LB2600901"));
        QCOMPARE(w.grdInput->horizontalHeaderItem(1)->text(), QStringLiteral("Charge Slip No."));
        QVERIFY(!w.grdInput->item(0, 3)->text().contains(QStringLiteral("CREATININE")));
        QVERIFY(w.cmdRePrint->isEnabled());
        w.cmdRePrint->click();
        QCOMPARE(shown.captions, QStringList{QStringLiteral("Charge Slip (Reprint)")});
        const QStringList values = shown.values.at(0).split(QLatin1Char('|'));
        QCOMPARE(values.size(), 21);
        QCOMPARE(values.at(0), w.lblRequestEntry_5->text());
        QCOMPARE(values.at(3), QStringLiteral("LB2600901"));
        QCOMPARE(values.at(12), QStringLiteral("Duplicate Copy"));
        QVERIFY(values.at(20).isEmpty());
        const db::Recordset rows = c().query(QStringLiteral("SELECT ItemID, Description FROM LABORATORY..tbLabChargeSlip WHERE UserID = '1001' "
                                                            "ORDER BY LineID"));
        QStringList items;
        for (const db::Row r : rows)
            items << r.text(QStringLiteral("ItemID"));
        // The slip's own lines: 57's reader's fee after it, the profile once.
        QCOMPARE(items, (QStringList{"26", "28", "57", "D013", "58", "33"}));
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabChargeSlip"), QStringLiteral("UserID = '2002'")), 1);

        w.txtRequestEntry_0->setText(QStringLiteral("26001206"));
        w.FindPatient();
        QCOMPARE(prompts->lastText(), QStringLiteral("No Charges."));
        QVERIFY(w.txtRequestEntry_0->text().isEmpty() && w.lblRequestEntry_0->text().isEmpty() && w.lblRequestEntry_5->text().isEmpty());
        QVERIFY(!w.cmdRePrint->isEnabled());

        // Cash patients: nothing happens.
        prompts->clear();
        w.cboPatientType->setCurrentIndex(2);
        w.txtRequestEntry_0->setText(QStringLiteral("W1"));
        w.FindPatient();
        QVERIFY(prompts->texts().isEmpty());

        // Closing asks first; No keeps the window open.
        prompts->answer(ui::Answer::No);
        w.close();
        QVERIFY(w.isVisible());
        prompts->answer(ui::Answer::Yes);
        w.close();
        QVERIFY(!w.isVisible());
    }
};

LAB_TEST_MAIN(TestLedgerWindow)
#include "tst_ledgerwindow.moc"
