// The look-up windows driven as a user would: the registered out-patient
// picker, the patient picker with walk-in registration, the doctor picker,
// walk-in registration and upkeep.
#include "lookup/frmlabsearchpf.h"
#include "lookup/frmpatientlist.h"
#include "lookup/frmrefnumsearch.h"
#include "lookup/frmregisteredopd.h"
#include "lookup/frmregisteropd.h"
#include "lookup/frmwalkinupdate.h"
#include "lookup/lookupwindows.h"
#include "lookup/patientsearch.h"
#include "mastertables/doctorlisting.h"
#include "mastertables/doctorpicker.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {

// A code search that answers from a script and counts its searches.
class FakeCodeSearch : public suite::ICodeSearch {
public:
    // What SearchListing() returns. While it is false the fake leaves AddressRecord as it stands,
    // so a record placed there earlier stays in view of the windows.
    bool answer = true;
    // The record handed out on success. Its one row matches the zip code row that init() stores,
    // so the database and the code search agree on 3106.
    Recordset next{{"ResultCode", "Town", "Province"}, {{"3106", "SAN ISIDRO", "NUEVA ECIJA"}}};
    QStringList asked;
    void Initialize_Classes() override {}
    bool SearchListing(const QString& text, int kind) override
    {
        // Logged as text, kind and search mode before the answer is looked at, so a failed search
        // is counted too. An empty text with kind 0 in search mode reads "|0|1".
        asked << QStringLiteral("%1|%2|%3").arg(text).arg(kind).arg(SearchMode ? 1 : 0);
        if (answer)
            AddressRecord = next;
        return answer;
    }
};

// A modal handler that acts inside the window (the checks may return early).
ui::ModalHandler acting(std::function<void(QWidget*)> body)
{
    // A failed check returns from the body alone, and the handler still hands back Accepted. The
    // value says nothing about which button was pressed, so the tests read the outcome from the
    // search object, the window or the session.
    return [body](QWidget* w) {
        body(w);
        return int(QDialog::Accepted);
    };
}

// Reads one column from top to bottom, so a single comparison checks the number of rows, their
// order and their text. A cell without an item gives an empty string and so keeps its place in the
// list.
QStringList column(QTableWidget* g, int col)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << (g->item(r, col) ? g->item(r, col)->text() : QString());
    return out;
}

} // namespace

// Each test starts from a new database and a reset session, filled by init(). Most tests open a
// window through its caller and act inside it from a modal handler, which runs while that call is
// still waiting; the others build the window themselves and call its handlers directly.
class TestLookupWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Shared with the session, so a test can change the script or read the log while the windows
    // use the same object.
    std::shared_ptr<FakeCodeSearch> m_codes;
    // Valid only between init() and cleanup(), as m_db is empty outside them.
    Connection& c() { return m_db->conn(); }

private slots:
    // Runs once, before the first test. init() resets the session for every test but does not
    // repeat this call.
    void initTestCase() { lookup::installLookupWindows(); }

    void init()
    {
        // The session is reset first, so nothing a previous test left there is seen. The
        // connection and the code search are set afterwards, or the reset would come on top of
        // them.
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        m_codes = std::make_shared<FakeCodeSearch>();
        modMain().CodeSearch = m_codes;
        // The expected ages hang on this date. Born on 03/15/2000 gives 26; born on 12/13/1990
        // gives 35, because the birthday is one day away. Moving the date means working both out
        // again.
        c().pinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        // Two patients share a last name and one stands alone, so a search by name can give two
        // rows or one. HospNum ties these rows to the registrations below.
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, CivilStatus) VALUES "
                                   "('100231', 'DELA CRUZ', 'JUAN', 'P', 'M', '2'), ('100232', 'DELA CRUZ', 'MARIA', 'L', 'F', '2'), "
                                   "('100233', 'SANTOS', 'ANA', '', 'F', '1')"));
        // One registration per patient, all on the pinned day and before the pinned hour. Only
        // 26-0502B has ER set, which is how the tests tell the emergency list from the full one.
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, PatientType, ER) VALUES "
                                   "('26-0501B', '100231', ?, 'P', 0), ('26-0502B', '100232', ?, 'P', 1), ('26-0503B', '100233', ?, 'P', 0)"),
                    {QDateTime(QDate(2026, 12, 12), QTime(8, 0)), QDateTime(QDate(2026, 12, 12), QTime(8, 30)),
                     QDateTime(QDate(2026, 12, 12), QTime(9, 0))});
        // W2 has an empty sex, no civil status and no birth date on purpose: walkInUpkeep() checks
        // how such gaps are shown and what a save does to them.
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName, MiddleName, Sex, CivilStatus) VALUES "
                                   "('W1', 'CRUZ', 'ARNOLD', 'DE LEON', 'M', '1'), ('W2', 'CRUZ', 'BEATRIZ', '', '', NULL)"));
        // The last number given out is W2, so the tests expect the next walk-in to become W3.
        // Change this row together with the two patients above.
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbLastWalkInNum (lastopd, transnum) VALUES ('W2', 2)"));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoZipCode (ZipCode, Town, Province) VALUES ('3106', 'SAN ISIDRO', 'NUEVA ECIJA')"));
    }
    void cleanup()
    {
        // The session lets go first, since it was given the connection and the code search; the
        // database goes last.
        resetModMain();
        m_codes.reset();
        m_db.reset();
    }

    void registeredOutpatientPicker()
    {
        ui::ScopedScriptedPrompts prompts;
        clsOutpatientSearch search;
        {
            // The handler lives in its own block, so each of the three openings below has its own
            // script. The body runs inside ValidatePatient(), and the results are read once that
            // call has returned.
            ui::ScopedModalHandler h(acting([](QWidget* w) {
                auto* f = qobject_cast<frmRegisteredOPD*>(w);
                QVERIFY2(f, "the registered out-patient picker opens");
                QCOMPARE(f->txtSearch->text(), QStringLiteral("DELA CRUZ"));
                QCOMPARE(column(f->grdTable, 2), (QStringList{"26-0501B", "26-0502B"}));
                QVERIFY(f->cmdSelect->isEnabled());
                // The ER registration carries the marker picture.
                QVERIFY(f->grdTable->item(1, 0) && !f->grdTable->item(1, 0)->data(Qt::DecorationRole).isNull());
                QVERIFY(!f->grdTable->item(0, 0));
                // The second row is picked on purpose: a picker that handed back the first row
                // whatever was selected would fail the checks on 26-0502B and MARIA below.
                f->grdTable->setCurrentCell(1, 2);
                f->cmdSelect->click();
            }));
            QVERIFY(search.ValidatePatient(QStringLiteral("DELA CRUZ")));
        }
        QCOMPARE(search.Idnumber(), QStringLiteral("26-0502B"));
        QCOMPARE(search.FirstName(), QStringLiteral("MARIA"));

        // Close: nothing picked, and the cash-link flag is cleared.
        modMain().CashLinkMode = true;
        {
            ui::ScopedModalHandler h(acting([](QWidget* w) {
                auto* f = qobject_cast<frmRegisteredOPD*>(w);
                f->cmdClose->click();
            }));
            QVERIFY(!search.ValidatePatient(QStringLiteral("DELA CRUZ")));
        }
        QVERIFY(!modMain().CashLinkMode);
        // MARIA's registration from the first opening must be gone; otherwise a caller could take
        // the earlier patient for a new pick.
        QCOMPARE(search.Idnumber(), QString());

        // No match: one empty row, nothing to select; Escape leaves the flag.
        modMain().CashLinkMode = true;
        {
            ui::ScopedModalHandler h(acting([](QWidget* w) {
                auto* f = qobject_cast<frmRegisteredOPD*>(w);
                QCOMPARE(f->grdTable->rowCount(), 1);
                QVERIFY(!f->cmdSelect->isEnabled());
                // A double-click is another way to pick, so the signal is sent for the empty row
                // as well. ValidatePatient() must still return false. QDialog calls reject() for
                // Escape, which is why it stands in for the key here.
                emit f->grdTable->cellDoubleClicked(0, 2);
                f->reject();
            }));
            QVERIFY(!search.ValidatePatient(QStringLiteral("NOBODY")));
        }
        QVERIFY(modMain().CashLinkMode);
        QVERIFY(prompts->shown().isEmpty());
    }

    void pickerListsFromItsControls()
    {
        frmRegisteredOPD f;
        // The search text is handed over before Form_Load() fills the grid. An empty text lists
        // all three registrations.
        f.PatientRecord(QString());
        f.Form_Load();
        QCOMPARE(f.grdTable->rowCount(), 3);
        f.chkER->setChecked(true);
        // setChecked() does not emit clicked(), so the click handler is called by hand.
        f.chkER_Click();
        QCOMPARE(column(f.grdTable, 2), QStringList{"26-0502B"});
        // Enter in the search box always lists out-patients.
        f.txtSearch->setText(QStringLiteral("SANTOS"));
        // The ER box is still ticked here and SANTOS has no ER registration, yet her row is found.
        // That shows this search does not follow the box.
        f.txtSearch_Enter();
        QCOMPARE(column(f.grdTable, 2), QStringList{"26-0503B"});
        // With the second search type the text is matched against the registration number instead
        // of the name.
        f.cmbSearch->setCurrentIndex(1);
        f.txtSearch->setText(QStringLiteral("26-0501B"));
        f.txtSearch_Enter();
        QCOMPARE(column(f.grdTable, 2), QStringList{"26-0501B"});
        // While the cash assessment looks a patient up, the list searches by
        // name or number whatever search type is chosen.
        QCOMPARE(frmRegisteredOPD::spOutpatient("1", "1", "X").args, (QVariantList{"1", "1", "X"}));
        modMain().CashLinkMode = true;
        // The flag turns the second argument from 1 into 5 for out-patients only; the emergency
        // search keeps its 1. Both calls just build the arguments, so the rule is checked without
        // running a search.
        QCOMPARE(frmRegisteredOPD::spOutpatient("1", "1", "X").args, (QVariantList{"1", "5", "X"}));
        QCOMPARE(frmRegisteredOPD::spERpatient("1", "1", "X").args, (QVariantList{"1", "1", "X"}));
        // The search type is still the second one, under which a name would not match a
        // registration number. The row is found because the flag overrides the choice.
        f.txtSearch->setText(QStringLiteral("SANTOS"));
        f.txtSearch_Enter();
        QCOMPARE(column(f.grdTable, 2), QStringList{"26-0503B"});
    }

    void walkInPickerRegistersAndLists()
    {
        ui::ScopedScriptedPrompts prompts;
        clsCashPatientSearch search;
        ui::ScopedModalHandler h(acting([this](QWidget* w) {
            auto* list = qobject_cast<frmPatientList*>(w);
            QVERIFY2(list, "the patient picker opens");
            QCOMPARE(list->windowTitle(), QStringLiteral("Walk In Patients"));
            // isHidden() tells whether a control was hidden on its own account. isVisible() would
            // also be false whenever the window around it is not on the screen.
            QVERIFY(list->chkCurrent->isHidden());
            QVERIFY(!list->cmdAddWalkIn->isHidden());
            QCOMPARE(column(list->grdTable, 1), (QStringList{"W1", "W2"}));
            {
                // The Add button opens the registration while the patient picker is still open, so
                // a second handler is nested for that click. When its block ends, the rest of the
                // outer body goes on with the list.
                ui::ScopedModalHandler inner(acting([this](QWidget* w2) {
                    auto* reg = qobject_cast<frmRegisterOPD*>(w2);
                    QVERIFY2(reg, "the walk-in registration opens");
                    reg->txtOPD[0]->setText(QStringLiteral("CRUZ"));
                    reg->txtOPD[1]->setText(QStringLiteral("CARLO"));
                    reg->txtBirth->setText(QStringLiteral("03/15/2000"));
                    reg->txtBirth_Enter();
                    QCOMPARE(reg->txtOPD[6]->text(), QStringLiteral("26"));
                    reg->cmdTown_Click();
                    // The button searches with an empty text, and the fake answers with its
                    // scripted row. The zip code, town and province are joined into the one
                    // address box.
                    QCOMPARE(reg->txtOPD[5]->text(), QStringLiteral("3106 SAN ISIDRO, NUEVA ECIJA"));
                    reg->cboSex->setCurrentIndex(0);
                    // The position in this box equals the stored code: the third entry is 2, which
                    // the search reads back as Married.
                    reg->cboCivilStatus->setCurrentIndex(2);
                    reg->cmdOPD[0]->click();
                }));
                list->cmdAddWalkIn->click();
            }
            QVERIFY(modMain().PatientPicked);
            // The list shows the new patient at once.
            QCOMPARE(list->txtSearch->text(), QStringLiteral("CRUZ"));
            // W3 follows the stored last number W2. The new patient comes third and is picked from
            // that row, which proves the grid was filled again after the save.
            QCOMPARE(column(list->grdTable, 1), (QStringList{"W1", "W2", "W3"}));
            list->grdTable->setCurrentCell(2, 1);
            list->cmdSelect->click();
        }));
        // Everything above runs inside this call. The checks below read the new patient back
        // through the search object, so they cover what was saved as well as what was typed.
        QVERIFY(search.ValidatePatient(QStringLiteral("CRUZ"), true));
        QCOMPARE(search.HospitalNumber(), QStringLiteral("W3"));
        QCOMPARE(search.FirstName(), QStringLiteral("CARLO"));
        QCOMPARE(search.CivilStatus(), QStringLiteral("Married"));
        QCOMPARE(search.BirthDate(), QStringLiteral("03/15/2000"));
        QCOMPARE(search.Town(), QStringLiteral("SAN ISIDRO"));
        // Exactly one code search was made, the one from the town button; filling the list and
        // picking from it make none.
        QCOMPARE(m_codes->asked, QStringList{QStringLiteral("|0|1")});
        QVERIFY(prompts->shown().isEmpty());
    }

    // The walk-in list answers the keyboard: Alt+S picks the highlighted
    // patient, so does Enter on a row of the list, and Enter in the search
    // box once the list shows what was typed (a changed text is listed first).
    void walkInPickerPicksByKeyboard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("picked");
        // W1 is the first row and W2 the second. The rows expecting W2 move the highlight or
        // narrow the list, while those expecting W1 take the row that is current when the list
        // opens.
        QTest::newRow("Alt+S on the second row") << "alt" << "W2";
        QTest::newRow("Enter on the second row") << "enter in list" << "W2";
        QTest::newRow("Down, then Enter") << "down" << "W1";
        QTest::newRow("Enter in the search box") << "enter in box" << "W1";
        QTest::newRow("a new text is listed, then picked") << "new text" << "W2";
    }
    void walkInPickerPicksByKeyboard()
    {
        QFETCH(QString, how);
        QFETCH(QString, picked);
        ui::ScopedScriptedPrompts prompts;
        clsCashPatientSearch search;
        ui::ScopedModalHandler h(acting([how](QWidget* w) {
            auto* list = qobject_cast<frmPatientList*>(w);
            QVERIFY2(list, "the walk-in list opens");
            // Key presses need a shown window with a focus widget. The first wait may fail without
            // harm, as the other cases send their keys straight to a widget; only the Alt case
            // insists on an active window, because Qt fires shortcuts there alone.
            list->show();
            QApplication::setActiveWindow(list);
            (void)QTest::qWaitForWindowActive(list);
            QCOMPARE(column(list->grdTable, 1), (QStringList{"W1", "W2"}));
            QCOMPARE(list->focusWidget(), list->txtSearch);
            if (how == QLatin1String("alt")) {
                QVERIFY(QTest::qWaitForWindowActive(list));
                // The row is made current while the focus stays in the search box, so Alt+S has to
                // work from there.
                list->grdTable->setCurrentCell(1, 1);
                QTest::keyClick(list->txtSearch, Qt::Key_S, Qt::AltModifier);
            } else if (how == QLatin1String("enter in list")) {
                list->grdTable->setFocus();
                list->grdTable->setCurrentCell(1, 1);
                QTest::keyClick(list->grdTable, Qt::Key_Return);
            } else if (how == QLatin1String("down")) {
                // Down moves the focus into the list but leaves the first row current, hence W1.
                // The keypad Enter is used here and Return in the other cases, so both keys are
                // covered.
                QTest::keyClick(list->txtSearch, Qt::Key_Down);
                QCOMPARE(list->focusWidget(), list->grdTable);
                QTest::keyClick(list->grdTable, Qt::Key_Enter);
            } else if (how == QLatin1String("enter in box")) {
                QTest::keyClick(list->txtSearch, Qt::Key_Return);
            } else {
                // Selecting the text first makes the typing replace it. Of the two CRUZ rows only
                // "CRUZ, BEATRIZ" begins with "cruz, b", and the small letters must match too.
                list->txtSearch->selectAll();
                QTest::keyClicks(list->txtSearch, QStringLiteral("cruz, b"));
                QTest::keyClick(list->txtSearch, Qt::Key_Return);
                QVERIFY2(list->isVisible(), "a changed text is listed, not picked");
                QCOMPARE(column(list->grdTable, 1), QStringList{"W2"});
                QTest::keyClick(list->txtSearch, Qt::Key_Return);
            }
            // A button's Alt letter presses it as a click would, a moment later.
            QTRY_VERIFY2(!list->isVisible(), "the pick closes the list");
        }));
        QVERIFY(search.ValidatePatient(QStringLiteral("CRUZ"), true));
        QCOMPARE(search.HospitalNumber(), picked);
        // The window comes from instance() and not from this test, so it is hidden here and the
        // next data row starts with it closed.
        frmPatientList::instance()->hide();
    }

    void registrationRefusesAndKeepsWhatWasTyped()
    {
        ui::ScopedScriptedPrompts prompts;
        // An address chosen in another window is not this patient's.
        m_codes->AddressRecord = Recordset({"ResultCode", "Town", "Province"}, {{"9999", "ELSEWHERE", "FAR"}});
        frmRegisterOPD reg;
        // Nothing has been typed, so the save is refused before a row is written: the count stays
        // at the two walk-ins from init().
        reg.cmdOPD[0]->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Please type the patient's last name."));
        QCOMPARE(test::countRows(c(), QStringLiteral("PATIENT_DATA..tbCashPatient")), 2);

        reg.txtOPD[0]->setText(QStringLiteral("REYES"));
        // Read month first, this date has a month 31, so the save fails. The flag is set
        // beforehand to show that a failed save clears it, and the name must stay in the box for
        // another try.
        reg.txtBirth->setText(QStringLiteral("31/12/2000"));
        modMain().PatientPicked = true;
        reg.cmdOPD[0]->click();
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("An Error Occurred while Saving Data! Err:")));
        QCOMPARE(prompts->shown().last().icon, ui::Icon::Critical);
        QVERIFY(!modMain().PatientPicked);
        QCOMPARE(reg.txtOPD[0]->text(), QStringLiteral("REYES"));
        QCOMPARE(test::countRows(c(), QStringLiteral("PATIENT_DATA..tbCashPatient")), 2);

        // A zip code typed without a successful look-up is not sent either.
        m_codes->answer = false;
        reg.txtOPD[5]->setText(QStringLiteral("3106"));
        // The look-up fails, so 3106 stays mere text. The address record still holds 9999 from the
        // other window; the empty ZipCode below proves that neither of the two is stored.
        reg.txtTown_Enter();
        QCOMPARE(prompts->lastText(), QStringLiteral("Invalid Zip Code!"));
        // With the bad date gone the save goes through, and the empty box is stored as NULL.
        reg.txtBirth->clear();
        reg.cmdOPD[0]->click();
        QVERIFY(modMain().PatientPicked);
        const Recordset rs = c().query(QStringLiteral("SELECT HospNum, ZipCode, Sex, CivilStatus, BirthDate FROM PATIENT_DATA..tbCashPatient WHERE LastName = 'REYES'"));
        QCOMPARE(rs.rowCount(), 1);
        // Still W3: neither the refused save nor the failed one used up a number.
        QCOMPARE(rs.first().text(QStringLiteral("HospNum")), QStringLiteral("W3"));
        QCOMPARE(rs.first().text(QStringLiteral("ZipCode")), QString());
        // No sex or civil status was chosen, so these are the values a new form saves by itself: M
        // and 0.
        QCOMPARE(rs.first().text(QStringLiteral("Sex")), QStringLiteral("M"));
        QCOMPARE(rs.first().text(QStringLiteral("CivilStatus")), QStringLiteral("0"));
        QVERIFY(rs.first().isNull(QStringLiteral("BirthDate")));
    }

    void registrationClosingQuestion()
    {
        ui::ScopedScriptedPrompts prompts;
        modMain().PatientPicked = true;  // from an earlier registration
        frmRegisterOPD reg;
        // Building the window clears the flag, so an earlier registration cannot pass for this
        // one.
        QVERIFY(!modMain().PatientPicked);
        reg.show();
        // True as soon as the window is shown, before anything is typed, so closing an untouched
        // form would ask as well.
        QVERIFY(reg.Unsaved());
        reg.txtOPD[0]->setText(QStringLiteral("CRUZ"));
        // The answer is laid ready before the click, because the question comes up inside it. No
        // keeps the window open.
        prompts->answer(ui::Answer::No);
        reg.cmdOPD[1]->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Are you sure you want to exit without saving?"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Message"));
        QVERIFY(reg.isVisible());
        QVERIFY(!modMain().PatientPicked);
        // The picker was refreshed with the last name all the same.
        QCOMPARE(frmPatientList::instance()->txtSearch->text(), QStringLiteral("CRUZ"));
        // A second attempt is not asked again.
        reg.cmdOPD[1]->click();
        QVERIFY(!reg.isVisible());
        QCOMPARE(prompts->shown().size(), 1);
    }

    void doctorPicker()
    {
        // Two pathologists and one other doctor, so that the filter alone decides who is listed:
        // an empty search with it on gives D001 and D002.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Specialization, Pathologist) VALUES "
                                   "('D001', 'OCAMPO', 'CARMELITA', '', 'PATHOLOGY', 1), ('D002', 'VILLAROMAN', 'ERNESTO', 'LIM', 'PATHOLOGY', 1), "
                                   "('D010', 'MANALO', 'JOSE', 'P', 'INTERNAL MEDICINE', 0)"));
        frmLabSearchPF* pf = frmLabSearchPF::instance();
        pf->IsPathologist = true;
        pf->SearchText = QString();
        {
            ui::ScopedModalHandler h(acting([](QWidget* w) {
                auto* f = qobject_cast<frmLabSearchPF*>(w);
                QCOMPARE(column(f->grdResults, 0), (QStringList{"D001", "D002"}));
                // A new text that matches nothing keeps the list.
                f->txtSearch->setText(QStringLiteral("NOBODY"));
                // A search inside the open window that finds nothing leaves both rows in place, so
                // a doctor can still be picked. The last opening below differs: there the search
                // made on opening finds nothing and the grid is empty.
                f->Search(f->txtSearch->text());
                QCOMPARE(f->grdResults->rowCount(), 2);
                f->grdResults->setCurrentCell(0, 0);
                f->cmdSelect->click();
            }));
            pf->ShowModal();
        }
        QCOMPARE(pf->ResultCode(), QStringLiteral("D001"));
        // The blank at the end stands before the middle name, which is empty for this doctor.
        QCOMPARE(pf->ResultText(), QStringLiteral("PF: OCAMPO, CARMELITA "));
        // The next opening cancelled hands back nothing of the earlier pick.
        pf->IsPathologist = false;
        // The setter takes the flag as text. "False" must read as off, or D010, who is no
        // pathologist, would not be listed.
        pf->setIsPathologist(QStringLiteral("False"));
        pf->SearchText = QStringLiteral("manalo");
        {
            ui::ScopedModalHandler h(acting([](QWidget* w) {
                auto* f = qobject_cast<frmLabSearchPF*>(w);
                QCOMPARE(column(f->grdResults, 0), QStringList{"D010"});
                // The text handed over by the caller filters the list but is not shown in the
                // search box.
                QCOMPARE(f->txtSearch->text(), QString());
                f->cmdClose->click();
            }));
            pf->ShowModal();
        }
        QCOMPARE(pf->ResultCode(), QString());
        QCOMPARE(pf->ResultText(), QString());
        // A fresh opening that finds nothing shows an empty list.
        pf->setIsPathologist(QStringLiteral("True"));
        // MANALO exists but is no pathologist, so the filter leaves no row. Select must then leave
        // the result empty.
        pf->SearchText = QStringLiteral("MANALO");
        {
            ui::ScopedModalHandler h(acting([](QWidget* w) {
                auto* f = qobject_cast<frmLabSearchPF*>(w);
                QCOMPARE(f->grdResults->rowCount(), 0);
                f->cmdSelect->click();  // nothing to pick
            }));
            pf->ShowModal();
        }
        QCOMPARE(pf->ResultCode(), QString());
    }


    // Enter again after a name search takes the row the list shows picked
    // (it used to search for the row's own name and lose the list); a name
    // typed since searches again.
    void chargeSlipSecondEnterPicksTheListedRow()
    {
        ui::ScopedScriptedPrompts prompts;
        const QDateTime at(QDate(2026, 12, 12), QTime(9, 0));
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, RequestStatus, TransDate, ORNum) VALUES "
                                   "('100231', '26-0501B', '101', 150, 'CS-0001', 'X', ?, ''), ('100232', '26-0502B', '101', 150, 'CS-0002', 'R', ?, '')"),
                    {at, at.addSecs(60)});
        frmRefNumSearch f;
        f.mTrans = QStringLiteral("0");
        f.mSearchVal = QStringLiteral("dela cruz");
        // The kind and the text are set first, since Form_Load() runs the search with them.
        QVERIFY(f.Form_Load());
        QCOMPARE(f.grdRefNum->rowCount(), 2);
        // A newly typed name lists again.
        f.txtName->clear();
        // Typed key by key and not with setText(), which does not emit textEdited(). The Return
        // after it lists again and must not close the window.
        QTest::keyClicks(f.txtName, QStringLiteral("dela"));
        QTest::keyClick(f.txtName, Qt::Key_Return);
        QCOMPARE(f.grdRefNum->rowCount(), 2);
        QVERIFY(!f.closedItself());
        f.grdRefNum->setCurrentCell(1, 0);
        // Read from the grid instead of being written out, so the check holds whichever slip is
        // listed second.
        const QString picked = f.grdRefNum->item(1, 0)->text();
        QTest::keyClick(f.txtName, Qt::Key_Return);
        QVERIFY(f.closedItself());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(modMain().RefNumSearchResult, picked);
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
    }

    void chargeSlipPicker()
    {
        ui::ScopedScriptedPrompts prompts;
        const QDateTime at(QDate(2026, 12, 12), QTime(9, 0));
        // CS-0001 has two lines, yet "dela cruz" must give "2 Records Found": the list counts
        // slips, not lines. CS-0003 belongs to a walk-in and has an OR number.
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, RequestStatus, TransDate, ORNum) VALUES "
                                   "('100231', '26-0501B', '101', 150, 'CS-0001', 'X', ?, ''), ('100231', '26-0501B', '102', 250, 'CS-0001', 'X', ?, ''), "
                                   "('100232', '26-0502B', '101', 150, 'CS-0002', 'R', ?, ''), ('W1', 'W1', '101', 150, 'CS-0003', 'X', ?, 'OR-77')"),
                    {at, at, at.addSecs(60), at.addSecs(120)});
        int shown = 0;
        QString pick;  // the first column to select, empty: Cancel
        QString searchFirst;  // a name to search in the window first
        // The variables are captured by reference, so each step below steers the one handler by
        // changing pick and searchFirst. The counter shows which calls opened a window at all.
        ui::ScopedModalHandler h(acting([&](QWidget* w) {
            ++shown;
            auto* f = qobject_cast<frmRefNumSearch*>(w);
            QVERIFY2(f, "the charge-slip picker opens");
            if (!searchFirst.isEmpty()) {
                f->txtName->setText(searchFirst);
                f->Search(searchFirst);
            }
            for (int r = 0; r < f->grdRefNum->rowCount(); ++r)
                if (f->grdRefNum->item(r, 0)->text() == pick)
                    f->grdRefNum->setCurrentCell(r, 0);
            if (pick.isEmpty())
                f->cmdCancel->click();
            else
                f->cmdSelect->click();
        }));

        // Typed numbers answer "1" or "0" without showing the window.
        modMain().RefNumSearchResult = QStringLiteral("EARLIER");
        // A text with a digit is taken as a number and only checked for existence: CS-0001 is
        // there, CS-9999 is not. EARLIER is set first so that an old result cannot pass for the
        // answer.
        QCOMPARE(frmRefNumSearch::ShowForm("0", "CS-0001", ""), QStringLiteral("1"));
        QCOMPARE(frmRefNumSearch::ShowForm("3", "CS-9999", ""), QStringLiteral("0"));
        QCOMPARE(frmRefNumSearch::ShowForm("5", "26001201", ""), QStringLiteral("0"));
        QCOMPARE(frmRefNumSearch::ShowForm("6", "26-0502B", ""), QStringLiteral("1"));
        QCOMPARE(shown, 0);

        // A name lists the charge slips; Select hands back the first column.
        pick = QStringLiteral("CS-0002");
        {
            frmRefNumSearch f;
            f.mTrans = QStringLiteral("0");
            f.mSearchVal = QStringLiteral("dela cruz");
            QVERIFY(f.Form_Load());
            QCOMPARE(f.lblStatus->text(), QStringLiteral("2 Records Found"));
            QCOMPARE(f.txtName->text(), QStringLiteral("DELA CRUZ, MARIA L"));
            // Until a row is picked, the result holds the text that was searched for.
            QCOMPARE(modMain().RefNumSearchResult, QStringLiteral("dela cruz"));
            ui::runModal(&f);
        }
        QCOMPARE(modMain().RefNumSearchResult, QStringLiteral("CS-0002"));
        // The cancellation leaves out slips whose lines are all cancelled.
        pick = QStringLiteral("CS-0001");
        QCOMPARE(frmRefNumSearch::ShowForm("3", "DELA CRUZ", ""), QStringLiteral("CS-0001"));
        // Cancel after another search hands back the caller's own text.
        pick.clear();
        searchFirst = QStringLiteral("CRUZ");
        // The window searches for CRUZ before it is cancelled, but the caller gets back "CRUZ, A",
        // the text it passed in.
        QCOMPARE(frmRefNumSearch::ShowForm("9", "CRUZ, A", ""), QStringLiteral("CRUZ, A"));
        searchFirst.clear();
        // A refund by name hands back the registration.
        pick = QStringLiteral("26-0503B");
        // SANTOS has no charge slip here, so this row can only come from her registration.
        QCOMPARE(frmRefNumSearch::ShowForm("6", "SANTOS", ""), QStringLiteral("26-0503B"));
        // Four openings: two picks, one cancellation and one refund. The search for NOBODY below
        // must not add a fifth.
        QCOMPARE(shown, 4);
        // A name without a match says so and hands back the text.
        QCOMPARE(frmRefNumSearch::ShowForm("0", "NOBODY", ""), QStringLiteral("NOBODY"));
        QCOMPARE(prompts->lastText(), QStringLiteral("No Record Found!"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("CS # Search"));
        QCOMPARE(shown, 4);
    }


    void masterFilesReachThePickerAndTheCodeSearch()
    {
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Pathologist) VALUES ('D001', 'OCAMPO', 'CARMELITA', 1)"));
        const std::shared_ptr<mastertables::IDoctorPicker> picker = mastertables::makeDoctorPicker();
        QVERIFY(picker);
        picker->setIsPathologist(true);
        picker->setSearchText(QStringLiteral("OCAMPO"));
        {
            ui::ScopedModalHandler h(acting([](QWidget* w) {
                auto* f = qobject_cast<frmLabSearchPF*>(w);
                QVERIFY(f);
                // No row is chosen before the click, so the first row has to be current when the
                // window opens.
                f->cmdSelect->click();
            }));
            picker->ShowModal();
        }
        QCOMPARE(picker->ResultCode(), QStringLiteral("D001"));
        // The fake fills only AddressRecord, so the doctor's record is put in place by hand. The
        // log entry below shows that the listing passed its text, kind and search mode on to the
        // session's code search.
        m_codes->DoctorRecord = Recordset({"ResultCode", "FirstName", "LastName"}, {{"D001", "CARMELITA", "OCAMPO"}});
        const std::shared_ptr<mastertables::IDoctorListing> listing = mastertables::doctorListing();
        QVERIFY(listing);
        listing->SearchMode = true;
        QVERIFY(listing->SearchListing(QStringLiteral("D001"), 1));
        QCOMPARE(m_codes->asked.last(), QStringLiteral("D001|1|1"));
        QCOMPARE(listing->doctorRecord().LastName, QStringLiteral("OCAMPO"));
        QVERIFY(!listing->Cancelled());
    }

    void walkInUpkeep()
    {
        ui::ScopedScriptedPrompts prompts;
        frmWalkInUpdate w;
        // Nothing loaded: nothing is saved.
        w.ssWalkIn->setCurrentIndex(1);
        w.cmdSave->click();
        QCOMPARE(test::countRows(c(), QStringLiteral("PATIENT_DATA..tbCashPatient"), QStringLiteral("LastName = ''")), 0);
        QVERIFY(prompts->lastText().contains(QStringLiteral("walk-in patient")));

        w.txtSearch->setText(QStringLiteral("CRUZ"));
        w.txtSearch_Enter();
        QCOMPARE(column(w.grdTable, 1), (QStringList{"W1", "W2"}));
        QVERIFY(w.cmdEdit->isEnabled());
        w.grdTable->setCurrentCell(1, 1);
        w.cmdEdit->click();
        QCOMPARE(w.ssWalkIn->currentIndex(), 1);
        QCOMPARE(w.txtHospNum->text(), QStringLiteral("W2"));
        QVERIFY(!w.chkBirthDate->isChecked());
        QCOMPARE(w.cmbCivil->currentIndex(), 1);  // none on file reads SINGLE
        QCOMPARE(w.cmbSex->currentIndex(), -1);   // none on file: no choice shown

        // A birth date given: the age follows it.
        w.chkBirthDate->setChecked(true);
        // The 36th birthday is the day after the pinned date, so the age is 35. It replaces the
        // "2D" typed below once the date box is left; that handler is called directly, as the
        // window is never shown.
        w.dtpBirthDate->setDate(QDate(1990, 12, 13));
        w.txtAge->setText(QStringLiteral("2D"));
        w.dtpBirthDate_LostFocus();
        QCOMPARE(prompts->lastText(), QStringLiteral("The patient's age will be updated to 35."));
        QCOMPARE(w.txtAge->text(), QStringLiteral("35"));
        w.txtFirstName->setText(QStringLiteral("BEA"));
        w.cmdSave->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Patient's information has been updated."));
        const Recordset rs = c().query(QStringLiteral("SELECT FirstName, Sex, CivilStatus, BirthDate, Age FROM PATIENT_DATA..tbCashPatient WHERE HospNum = 'W2'"));
        QCOMPARE(rs.first().text(QStringLiteral("FirstName")), QStringLiteral("BEA"));
        QCOMPARE(rs.first().text(QStringLiteral("Sex")), QString());  // kept as on file
        // The file had no civil status, but the box showed SINGLE, and a save stores what it
        // shows. The sex differs: with no choice shown, the stored value is kept.
        QCOMPARE(rs.first().text(QStringLiteral("CivilStatus")), QStringLiteral("1"));
        QCOMPARE(rs.first().date(QStringLiteral("BirthDate")), QDate(1990, 12, 13));
        QCOMPARE(rs.first().text(QStringLiteral("Age")), QStringLiteral("35"));
        // Back on the list, the entry cleared.
        QCOMPARE(w.ssWalkIn->currentIndex(), 0);
        QCOMPARE(w.txtHospNum->text(), QString());
        QCOMPARE(column(w.grdTable, 1), (QStringList{"W1", "W2"}));

        // A sex the user picks is saved; no birth date is saved as none.
        w.grdTable->setCurrentCell(0, 1);
        w.cmdEdit->click();
        QVERIFY(w.chkBirthDate->isChecked() == false);
        w.cmbSex->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by
        // the user. The signal is sent by hand so that the window takes the change as the user's.
        emit w.cmbSex->activated(1);
        w.cmdSave->click();
        QCOMPARE(c().scalar(QStringLiteral("SELECT Sex FROM PATIENT_DATA..tbCashPatient WHERE HospNum = 'W1'")).toString(), QStringLiteral("F"));

        // A search that finds nothing disables Edit.
        w.txtSearch->setText(QStringLiteral("NOBODY"));
        w.txtSearch_Enter();
        // No row at all here, unlike the out-patient picker, which shows one empty row when
        // nothing matches.
        QCOMPARE(w.grdTable->rowCount(), 0);
        QVERIFY(!w.cmdEdit->isEnabled());
    }
};

LAB_TEST_MAIN(TestLookupWindows)
#include "tst_lookupwindows.moc"
