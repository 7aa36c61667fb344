// The cash assessment opened from the main window with F6, keys given
// through the X server: the name typed at once after F6 (the database held
// meanwhile), after Walk-In (Alt+W, also at once after F6) and after
// Save/Next (Alt+N) is the whole name in the Patient box; a whole counter
// round typed at once stores exactly the exams typed. Enter in the empty
// name of a doctor not on the list opens the entry and keeps the keys for
// the name (the cash assessment and the out-patient entry); the manual
// backlog entry opens, and starts over, with the keys in its name box. A
// walk-in filed with an apostrophe is found from the Patient box, which
// turns the typed apostrophe into a back-quote.
#include "charging/cash/frmassessmententry.h"
#include "charging/cash/frmbacklogentry.h"
#include "charging/entry/frmoutpatientrequestentry.h"
#include "lookup/frmpatientlist.h"
#include "mainwindow/openers.h"
#include "session/modmain.h"
#include "suite/examsearch.h"
#include "support/helddatabase.h"
#include "support/signedin.h"
#include "app/windowtable.h"
#include "xkeys/xkeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

using namespace lab;
using namespace lab::test::xkeys;

namespace {

frmAssessmentEntry* cashWindow() { return shownWindow<frmAssessmentEntry>(); }
QString patientBox() { return cashWindow() ? cashWindow()->txtLName->text() : QStringLiteral("(no window)"); }

// Opens a window as its menu entry does, from the event loop: the opener
// waits in the window until it closes.
void openLater(const char* name)
{
    QTimer::singleShot(0, qApp, [name] {
        if (const std::optional<Opener> o = findOpener(QLatin1String(name)))
            (*o)(QVariantMap());
    });
}

} // namespace

class tst_XKeysCash : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

private slots:
    void initTestCase() { m_db = test::wiredDemoDatabase(); }
    void init()
    {
        test::signIn(*m_db);
        test::useRealSearches();
    }
    void cleanup() { test::signOut(); }
    void cleanupTestCase() { m_db.reset(); }

    // F6 and at once the name, while another workstation holds the
    // database for 1.5 s: the window opens with the whole name in Patient.
    void cashWindowThenTheNameWhileHeld_data() { addRounds(); }
    void cashWindowThenTheNameWhileHeld()
    {
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        QString typed;
        std::unique_ptr<test::HeldDatabase> other =
            std::make_unique<test::HeldDatabase>(*m_db, *modMain().Connection, 1500, "BILLING.db", QStringLiteral("BILLING..tbCashAssessment"));
        Typist typist;
        typist.key(QStringLiteral("F6"))
            .text(QStringLiteral("DELA CRUZ"))
            .until([] { return activeWindowIs<frmAssessmentEntry>(); }, QStringLiteral("the cash assessment"))
            .upTo([] { return settled() && patientBox().size() >= 9; }, 5000)
            .then([&] {
                typed = patientBox();
                if (frmAssessmentEntry* w = cashWindow())
                    w->hide();
            })
            .until([] { return !cashWindow() && settled(); }, QStringLiteral("the window closed"));
        typist.run();
        other.reset();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(typed, QStringLiteral("DELA CRUZ"));
    }

    // Alt+W (Walk-In) and at once the name: the whole name in Patient.
    void walkInThenTheName_data() { addRounds(); }
    void walkInThenTheName()
    {
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        modMain().AllowWalkIn = true;
        QVERIFY(main.show());
        QString typed;
        Typist typist;
        typist.key(QStringLiteral("F6"))
            .until([] { return activeWindowIs<frmAssessmentEntry>() && settled(); }, QStringLiteral("the cash assessment"))
            .then([] { cashWindow()->optPatientType[1]->setChecked(true); })
            .key(QStringLiteral("Alt+W"))
            .text(QStringLiteral("DELA CRUZ, ARNOLD"))
            .upTo([] { return settled() && patientBox().size() >= 17; }, 3000)
            .then([&] {
                typed = patientBox();
                cashWindow()->hide();
            })
            .until([] { return !cashWindow() && settled(); }, QStringLiteral("the window closed"));
        typist.run();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(typed, QStringLiteral("DELA CRUZ, ARNOLD"));
    }

    // A walk-in filed as O'NEIL is found from every box a clerk types the
    // name in: the cash assessment's Patient box (where the apostrophe
    // reads as a back-quote), the walk-in list's own search box, and the
    // backlog entry's name box. The list shows the patient, and Enter there
    // brings the patient into the window.
    void walkInWithAnApostropheIsFound_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("shown");  // what the box holds once typed
        QTest::newRow("cash assessment, Patient") << "patient" << "O`NEIL";
        QTest::newRow("walk-in list, search") << "list" << "O'NEIL";
        QTest::newRow("backlog entry, name") << "backlog" << "O'NEIL";
    }
    void walkInWithAnApostropheIsFound()
    {
        QFETCH(QString, box);
        QFETCH(QString, shown);
        const QString hospNum = QStringLiteral("W990");
        if (test::countRows(*modMain().Connection, QStringLiteral("PATIENT_DATA..tbCashPatient"), QStringLiteral("HospNum = ?"), {hospNum}) == 0)
            modMain().Connection->execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName, Sex, TransDate) "
                                                         "VALUES (?, 'O''NEIL', 'MAURA', 'F', getdate())"),
                                          {hospNum});
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        modMain().AllowWalkIn = true;
        QVERIFY(main.show());
        const auto backlog = [] { return shownWindow<frmBackLogEntry>(); };
        const auto list = [] { return shownWindow<frmPatientList>(); };
        QString typed, listed, brought;
        Typist typist;
        if (box == QLatin1String("backlog")) {
            typist.then([] { openLater("frmBackLogEntry"); })
                .until([] { return activeWindowIs<frmBackLogEntry>() && settled(); }, QStringLiteral("the backlog entry"))
                .text(QStringLiteral("O'NEIL"))
                .upTo([backlog] { return settled() && backlog() && backlog()->txtLName->text().size() >= 6; }, 3000)
                .then([&, backlog] { typed = backlog()->txtLName->text(); });
        } else {
            typist.key(QStringLiteral("F6"))
                .until([] { return activeWindowIs<frmAssessmentEntry>() && settled(); }, QStringLiteral("the cash assessment"))
                .then([] { cashWindow()->optPatientType[1]->setChecked(true); })
                .key(QStringLiteral("Alt+W"))
                .text(box == QLatin1String("list") ? QStringLiteral("ZZ") : QStringLiteral("O'NEIL"))
                .upTo([] { return settled() && patientBox().size() >= 2; }, 3000)
                .then([&] { typed = patientBox(); });
        }
        typist.key(QStringLiteral("Return")).until([list] { return activeWindowIs<frmPatientList>() && settled(); }, QStringLiteral("the walk-in list"));
        if (box == QLatin1String("list"))
            typist.key(QStringLiteral("Ctrl+A"))
                .text(QStringLiteral("O'NEIL"))
                .upTo([list] { return settled() && list() && list()->txtSearch->text().size() >= 6; }, 3000)
                .then([&, list] { typed = list()->txtSearch->text(); })
                .key(QStringLiteral("Return"))
                .upTo([list] { return settled() && list() && list()->grdTable->rowCount() > 0; }, 3000);
        typist
            .then([&, list] {
                QStringList rows;
                const QTableWidget* grid = list()->grdTable;
                for (int r = 0; r < grid->rowCount(); ++r)
                    for (int c = 0; c < grid->columnCount(); ++c)
                        if (grid->item(r, c) && grid->item(r, c)->text().trimmed() == QLatin1String("W990"))
                            rows << grid->item(r, c)->text().trimmed();
                listed = rows.join(QLatin1Char(' '));
            })
            .key(QStringLiteral("Return"))
            .until(
                [box, backlog] {
                    if (!settled() || activeWindowIs<frmPatientList>())
                        return false;
                    return box == QLatin1String("backlog") ? backlog() && backlog()->txtLName->isReadOnly()
                                                           : cashWindow() && cashWindow()->txtLName->isReadOnly();
                },
                QStringLiteral("the walk-in found"))
            .then([&, backlog] {
                if (box == QLatin1String("backlog")) {
                    brought = backlog()->txtHospNum->text().trimmed();
                    backlog()->SkipExitPrompt = true;
                } else {
                    brought = cashWindow()->txtHospNum->text().trimmed();
                    cashWindow()->HasSaved = true;
                    cashWindow()->hide();
                }
            })
            .then([] { closeWhatTheScriptLeft(); })
            .until([backlog] { return !cashWindow() && !backlog() && settled(); }, QStringLiteral("the window closed"));
        typist.run();
        closeWhatTheScriptLeft();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(typed, shown);
        QCOMPARE(listed, hospNum);
        QCOMPARE(brought, hospNum);
    }

    // F6 and at once Alt+W and the name: Walk-In is chosen in the window F6
    // opened (its mnemonic acts as it would live), the whole name in
    // Patient. Also when the program is busy as they are typed, so that
    // they are read together with F6 and reach the main window only once
    // the window F6 opens blocks it: then they are read from the X server
    // as the toolkit reads them, keypad digits with NumLock on and letters
    // with Caps Lock on too.
    void walkInAtOnceAfterF6_data()
    {
        QTest::addColumn<int>("round");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("lock");  // a lock key on while typing
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("name");
        const QStringList letters{QStringLiteral("FERNANDEZ")};
        const QStringList lowerCase{QStringLiteral("fernandez")};
        const QStringList keypad{QStringLiteral("KP_1"), QStringLiteral("KP_2"), QStringLiteral("KP_3")};
        for (int round = 1; round <= kRounds; ++round) {
            const QString r = QStringLiteral(", round %1").arg(round);
            QTest::newRow(qPrintable(QStringLiteral("top row") + r)) << round << false << QString() << letters << letters.first();
            QTest::newRow(qPrintable(QStringLiteral("busy, top row") + r)) << round << true << QString() << letters << letters.first();
            QTest::newRow(qPrintable(QStringLiteral("busy, keypad with NumLock") + r))
                << round << true << QStringLiteral("Num_Lock") << keypad << QStringLiteral("123");
            QTest::newRow(qPrintable(QStringLiteral("busy, Caps Lock") + r))
                << round << true << QStringLiteral("Caps_Lock") << lowerCase << letters.first();
        }
    }
    void walkInAtOnceAfterF6()
    {
        QFETCH(bool, busy);
        QFETCH(QString, lock);
        QFETCH(QStringList, keys);
        QFETCH(QString, name);
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        modMain().AllowWalkIn = true;
        QVERIFY(main.show());
        QString typed;
        bool walkIn = false;
        Typist typist;
        if (!lock.isEmpty())
            typist.key(lock);
        typist.then([busy] {
                  if (busy)
                      QTimer::singleShot(0, qApp, [] { QThread::msleep(400); });
              })
            .key(QStringLiteral("F6"))
            .key(QStringLiteral("Alt+W"));
        for (const QString& k : keys) {
            if (k.size() > 1 && k.startsWith(QLatin1String("KP_")))
                typist.key(k);
            else
                typist.text(k);
        }
        typist.until([] { return activeWindowIs<frmAssessmentEntry>(); }, QStringLiteral("the cash assessment"))
            .upTo([&name] { return settled() && patientBox().size() >= name.size(); }, 5000)
            .then([&] {
                typed = patientBox();
                walkIn = cashWindow()->optPatientType[0]->isChecked();
                cashWindow()->hide();
            })
            .until([] { return !cashWindow() && settled(); }, QStringLiteral("the window closed"));
        typist.run();
        if (!lock.isEmpty()) {
            Typist unlock;
            unlock.key(lock);
            unlock.run();
        }
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QVERIFY2(walkIn, "Alt+W did not choose Walk-In Patients");
        QCOMPARE(typed, name);
    }

    // A whole round at the counter typed at once, while another
    // workstation holds the database for 1-1.5 s from the first key: F6,
    // Walk-In, the patient, the doctor, two exams each picked in the exam
    // search, Save/Next; then the next patient. The assessment stored holds
    // exactly the two exams; the next name is whole.
    void aWholeRoundTypedAtOnce_data() { addRounds(); }
    void aWholeRoundTypedAtOnce()
    {
        QFETCH(int, round);
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        modMain().AllowWalkIn = true;
        QVERIFY(main.show());
        const QString patient = QStringLiteral("W7");
        QString next, saved, left;
        std::unique_ptr<test::HeldDatabase> other;
        Typist typist;
        typist.then([&] {
                  other = std::make_unique<test::HeldDatabase>(*m_db, *modMain().Connection, 1000 + 100 * (round % 6), "BILLING.db",
                                                               QStringLiteral("BILLING..tbCashAssessment"));
              })
            .key(QStringLiteral("F6"))
            .key(QStringLiteral("Alt+W"))
            .text(patient)
            .key(QStringLiteral("Return"))
            .text(QStringLiteral("0"))
            .text(QStringLiteral("DR OUTSIDE"))
            .key(QStringLiteral("Return"))
            .text(QStringLiteral("27"))
            .key(QStringLiteral("Return"))
            .key(QStringLiteral("Return"))
            .key(QStringLiteral("Down"))
            .text(QStringLiteral("22"))
            .key(QStringLiteral("Return"))
            .key(QStringLiteral("Return"))
            .key(QStringLiteral("Alt+N"));
        // Under a window manager a key typed in the instant an exam search
        // closes can still go to no window of the program (see the README's
        // limits): there the next name waits until the round is saved.
        if (VirtualScreen::withWindowManager())
            typist.upTo([] { return settled() && cashWindow() && !cashWindow()->RefNum.isEmpty(); }, 15000);
        typist.text(QStringLiteral("FERNANDEZ, LORNA"))
            .upTo([] { return settled() && cashWindow() && !cashWindow()->RefNum.isEmpty() && patientBox().size() >= 16; }, 15000)
            .then([&] {
                if (!cashWindow())
                    return;
                next = patientBox();
                saved = cashWindow()->RefNum;
                left = openMessageText() + QStringLiteral(" / ") + whereTheKeysAre();
                cashWindow()->HasSaved = true;
                cashWindow()->hide();
            })
            .then([] { closeWhatTheScriptLeft(); })
            .until([] { return !cashWindow() && settled(); }, QStringLiteral("the window closed"));
        typist.run();
        other.reset();
        closeWhatTheScriptLeft();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QVERIFY2(!saved.isEmpty(), qPrintable(QStringLiteral("nothing was saved (%1)").arg(left)));
        QStringList stored;
        for (const db::Row r : m_db->conn().query(
                 QStringLiteral("SELECT ItemID, PatientName FROM BILLING..tbCashAssessment WHERE RefNum = ? ORDER BY LineNo"), {saved}))
            stored << r.text(QStringLiteral("ItemID")).trimmed();
        QCOMPARE(stored.join(u','), QStringLiteral("27,22"));
        QCOMPARE(next, QStringLiteral("FERNANDEZ, LORNA"));
    }

    // A walk-in's exam charged, then Alt+N (Save/Next) and at once the next
    // name: saved, and the whole next name in Patient.
    void saveNextThenTheNextName_data() { addRounds(); }
    void saveNextThenTheNextName()
    {
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        modMain().AllowWalkIn = true;
        QVERIFY(main.show());
        QString typed, savedFirst, savedAfter;
        Typist typist;
        typist.key(QStringLiteral("F6"))
            .until([] { return activeWindowIs<frmAssessmentEntry>() && settled(); }, QStringLiteral("the cash assessment"))
            .key(QStringLiteral("Alt+W"))
            .text(QStringLiteral("W7"))
            .key(QStringLiteral("Return"))
            .text(QStringLiteral("0"))
            .text(QStringLiteral("DR OUTSIDE"))
            .key(QStringLiteral("Return"))
            .text(QStringLiteral("22"))
            .key(QStringLiteral("Return"))
            .until([] { return activeWindowIs<suite::frmExamSearch>() && settled(); }, QStringLiteral("the exam search"))
            .key(QStringLiteral("Return"))
            .until([] { return activeWindowIs<frmAssessmentEntry>() && settled() && cashWindow()->Entry.lines.size() == 1; },
                   QStringLiteral("the exam charged"))
            .then([&] { savedFirst = cashWindow()->RefNum; })
            .key(QStringLiteral("Alt+N"))
            .text(QStringLiteral("FERNANDEZ, LORNA"))
            .upTo([] { return settled() && patientBox().size() >= 16; }, 5000)
            .then([&] {
                typed = patientBox();
                savedAfter = cashWindow()->RefNum;
                cashWindow()->HasSaved = true;
                cashWindow()->hide();
            })
            .until([] { return !cashWindow() && settled(); }, QStringLiteral("the window closed"));
        typist.run();
        closeWhatTheScriptLeft();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QVERIFY(savedAfter != savedFirst);
        QCOMPARE(typed, QStringLiteral("FERNANDEZ, LORNA"));
    }

    // A doctor not on the list ("0"), then Tab and a name typed at once:
    // the empty name box is not left ("You have to fill-up doctor name
    // first."); what was typed before the message showed goes into it (the
    // rest reaches the message, which takes no letters), none of it into
    // Transplant or Dialysis, which keep their first choice.
    void unlistedDoctorThenTabKeepsTheNameBox()
    {
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        modMain().AllowWalkIn = true;
        QVERIFY(main.show());
        QString said, name, where;
        int transplant = -1, dialysis = -1;
        Typist typist;
        typist.key(QStringLiteral("F6"))
            .until([] { return activeWindowIs<frmAssessmentEntry>() && settled(); }, QStringLiteral("the cash assessment"))
            .key(QStringLiteral("Alt+W"))
            .text(QStringLiteral("W7"))
            .key(QStringLiteral("Return"))
            .until([] { return settled() && cashWindow() && cashWindow()->txtLName->isReadOnly(); }, QStringLiteral("the walk-in found"))
            .text(QStringLiteral("0"))
            .key(QStringLiteral("Tab"))
            .text(QStringLiteral("DROUTSIDE"))
            .until([] { return openMessage() != nullptr; }, QStringLiteral("the refusal"))
            .then([&] { said = openMessageText(); })
            .key(QStringLiteral("Return"))
            .until([] { return settled() && !openMessage(); }, QStringLiteral("the refusal answered"))
            .then([&] {
                frmAssessmentEntry* w = cashWindow();
                if (!w)
                    return;
                name = w->txtDoctorName->text();
                where = QApplication::focusWidget() == w->txtDoctorName ? QStringLiteral("the name box") : whereTheKeysAre();
                transplant = w->cboTransplant->currentIndex();
                dialysis = w->cboDialysis->currentIndex();
                w->HasSaved = true;
                w->hide();
            })
            .then([] { closeWhatTheScriptLeft(); })
            .until([] { return !cashWindow() && settled(); }, QStringLiteral("the window closed"));
        typist.run();
        closeWhatTheScriptLeft();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QVERIFY2(said.contains(QLatin1String("You have to fill-up doctor name first.")), qPrintable(said));
        QVERIFY2(QStringLiteral("DROUTSIDE").startsWith(name), qPrintable(name));
        QCOMPARE(where, QStringLiteral("the name box"));
        QCOMPARE(transplant, 0);
        QCOMPARE(dialysis, 0);
    }

    // A doctor not on the list ("0"), Enter and the name typed at once: no
    // refusal, the whole name in the box and, in the cash assessment,
    // stored with the round; the out-patient entry opens its exam table
    // and keeps the keys in the name box.
    void unlistedDoctorEnterThenTheName_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* window : {"cash assessment", "out-patient entry"})
            for (int round = 1; round <= 3; ++round)
                QTest::newRow(qPrintable(QStringLiteral("%1, round %2").arg(QLatin1String(window)).arg(round))) << QString::fromLatin1(window);
    }
    void unlistedDoctorEnterThenTheName()
    {
        QFETCH(QString, window);
        const bool cash = window == QLatin1String("cash assessment");
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        modMain().AllowWalkIn = true;
        QVERIFY(main.show());
        QString said, name, where, saved;
        bool entryOpen = false;
        Typist typist;
        if (cash) {
            typist.key(QStringLiteral("F6"))
                .until([] { return activeWindowIs<frmAssessmentEntry>() && settled(); }, QStringLiteral("the cash assessment"))
                .key(QStringLiteral("Alt+W"))
                .text(QStringLiteral("W7"))
                .key(QStringLiteral("Return"))
                .until([] { return settled() && cashWindow() && cashWindow()->txtLName->isReadOnly(); }, QStringLiteral("the walk-in found"))
                .text(QStringLiteral("0"))
                .key(QStringLiteral("Return"))
                .text(QStringLiteral("SANTOS MARIA"))
                .key(QStringLiteral("Return"))
                .text(QStringLiteral("22"))
                .key(QStringLiteral("Return"))
                .until([] { return (activeWindowIs<suite::frmExamSearch>() || openMessage()) && settled(); }, QStringLiteral("the exam search"))
                .then([&] { said = openMessageText(); })
                .key(QStringLiteral("Return"))
                .until([] { return activeWindowIs<frmAssessmentEntry>() && settled() && cashWindow()->Entry.lines.size() == 1; },
                       QStringLiteral("the exam charged"))
                .then([&] { name = cashWindow()->txtDoctorName->text(); })
                .key(QStringLiteral("Alt+N"))
                .until([] { return settled() && cashWindow() && !cashWindow()->RefNum.isEmpty(); }, QStringLiteral("the round saved"), 15000)
                .then([&] {
                    saved = cashWindow()->RefNum;
                    cashWindow()->HasSaved = true;
                    cashWindow()->hide();
                })
                .until([] { return !cashWindow() && settled(); }, QStringLiteral("the window closed"));
        } else {
            const auto outpatient = [] { return shownWindow<frmOutpatientRequestEntry>(); };
            typist.then([] { openLater("frmOutpatientRequestEntry"); })
                .until([] { return activeWindowIs<frmOutpatientRequestEntry>() && settled(); }, QStringLiteral("the out-patient entry"))
                .text(QStringLiteral("26-0502B"))
                .key(QStringLiteral("Return"))
                .until([outpatient] { return settled() && outpatient() && outpatient()->txtDoctorID->isEnabled(); },
                       QStringLiteral("the registration found"))
                .then([outpatient] { outpatient()->txtDoctorID->setFocus(); })
                .text(QStringLiteral("0"))
                .key(QStringLiteral("Return"))
                .text(QStringLiteral("SANTOS MARIA"))
                .upTo([outpatient] { return settled() && (openMessage() || (outpatient() && outpatient()->txtDoctorName->text().size() >= 12)); },
                      5000)
                .pause(200)
                .then([&, outpatient] {
                    said = openMessageText();
                    frmOutpatientRequestEntry* w = outpatient();
                    if (!w)
                        return;
                    name = w->txtDoctorName->text();
                    where = QApplication::focusWidget() == w->txtDoctorName ? QStringLiteral("the name box") : whereTheKeysAre();
                    entryOpen = w->fraTable->isEnabled() && w->cmdSaveNext->isEnabled();
                    w->SkipExitPrompt = true;
                })
                .then([] { closeWhatTheScriptLeft(); })
                .until([outpatient] { return !outpatient() && settled(); }, QStringLiteral("the window closed"));
        }
        typist.run();
        closeWhatTheScriptLeft();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(said, QString());
        QCOMPARE(name, QStringLiteral("SANTOS MARIA"));
        if (cash) {
            QVERIFY(!saved.isEmpty());
            QStringList doctors;
            for (const db::Row r : m_db->conn().query(QStringLiteral("SELECT DoctorID, DoctorName FROM BILLING..tbCashAssessment WHERE RefNum = ?"), {saved}))
                doctors << r.text(QStringLiteral("DoctorID")).trimmed() + QLatin1Char('|') + r.text(QStringLiteral("DoctorName"));
            QCOMPARE(doctors, QStringList{QStringLiteral("0|SANTOS MARIA")});
        } else {
            QCOMPARE(where, QStringLiteral("the name box"));
            QVERIFY(entryOpen);
        }
    }

    // The manual backlog entry has the keys in its name box as it opens,
    // and after Cancel (Alt+C) and a patient type (Alt+H) with the name
    // typed at once: never on the patient type.
    void backlogNameBoxHasTheKeys_data()
    {
        QTest::addColumn<QString>("before");  // the key typed before the name, if any
        for (const char* key : {"", "Alt+C", "Alt+H"})
            for (int round = 1; round <= 3; ++round)
                QTest::newRow(qPrintable(QStringLiteral("%1, round %2").arg(*key ? QLatin1String(key) : QLatin1String("opening")).arg(round)))
                    << QString::fromLatin1(key);
    }
    void backlogNameBoxHasTheKeys()
    {
        QFETCH(QString, before);
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        const auto backlog = [] { return shownWindow<frmBackLogEntry>(); };
        QString typed, where, type;
        Typist typist;
        typist.then([] { openLater("frmBackLogEntry"); })
            .until([] { return activeWindowIs<frmBackLogEntry>() && settled(); }, QStringLiteral("the backlog entry"));
        if (!before.isEmpty())
            typist.then([backlog] {
                      // Somewhere else first, as after a look-up.
                      backlog()->chkService->setFocus();
                  })
                .key(before);
        typist.text(QStringLiteral("12"))
            .upTo([backlog] { return settled() && backlog() && backlog()->txtLName->text().size() >= 2; }, 5000)
            .pause(100)
            .then([&, backlog] {
                frmBackLogEntry* w = backlog();
                if (!w)
                    return;
                typed = w->txtLName->text();
                where = QApplication::focusWidget() == w->txtLName ? QStringLiteral("the name box") : whereTheKeysAre();
                for (int i = 0; i < 3; ++i)
                    if (w->optPatientType[i]->isChecked())
                        type = w->optPatientType[i]->text();
                w->SkipExitPrompt = true;
            })
            .then([] { closeWhatTheScriptLeft(); })
            .until([backlog] { return !backlog() && settled(); }, QStringLiteral("the window closed"));
        typist.run();
        closeWhatTheScriptLeft();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(typed, QStringLiteral("12"));
        QCOMPARE(where, QStringLiteral("the name box"));
        QCOMPARE(type, before == QLatin1String("Alt+H") ? QStringLiteral("C&harge Patients") : QStringLiteral("&Walk-In Patients"));
    }
};

LAB_TEST_MAIN(tst_XKeysCash)
#include "tst_xkeys_cash.moc"
