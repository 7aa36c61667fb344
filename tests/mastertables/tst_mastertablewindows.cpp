// The windows of the master files of sections, antibiotics, bacteria,
// medical technologists, turnaround times and the default pathologist,
// driven through their controls with scripted prompts and modal windows.
#include "mastertables/doctorlisting.h"
#include "mastertables/doctorpicker.h"
#include "mastertables/frmbuildcodelist.h"
#include "mastertables/frmbuildlabsection.h"
#include "mastertables/frmbuildmedtech.h"
#include "mastertables/frmbuildtat.h"
#include "mastertables/frmdefaultpatho.h"
#include "platform/db/procedures.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "suite/factory.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

using namespace lab;
using namespace lab::mastertables;

namespace {

// The doctor listing of the code-search component: finds a doctor by code.
class FakeDoctorListing : public IDoctorListing {
public:
    // The doctors a search can find. Each test gets the two that init() puts in.
    QList<DoctorRecord> doctors;
    // The answer of Cancelled(), set by the test and independent of whether the last search found
    // anybody.
    bool cancel = false;
    // Keeps every search text in order and untrimmed. An empty list is the proof that a window did
    // not look anybody up.
    QStringList searched;

    // Notes the text before anything else, so that even a refused search leaves a trace. The
    // doctor's code must match exactly apart from blanks around it. On a miss m_record keeps the
    // doctor found earlier, so the return value decides whether doctorRecord() means anything.
    bool SearchListing(const QString& text, int kind) override
    {
        searched << text;
        if (kind != kDoctorListingKind)
            return false;
        for (const DoctorRecord& d : doctors)
            if (d.ResultCode == text.trimmed()) {
                m_record = d;
                return true;
            }
        return false;
    }
    DoctorRecord doctorRecord() const override { return m_record; }
    bool Cancelled() const override { return cancel; }

private:
    DoctorRecord m_record;
};

// The doctor picker: the test's modal handler sets what the user picks.
class FakeDoctorPicker : public QDialog, public IDoctorPicker {
public:
    // Holds what the window passed in before opening the picker, so the test can check it
    // afterwards.
    bool pathologist = false;
    QString searchText;
    // Written by the test's modal handler while the picker is "open"; ResultCode() then hands it
    // to the window.
    QString pick;

    void setIsPathologist(bool p) override { pathologist = p; }
    void setSearchText(const QString& t) override { searchText = t; }
    // Clears the last pick first, so a handler that chooses nobody cannot return the doctor of an
    // earlier call. runModal() passes this dialog to the handler in force, whose return value
    // becomes the result.
    int ShowModal() override
    {
        pick.clear();
        return ui::runModal(this);
    }
    QString ResultCode() const override { return pick; }
};

// Writes a small picture of one colour and returns its path, so the call can stand where the path
// is needed.
QString writePicture(const QString& path, Qt::GlobalColor colour)
{
    QImage image(24, 12, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path, "JPG"))
        image.save(path, "PNG");  // the content tells the format when JPEG support is missing
    return path;
}

// Answers the next file dialog with a file, or cancels it.
int chooseFile(QWidget* w, const QString& file)
{
    // The cast gives null for any window that is not a file dialog; such a window, like an empty
    // file name, is answered as cancelled.
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (!dialog || file.isEmpty())
        return QDialog::Rejected;
    // The file has to be selected in the dialog before the answer, because Accepted alone does not
    // say which file was chosen.
    dialog->selectFile(file);
    return QDialog::Accepted;
}

} // namespace

// Opens the real windows on a test database and drives them through their controls, their handlers
// and key presses, then checks the controls, the recorded prompts and the tables. The windows find
// the user and the connection through modMain() and the doctor search through a registered
// factory, so init() has to set up all of these before a test creates a window. Some tests never
// show the window and call handlers directly, while those about focus and keys show it and wait
// until it is active.
class TestMasterTableWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<test::FakeCurrentUser> m_user;
    // Shared with the factory, so a test can set cancel or read the searches on the same object
    // that the window uses.
    std::shared_ptr<FakeDoctorListing> m_listing;
    // Keeps the factory for the doctor listing registered while it lives.
    std::unique_ptr<ScopedDoctorListing> m_listingScope;

    db::Connection& c() { return m_db->conn(); }

    // Returns the remarks in the order they were logged; an empty list means that no save was
    // logged.
    QStringList logRemarks()
    {
        QStringList r;
        for (const db::Row row : c().query(QStringLiteral("SELECT Remarks FROM BUILD_FILE..tbBuild_LogUserUpdate ORDER BY LogID")))
            r << row.text(QStringLiteral("Remarks"));
        return r;
    }

    // Makes the first row with this text in the given column the current one. setCurrentCell()
    // emits the grid's own signals, so a window that follows the current row reacts as it would to
    // the user. Cells without an item are skipped. QFAIL leaves only this helper: the failure is
    // recorded, and the calling test runs on.
    static void selectRow(QTableWidget* grid, int column, const QString& text)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, column) && grid->item(r, column)->text() == text) {
                grid->setCurrentCell(r, column);
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no row %1").arg(text)));
    }

private slots:
    void init()
    {
        // Module-wide state outlives a single test, so it is cleared before the new user and
        // connection are put in.
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        m_user = std::make_shared<test::FakeCurrentUser>();
        // The user and modMain() get the same connection, so whatever a window writes through
        // either is seen by c().
        m_user->connection = m_db->connection();
        modMain().CurrentUser = m_user;
        modMain().Connection = m_db->connection();
        m_listing = std::make_shared<FakeDoctorListing>();
        m_listing->doctors = {{QStringLiteral("D1"), QStringLiteral("ANA"), QStringLiteral("REYES")},
                              {QStringLiteral("D2"), QStringLiteral("BEN"), QStringLiteral("SORIANO")}};
        // The lambda keeps its own copy of the pointer, and every call returns that one object, so
        // a window that asks twice still meets the doctors and flags set by the test.
        auto listing = m_listing;
        m_listingScope = std::make_unique<ScopedDoctorListing>([listing] { return listing; });
    }
    void cleanup()
    {
        // The listing and the module-wide state are let go before the database, so neither is left
        // registered when the database object is destroyed.
        m_listingScope.reset();
        resetModMain();
        m_db.reset();
    }

    // --- laboratory sections ---

    // With no entry under way, Esc closes the sections window, as its
    // Close command does.
    void sectionWindowClosesWithEscapeOrClose()
    {
        // Declared before the window and therefore destroyed after it, so a prompt raised while
        // the window goes away is still caught.
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabSection w;
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        // Closing only hid the window; the same object can be shown again for the second way out.
        w.show();
        w.cmdClose->click();
        QVERIFY(!w.isVisible());
    }

    void sectionAddRefusesATakenCode()
    {
        // Section 5 has an empty active column and a verifier mark, the two values whose display
        // is checked below.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection, Active, IncludeVerifier) VALUES ('5', 'MICROBIOLOGY', '', '1')"));
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabSection w;
        w.show();
        // Esc cancels the entry and leaves the window open.
        w.cmdAddFormat_Click();
        // The same key that closes a browsing window ends only the entry here. The boxes return to
        // the listed row, which is section 5.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QVERIFY(!w.editing());
        QCOMPARE(w.cboSectionCode->currentText(), QStringLiteral("5"));
        // An empty active column shows as active.
        QVERIFY(w.chkActive->isChecked());
        QVERIFY(w.chkVerifier->isChecked());
        // The frame with the boxes is disabled while no entry is under way, so nothing can be
        // typed over a listed row.
        QVERIFY(!w.fraFormat->isEnabled());

        w.cmdAddFormat_Click();
        // A new section starts with the verifier mark of the row shown.
        QVERIFY(w.chkVerifier->isChecked());
        // The code is emptied for the new section while the verifier mark is carried over, so not
        // every box starts afresh.
        QCOMPARE(w.cboSectionCode->currentText(), QString());
        w.cboSectionCode->setCurrentText(QStringLiteral("5"));
        w.txtSectionName->setText(QStringLiteral("Parasitology"));
        w.cmdSaveFormat_Click();
        // Exactly one prompt so far: neither the cancelled entry nor the start of a new one may
        // ask anything.
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->shown().first().text, QStringLiteral("Section Code already exists! \nPlease select for a new code from list."));
        QCOMPARE(prompts->shown().first().title, QStringLiteral("Duplicate Code"));
        QCOMPARE(prompts->shown().first().icon, ui::Icon::Critical);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbCoLabSection")), 1);
        QVERIFY(logRemarks().isEmpty());
        // The user corrects the code and saves again.
        QVERIFY(w.cmdSaveFormat->isEnabled());
        QCOMPARE(w.txtSectionName->text(), QStringLiteral("Parasitology"));
        w.cboSectionCode->setCurrentText(QStringLiteral("P"));
        w.cmdSaveFormat_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Successfully saved!"));
        QCOMPARE(logRemarks(), QStringList{QStringLiteral("ADDED SECTION Parasitology")});
        QCOMPARE(w.grdFormats->rowCount(), 2);
        QVERIFY(!w.editing());
        QVERIFY(!w.cmdSaveFormat->isEnabled());
        // After the save the window shows the new section P and not the first row of the list,
        // although the list has been read again.
        QCOMPARE(w.cboSectionCode->currentText(), QStringLiteral("P"));
    }

    void sectionEditKeepsWhatIsTyped()
    {
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection, SectionHead, Active, IncludeVerifier) "
                                   "VALUES ('1', 'HEMATOLOGY', 'M. SANTOS', '1', '0'), ('2', 'CHEMISTRY', 'R. AQUINO', '0', '0')"));
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabSection w;
        selectRow(w.grdFormats, 0, QStringLiteral("2"));
        // Selecting the row is enough to fill the boxes; section 2 is stored as inactive.
        QVERIFY(!w.chkActive->isChecked());
        w.cmdEditFormat_Click();
        QCOMPARE(w.txtSectionName->text(), QStringLiteral("CHEMISTRY"));
        w.txtSectionName->setText(QStringLiteral("Clinical chemistry"));
        w.chkActive->setChecked(true);
        // Coming back to the window and clicking the list do not wipe the typing.
        w.Form_Activate();
        // The grid's current row moves to section 1 while the boxes still belong to section 2. The
        // save must follow the boxes, or it would write the typed name over the wrong section.
        selectRow(w.grdFormats, 0, QStringLiteral("1"));
        w.grdFormats_Click();
        QCOMPARE(w.txtSectionName->text(), QStringLiteral("Clinical chemistry"));
        QCOMPARE(w.cboSectionCode->currentText(), QStringLiteral("2"));

        // The pathologist look-up fills both boxes; a cancelled one says so.
        w.txtPathologistId->setText(QStringLiteral("D2"));
        // The code D2 leads to the record, and the name box is filled with "DR. ", the first name
        // and the last name.
        w.cmdPathologist_Click();
        QCOMPARE(w.txtPathologist->text(), QStringLiteral("DR. BEN SORIANO"));
        QCOMPARE(w.txtPathologistId->text(), QStringLiteral("D2"));
        QVERIFY(m_listing->SearchMode);
        // X9 matches no doctor and the listing reports a cancel as well, so the look-up ends
        // without a record.
        m_listing->cancel = true;
        w.txtPathologistId->setText(QStringLiteral("X9"));
        w.cmdPathologist_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Invalid Doctor!"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Invalid Code"));
        // Puts the valid code back in the box. No second look-up runs, so the name saved below is
        // the one left from the first: the failed look-up did not clear it.
        w.txtPathologistId->setText(QStringLiteral("D2"));

        w.cmdSaveFormat_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Successfully saved!"));
        QCOMPARE(logRemarks(), QStringList{QStringLiteral("UPDATED SECTION Clinical chemistry")});
        const db::Recordset rs = c().query(QStringLiteral("SELECT LabSection, Active, PathologistCode, PathologistName, EmployeeCode "
                                                          "FROM BUILD_FILE..tbCoLabSection WHERE LabSectionID = '2'"));
        QCOMPARE(rs.first().text(0), QStringLiteral("Clinical chemistry"));
        QCOMPARE(rs.first().text(1), QStringLiteral("1"));
        QCOMPARE(rs.first().text(2), QStringLiteral("D2"));
        QCOMPARE(rs.first().text(3), QStringLiteral("DR. BEN SORIANO"));
        // The section row also records who saved it: 1001 is the code of the test's current user.
        QCOMPARE(rs.first().text(4), QStringLiteral("1001"));
        // The edit kept code 2, so the row was changed in place and no third section appeared.
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbCoLabSection")), 2);
    }

    // Enter in a box of a new section looks up no doctor, however the focus
    // came there: only Enter in the pathologist's code (or its "...") does.
    void sectionEnterInABoxLooksUpNoDoctor_data()
    {
        QTest::addColumn<QString>("box");
        // Marks the case in which the look-up button has had the focus before the box that
        // receives Enter.
        QTest::addColumn<bool>("passedTheLookUp");
        QTest::newRow("section code") << "cboSectionCode" << false;
        QTest::newRow("section name") << "txtSectionName" << false;
        QTest::newRow("section head") << "txtSectionHead" << false;
        QTest::newRow("section code, after the look-up had the focus") << "cboSectionCode" << true;
    }
    void sectionEnterInABoxLooksUpNoDoctor()
    {
        QFETCH(QString, box);
        QFETCH(bool, passedTheLookUp);
        ui::ScopedScriptedPrompts prompts;
        frmBuildLabSection w;
        w.show();
        // focusWidget() is null unless a window of the application is active, and the keys below
        // are sent to it.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // A mnemonic presses its button a moment later.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(w.editing());
        if (passedTheLookUp) {
            // The button gets the focus and loses it again. Enter in the next box must not press
            // it, even though it was the last button to be focused.
            w.cmdPathologist->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
        // The box is found by its object name, so the names in the data rows must match those set
        // in the window.
        auto* target = w.findChild<QWidget*>(box);
        target->setFocus(Qt::TabFocusReason);
        // The keys go to whichever widget holds the focus and not to the target itself, as a combo
        // box may pass its focus on to an inner line edit.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(m_listing->searched.isEmpty());
        QVERIFY(prompts->shown().isEmpty());
        QVERIFY(w.editing());
        // One blank, ten digits and 26 capitals: Enter in the code box has not added the typed
        // text to the list as an entry of its own.
        QCOMPARE(w.cboSectionCode->count(), 37);
        // The pathologist's code still looks the doctor up on Enter.
        w.txtPathologistId->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w.txtPathologistId, QStringLiteral("D1"));
        QTest::keyClick(w.txtPathologistId, Qt::Key_Return);
        // This is the only search of the whole test, which confirms at the same time that the
        // earlier Enter reached no look-up.
        QCOMPARE(m_listing->searched, QStringList{QStringLiteral("D1")});
        QCOMPARE(w.txtPathologist->text(), QStringLiteral("DR. ANA REYES"));
    }

    // --- antibiotics and bacteria ---

    void antibioticAddNumbersAndRefusesDuplicates()
    {
        // Ten rows, so that the highest code as text is "9" and as a number 10. Row 1 alone gets a
        // small a as its status.
        for (int code = 1; code <= 10; ++code)
            c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoAntibiotic (Code, Description, DiscPotency, Status, GramPositive, GramNegative) "
                                       "VALUES (?, ?, '30 ug', ?, '1', '1')"),
                        {QString::number(code), QStringLiteral("DRUG %1").arg(code), code == 1 ? QStringLiteral("a") : QStringLiteral("A")});
        ui::ScopedScriptedPrompts prompts;
        frmBuildAntibiotic w;
        QCOMPARE(w.txtCode->text(), QStringLiteral("1"));
        // Only a capital A is active.
        QVERIFY(!w.chkStatus->isChecked());
        w.cmdAdd_Click();
        // The proposal is the numeric maximum plus one, 10 + 1.
        QCOMPARE(w.txtCode->text(), QStringLiteral("11"));
        QCOMPARE(w.txtDescription->text(), QString());
        // Potency and gram flags carry over from the row shown.
        QCOMPARE(w.txtDiscPotency->text(), QStringLiteral("30 ug"));
        QVERIFY(w.chkPositive->isChecked());
        QVERIFY(w.chkStatus->isChecked());

        // DRUG 7 is on the list; the small letters must not get it past the duplicate check.
        w.txtDescription->setText(QStringLiteral("drug 7"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Antibiotic already exists.  Please double check items on the list. "));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Antibiotic Exists"));
        QVERIFY(logRemarks().isEmpty());
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbCoAntibiotic")), 10);
        // A refused duplicate ends the entry and returns to browsing, unlike a failed save, which
        // keeps it open.
        QVERIFY(w.browsing());

        // The success message comes after the commit: another workstation
        // already sees the row.
        db::ConnectionPtr other = m_db->connect();
        // Starts at -1, a value no count can have, so a handler that never ran cannot be mistaken
        // for one that saw an empty table.
        int seenAtMessage = -1;
        // The handler runs at the moment the message is due and counts through the second
        // connection. Before the commit that connection would not count the new row.
        prompts->onNext([&](const ui::PromptRequest&) {
            seenAtMessage = test::countRows(*other, QStringLiteral("BUILD_FILE..tbCoAntibiotic"));
            return ui::Answer::Ok;
        });
        w.cmdAdd_Click();
        w.txtDescription->setText(QStringLiteral("MEROPENEM"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Data successfully saved!"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Data Saved"));
        QCOMPARE(seenAtMessage, 11);
        QCOMPARE(logRemarks(), QStringList{QStringLiteral("BUILD ANTIBIOTIC 11")});
        QVERIFY(w.browsing());
        // The window is never shown in this test, so isVisible() would be false for every button;
        // isHidden() tells whether this one was hidden on purpose.
        QVERIFY(w.cmdSave->isHidden());
        QCOMPARE(w.grdFormats->rowCount(), 11);
        // The list was read again, and the window stands on the new row instead of going back to
        // the first.
        QCOMPARE(w.txtCode->text(), QStringLiteral("11"));
    }

    // A refused new row: the list is read again (showing the row another
    // workstation added meanwhile) and the window browses with what was
    // typed still shown; Edit does not take that unsaved row for a listed
    // one; Alt+A starts the next row from an empty name, and Alt+S stores
    // that name alone.
    void codeListRefusalBrowsesAndTheNextAddStartsEmpty_data()
    {
        QTest::addColumn<bool>("antibiotic");
        QTest::newRow("antibiotics") << true;
        QTest::newRow("bacteria") << false;
    }
    void codeListRefusalBrowsesAndTheNextAddStartsEmpty()
    {
        QFETCH(bool, antibiotic);
        const QString table = antibiotic ? QStringLiteral("BUILD_FILE..tbCoAntibiotic") : QStringLiteral("BUILD_FILE..tbCoBacteria");
        const QString insert = antibiotic ? QStringLiteral("INSERT INTO BUILD_FILE..tbCoAntibiotic (Code, Description, DiscPotency, Status, "
                                                           "GramPositive, GramNegative) VALUES (?, ?, '30 ug', 'A', '1', '0')")
                                          : QStringLiteral("INSERT INTO BUILD_FILE..tbCoBacteria (Code, Description, Status, GramPositive, "
                                                           "GramNegative) VALUES (?, ?, 'A', '1', '0')");
        c().execute(insert, {QStringLiteral("1"), QStringLiteral("CEFAZOLIN")});
        ui::ScopedScriptedPrompts prompts;
        // The pointer is to the common base, so the same steps drive whichever of the two windows
        // the data row asks for.
        std::unique_ptr<frmBuildCodeList> w;
        if (antibiotic)
            w = std::make_unique<frmBuildAntibiotic>();
        else
            w = std::make_unique<frmBuildBacteria>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // A mnemonic presses its button a moment later.
        const auto give = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier); };

        give(Qt::Key_A);
        // With code 1 on the list the window proposes 2. The wait is for the button, which the
        // mnemonic presses with a delay.
        QTRY_COMPARE(w->txtCode->text(), QStringLiteral("2"));
        // Typed to whatever has the focus, so this works only because Add puts the cursor in the
        // description.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("AMIKACIN"));
        // Another workstation adds the same name meanwhile, under the code
        // this window proposed.
        m_db->connect()->execute(insert, {QStringLiteral("2"), QStringLiteral("AMIKACIN")});
        give(Qt::Key_S);
        QTRY_COMPARE(prompts->texts().size(), 1);
        QCOMPARE(prompts->lastText(), antibiotic ? QStringLiteral("Antibiotic already exists.  Please double check items on the list. ")
                                                 : QStringLiteral("Bacteria already exists.  Please double check items on the list. "));
        QVERIFY(w->browsing());
        QVERIFY(w->cmdSave->isHidden());
        QVERIFY(w->cmdAdd->isVisible());
        QVERIFY(w->cmdEdit->isEnabled());
        // The refused text stays readable but not editable, since the frame is disabled as in any
        // browsing state.
        QVERIFY(!w->fraInfo->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->grdFormats));
        QCOMPARE(w->txtDescription->text(), QStringLiteral("AMIKACIN"));
        QCOMPARE(w->txtCode->text(), QStringLiteral("2"));
        // One row was there when the window opened; the second is the other workstation's, so the
        // list was read again after the refusal.
        QCOMPARE(w->grdFormats->rowCount(), 2);
        QVERIFY(logRemarks().isEmpty());

        // The boxes show code 2 and AMIKACIN, the same as a row that is now really on the list.
        // Edit must still refuse, because the boxes hold the rejected entry and not a row chosen
        // from the list.
        give(Qt::Key_E);
        QTRY_COMPARE(prompts->texts().size(), 2);
        QCOMPARE(prompts->lastText(), QStringLiteral("Choose a row of the list first."));
        QVERIFY(w->browsing());

        give(Qt::Key_A);
        QTRY_VERIFY(!w->browsing());
        QCOMPARE(w->txtDescription->text(), QString());
        // The other workstation's row took 2, so the next proposal is 3.
        QCOMPARE(w->txtCode->text(), QStringLiteral("3"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtDescription));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("LINEZOLID"));
        give(Qt::Key_S);
        QTRY_COMPARE(prompts->texts().size(), 3);
        QCOMPARE(prompts->lastText(), QStringLiteral("Data successfully saved!"));
        QStringList names;
        for (const db::Row r : c().query(QStringLiteral("SELECT Description FROM %1 ORDER BY Code").arg(table)))
            names << r.text(0);
        // Exactly three rows, with AMIKACIN once: the rejected entry was not stored, and its text
        // did not run into LINEZOLID. Sorting the codes as text is enough while they have one
        // digit.
        QCOMPARE(names, (QStringList{QStringLiteral("CEFAZOLIN"), QStringLiteral("AMIKACIN"), QStringLiteral("LINEZOLID")}));
        // A single log line for code 3. The rows put in with plain SQL and the refused save left
        // none.
        QCOMPARE(logRemarks(), QStringList{(antibiotic ? QStringLiteral("BUILD ANTIBIOTIC ") : QStringLiteral("BUILD Bacteria ")) + QStringLiteral("3")});
        w->hide();
    }

    void bacteriaEditKeepsItsCode()
    {
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoBacteria (Code, Description, Status, GramPositive, GramNegative) "
                                   "VALUES ('1', 'E. COLI', 'A', '0', '1'), ('2', 'S. AUREUS', 'A', '1', '0')"));
        ui::ScopedScriptedPrompts prompts;
        frmBuildBacteria w;
        QCOMPARE(w.lblHeader->text(), QStringLiteral("Build Laboratory Bateria"));
        // Bacteria have no disc potency, and the pointer to its box is null in this window. Code
        // shared by the two windows has to test it before use.
        QVERIFY(w.txtDiscPotency == nullptr);
        selectRow(w.grdFormats, 0, QStringLiteral("2"));
        QVERIFY(w.chkPositive->isChecked());
        QVERIFY(!w.chkNegative->isChecked());
        // A double click on the list starts the edit, the same as the Edit command.
        w.grdFormats_DblClick();
        QVERIFY(!w.browsing());
        // While editing a click on another row changes nothing.
        selectRow(w.grdFormats, 0, QStringLiteral("1"));
        // The boxes still show row 2, so the save below goes to the row that was opened for
        // editing and not to the one clicked since.
        QCOMPARE(w.txtCode->text(), QStringLiteral("2"));
        // Row 1 already has this description. A change may take it; only adding refuses a
        // duplicate.
        w.txtDescription->setText(QStringLiteral("E. COLI"));
        w.chkStatus->setChecked(false);
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Data successfully saved!"));
        QCOMPARE(logRemarks(), QStringList{QStringLiteral("BUILD Bacteria 2")});
        const db::Recordset rs = c().query(QStringLiteral("SELECT Description, Status FROM BUILD_FILE..tbCoBacteria WHERE Code = '2'"));
        QCOMPARE(rs.first().text(0), QStringLiteral("E. COLI"));
        // Clearing the box stores I, the counterpart of the A that an active row has.
        QCOMPARE(rs.first().text(1), QStringLiteral("I"));
    }

    void codeListSaveFailureKeepsTheEntry()
    {
        ui::ScopedScriptedPrompts prompts;
        frmBuildAntibiotic w;
        // Installed after the window is built, and only the save procedure is replaced, so loading
        // the list and proposing a code work as usual and the failure comes at the save.
        db::ScopedProcedure broken({QStringLiteral("LABORATORY.Lab_BF_SaveAntibiotic"), 7, 7, true,
                                    [](db::Connection&, const db::ProcArgs&) -> db::Recordset { throw db::DbError(QStringLiteral("disk full")); }});
        w.cmdAdd_Click();
        QCOMPARE(w.txtCode->text(), QStringLiteral("1"));
        w.txtDescription->setText(QStringLiteral("CEFAZOLIN"));
        w.cmdSave_Click();
        // The text in brackets is the message of the database error itself, so the user sees the
        // cause.
        QCOMPARE(prompts->lastText(), QStringLiteral("Data was not saved! Error: [disk full]"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Save_Entries of Result Entry Class"));
        // The entry stays open with its text after a failure, so the user can press Save again
        // without typing anything twice.
        QVERIFY(!w.browsing());
        QCOMPARE(w.txtDescription->text(), QStringLiteral("CEFAZOLIN"));
        QVERIFY(logRemarks().isEmpty());
        // The window shares its connection with the rest of the program; a transaction left open
        // here would take in the statements of other windows.
        QVERIFY(!c().inTransaction());
    }

    // A window shown again after an Add left unsaved opens browsing on its
    // row, never in the Add it was left in; Tab (and Enter) from the name
    // goes down the frame to the disc potency, not to the Active box.
    void codeListOpensBrowsingAndTabGoesDownTheFrame()
    {
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoAntibiotic (Code, Description, DiscPotency, Status, GramPositive, GramNegative) "
                                   "VALUES ('1', 'AMIKACIN', '30 ug', 'A', '1', '0')"));
        ui::ScopedScriptedPrompts prompts;
        frmBuildAntibiotic w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Presses the real button, which fails if it is hidden or disabled, and so also checks
        // that Add can be reached.
        w.cmdAdd->click();
        QVERIFY(!w.browsing());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtDescription));
        QTest::keyClicks(w.txtDescription, QStringLiteral("CEFTRIAXONE"));
        QTest::keyClick(w.txtDescription, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtDiscPotency));
        // The cursor goes back to the name so that Enter is tried from the same place as Tab.
        w.txtDescription->setFocus();
        QTest::keyClick(w.txtDescription, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtDiscPotency));
        // The leading blank is the point of this line: typed into a focused check box it would
        // toggle it. That Active is still ticked afterwards shows the text went to the potency.
        QTest::keyClicks(w.txtDiscPotency, QStringLiteral(" 5"));
        QVERIFY(w.chkStatus->isChecked());

        // Leaves in the middle of an Add. The window is only hidden, so without a reset on showing
        // it the unfinished entry would come back.
        w.cmdExit_Click();
        QVERIFY(!w.isVisible());
        w.show();
        QVERIFY(w.browsing());
        QVERIFY(!w.fraInfo->isEnabled());
        QVERIFY(w.cmdAdd->isVisible());
        QVERIFY(w.cmdSave->isHidden());
        QVERIFY(w.cmdEdit->isEnabled());
        // The boxes hold the stored row again: CEFTRIAXONE and the 5 typed into the potency are
        // both gone.
        QCOMPARE(w.txtCode->text(), QStringLiteral("1"));
        QCOMPARE(w.txtDescription->text(), QStringLiteral("AMIKACIN"));
        QCOMPARE(w.txtDiscPotency->text(), QStringLiteral("30 ug"));
        // Save is not there to be pressed: nothing is refused, nothing stored.
        QVERIFY(prompts->texts().isEmpty());
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbCoAntibiotic")), 1);
    }

    // --- medical technologists ---

    void medTechSignatureGoesOnlyToItsTechnologist()
    {
        // Two sections, so the section box has two entries, and index 1 is CHEMISTRY with code 2.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY')"));
        QTemporaryDir dir;
        const QString red = writePicture(dir.filePath(QStringLiteral("red.jpg")), Qt::red);
        ui::ScopedScriptedPrompts prompts;
        frmBuildMedTech w;
        QVERIFY(!w.cmdSave->isEnabled());
        QCOMPARE(w.cmbLabSections->count(), 2);

        // A picture chosen while adding one technologist, then Cancel: it
        // must not land on the next one.
        w.cmdAdd_Click();
        w.txtMedID->setText(QStringLiteral("2001"));
        {
            // The handler lives only inside this block, so it answers this one file dialog and
            // none opened later.
            ui::ScopedModalHandler h([&](QWidget* d) { return chooseFile(d, red); });
            w.cmdGetSignature_Click();
        }
        QVERIFY(w.signatureChosen());
        QVERIFY(!w.imgPhoto->pixmap().isNull());
        // Cancel has to forget the chosen file as well as the boxes; otherwise the save of 2002
        // below would store it.
        w.cmdCancel_Click();
        QVERIFY(!w.signatureChosen());
        // A second Cancel with nothing under way must be harmless; the section box still has its
        // two entries and was not filled twice.
        w.cmdCancel_Click();
        QCOMPARE(w.cmbLabSections->count(), 2);
        w.cmdAdd_Click();
        w.txtMedID->setText(QStringLiteral("2002"));
        w.txtLastName->setText(QStringLiteral("SY"));
        w.txtInitial->setText(QStringLiteral("ES"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Successfully saved."));
        // The column is NULL and does not hold an empty picture, so "no signature" stays apart
        // from a stored one.
        QVERIFY(c().query(QStringLiteral("SELECT Signature FROM BUILD_FILE..tbCoMedTech WHERE MedTechID = '2002'")).first().isNull(QStringLiteral("Signature")));

        // Adding with a picture stores its bytes; loading the row shows it.
        w.cmdAdd_Click();
        w.txtMedID->setText(QStringLiteral("2003"));
        w.txtLastName->setText(QStringLiteral("ABBOTT"));
        w.txtFirstName->setText(QStringLiteral("JOHN"));
        w.txtInitial->setText(QStringLiteral("JA"));
        w.cmbLabSections->setCurrentIndex(1);
        {
            ui::ScopedModalHandler h([&](QWidget* d) { return chooseFile(d, red); });
            w.cmdGetSignature_Click();
        }
        w.cmdSave_Click();
        QFile file(red);
        // The file is read again to compare its bytes: the signature is stored exactly as it is on
        // disk, without being decoded and encoded anew.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const db::Recordset stored = c().query(QStringLiteral("SELECT Signature, SectionID, SectionName FROM BUILD_FILE..tbCoMedTech WHERE MedTechID = '2003'"));
        QCOMPARE(stored.first().value(QStringLiteral("Signature")).toByteArray(), file.readAll());
        // Choosing the section by its place in the box stores both its code and its name.
        QCOMPARE(stored.first().text(QStringLiteral("SectionID")), QStringLiteral("2"));
        QCOMPARE(stored.first().text(QStringLiteral("SectionName")), QStringLiteral("CHEMISTRY"));
        // The picture box is emptied after the save, so the signature does not stay on display for
        // the next entry.
        QVERIFY(w.imgPhoto->pixmap().isNull());

        // The technologist's code is in column 1 of this grid, not in column 0 as in the other
        // lists.
        selectRow(w.grdMedtech, 1, QStringLiteral("2003"));
        w.grdMedtech_Click();
        QCOMPARE(w.txtLastName->text(), QStringLiteral("ABBOTT"));
        QCOMPARE(w.cmbLabSections->currentText(), QStringLiteral("CHEMISTRY"));
        QCOMPARE(w.chosenSectionCode(), QStringLiteral("2"));
        QVERIFY(!w.imgPhoto->pixmap().isNull());
        // Goes from a technologist with a picture to one without; the box must be cleared and not
        // keep the picture of 2003.
        selectRow(w.grdMedtech, 1, QStringLiteral("2002"));
        w.grdMedtech_Click();
        QVERIFY(w.imgPhoto->pixmap().isNull());

        // Editing 2002 without choosing a picture leaves it without one.
        w.cmdEdit_Click();
        QCOMPARE(w.mode(), QStringLiteral("EDIT"));
        w.txtLicenseNum->setText(QStringLiteral("0099"));
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Successfully saved."));
        // The licence number was changed while the signature stayed NULL, although a picture had
        // been chosen and shown earlier in the same window.
        QVERIFY(c().query(QStringLiteral("SELECT Signature FROM BUILD_FILE..tbCoMedTech WHERE MedTechID = '2002'")).first().isNull(QStringLiteral("Signature")));
        QCOMPARE(c().query(QStringLiteral("SELECT LicenseNo FROM BUILD_FILE..tbCoMedTech WHERE MedTechID = '2002'")).first().text(0), QStringLiteral("0099"));
    }

    void medTechChecksAndDeactivation()
    {
        // Technologist 1002 owns the initials JSB that are tried below, and 1004 is the target of
        // the name search.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoMedTech (MedTechID, Initial, LastName, FirstName, MiddleName) "
                                   "VALUES ('1002', 'JSB', 'BAUTISTA', 'JOHN PAUL', 'SANTOS'), ('1004', 'KLD', 'DELA ROSA', 'KRISTINE', 'LIM')"));
        c().execute(QStringLiteral("INSERT INTO PASSWORD..tbPAsswordMaster (EMPLOYEEID, LastName, FirstName, MiddleName) VALUES ('1005', 'ESPIRITU', 'MARK', 'GO')"));
        ui::ScopedScriptedPrompts prompts;
        frmBuildMedTech w;

        // A malformed pattern is plain text: no row matches, nothing breaks.
        w.txtSearch->setText(QStringLiteral("["));
        // Setting the text is enough to run the search. "dela" finds DELA ROSA without regard to
        // case, and the bad pattern before it has not stopped later searches.
        w.txtSearch->setText(QStringLiteral("dela"));
        QCOMPARE(w.grdMedtech->item(w.grdMedtech->currentRow(), 1)->text(), QStringLiteral("1004"));

        // The employee look-up fills the names; the initials of another
        // technologist are refused, at the check and again at the save.
        w.cmdAdd_Click();
        w.txtMedID->setText(QStringLiteral("1005"));
        // The employee comes from the password master and not from the technologists, so a person
        // can be looked up before being added here.
        w.txtMedID_Enter();
        QCOMPARE(w.txtLastName->text(), QStringLiteral("ESPIRITU"));
        QCOMPARE(w.txtMiddleName->text(), QStringLiteral("GO"));
        // Small letters, while the stored initials are capitals: the check ignores case. The names
        // in the boxes are those of 1005, so the initials count as another person's.
        w.txtInitial->setText(QStringLiteral("jsb"));
        QVERIFY(!w.txtInitial_Validate());
        QCOMPARE(prompts->lastText(), QStringLiteral("LIS Initial already exist.\nInitial of JOHN PAUL SANTOS BAUTISTA"));
        QVERIFY(!w.cmdSave->isEnabled());
        // Calling the handler goes past the disabled button, so the unchanged count shows that the
        // save refuses by itself.
        w.cmdSave_Click();
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbCoMedTech")), 2);
        // Free initials pass the check and make Save available again; the earlier refusal does not
        // stick.
        w.txtInitial->setText(QStringLiteral("MGE"));
        QVERIFY(w.txtInitial_Validate());
        QVERIFY(w.cmdSave->isEnabled());

        // An unknown employee resets the window.
        w.txtMedID->setText(QStringLiteral("4040"));
        w.txtMedID_Enter();
        QCOMPARE(prompts->lastText(), QStringLiteral("There is no employee record that matched the Code inputted.\nPlease Check. "));
        // The look-up that finds nobody cancels the whole entry and clears the names that came
        // from 1005.
        QCOMPARE(w.mode(), QStringLiteral("CANCEL"));
        QCOMPARE(w.txtLastName->text(), QString());

        // Deactivation needs a loaded row and reports what it did.
        w.cmdDelete_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Choose a medical technologist from the list first."));
        // With no row loaded the command stops at its message, and both technologists remain.
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbCoMedTech")), 2);
        selectRow(w.grdMedtech, 1, QStringLiteral("1002"));
        w.grdMedtech_Click();
        QVERIFY(w.cmdDelete->isEnabled());
        // Queues the answer for the next prompt, which is the question before the deactivation. It
        // has to be set before the command runs, because the prompt is answered at once.
        prompts->answer(ui::Answer::No);
        w.cmdDelete_Click();
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbCoMedTech")), 2);
        selectRow(w.grdMedtech, 1, QStringLiteral("1002"));
        w.grdMedtech_Click();
        // The row vanishes after the window has loaded it, so the window still believes in it.
        // Only the number of rows affected can tell that nothing was left to deactivate.
        c().execute(QStringLiteral("DELETE FROM BUILD_FILE..tbCoMedTech WHERE MedTechID = '1002'"));  // another workstation was first
        prompts->answer(ui::Answer::Yes);
        w.cmdDelete_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("The medical technologist is no longer on the list; nothing was deactivated."));
        selectRow(w.grdMedtech, 1, QStringLiteral("1004"));
        w.grdMedtech_Click();
        prompts->answer(ui::Answer::Yes);
        w.cmdDelete_Click();
        // The question is the last prompt but one and the report the last, so the two are checked
        // in the order they were asked.
        QCOMPARE(prompts->shown().at(prompts->shown().size() - 2).text, QStringLiteral("Deactivate selected user?"));
        QCOMPARE(prompts->lastText(), QStringLiteral("User has been successfully deactivated!"));
        // 1002 was deleted by the statement above and 1004 by the window: deactivating takes the
        // row out of this table.
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbCoMedTech")), 0);
    }

    // --- turnaround times ---

    void tatKeyFilter_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<int>("answer");
        QTest::newRow("digit") << int('7') << true << int('7');
        // A character outside the allowed list gives 0, which stands for no key; an allowed one
        // comes back unchanged.
        QTest::newRow("letter") << int('a') << true << 0;
        QTest::newRow("point") << int('.') << true << 0;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << true << int(Qt::Key_Backspace);
        // Backspace is let through only when the box may be edited, although it is not in the list
        // of allowed characters either way.
        QTest::newRow("backspace, not editable") << int(Qt::Key_Backspace) << false << 0;
    }
    void tatKeyFilter()
    {
        QFETCH(int, key);
        QFETCH(bool, editable);
        QFETCH(int, answer);
        // The filter is a static function, so it is tested without building the window.
        QCOMPARE(frmBuildTAT::ValiText(key, QStringLiteral("1234567890"), editable), answer);
    }

    void tatLoadAndSaveFollowTheStoredTimes_data()
    {
        QTest::addColumn<QString>("cutoff");
        QTest::addColumn<QString>("result");
        QTest::newRow("both times") << "10:00 AM" << "03:30 PM";
        QTest::newRow("result cut-off only") << "" << "03:30 PM";
        QTest::newRow("cut-off only") << "10:00 AM" << "";
        QTest::newRow("neither") << "" << "";
    }
    void tatLoadAndSaveFollowTheStoredTimes()
    {
        QFETCH(QString, cutoff);
        QFETCH(QString, result);
        c().execute(QStringLiteral("CREATE TABLE IF NOT EXISTS BUILD_FILE.tbCoLabExam (LabExamID TEXT, LabExam TEXT)"));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam) VALUES ('12', 'CBC'), ('13', 'FBS')"));
        // Exam 13 has both cut-off times, and exam 12 gets the combination of the data row, with
        // an empty text for a time that is not set.
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbBuildTAT (itemid, InHours, InMinutes, OutHours, OutMinutes, cutoff, resultcutoff, Active) "
                                   "VALUES ('12', '2', '15', '4', '30', ?, ?, '0'), ('13', '1', '0', '1', '0', '09:00 AM', '11:00 AM', '1')"),
                    {cutoff, result});
        ui::ScopedScriptedPrompts prompts;
        frmBuildTAT w;
        // The exam before leaves nothing behind.
        w.txtExamID->setText(QStringLiteral("13"));
        w.cmdSearchExam_Click();
        QVERIFY(w.chkIncludeCutOff->isChecked());
        w.txtExamID->setText(QStringLiteral("12"));
        w.cmdSearchExam_Click();

        QCOMPARE(w.txtInHours->text(), QStringLiteral("2"));
        QCOMPARE(w.txtInMinutes->text(), QStringLiteral("15"));
        QCOMPARE(w.txtOutMinutes->text(), QStringLiteral("30"));
        QVERIFY(!w.chkStatus->isChecked());
        QCOMPARE(w.chkIncludeCutOff->isChecked(), !cutoff.isEmpty());
        QCOMPARE(w.chkResultCutOff->isChecked(), !result.isEmpty());
        // The window is never shown here, so isVisible() would always be false; isVisibleTo()
        // tells whether the time box would appear together with its window.
        QCOMPARE(w.dtCutOff->isVisibleTo(&w), !cutoff.isEmpty());
        QCOMPARE(w.dtResultCutOff->isVisibleTo(&w), !result.isEmpty());
        // The box for the result cut-off can be used when either time is stored. With a result
        // time alone it is enabled and ticked although the first cut-off is off, or the stored
        // time could not be seen or changed.
        QCOMPARE(w.chkResultCutOff->isEnabled(), !cutoff.isEmpty() || !result.isEmpty());

        // Saved unchanged, the same two times go back.
        w.chkStatus->setChecked(true);
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Record has been successfully saved. Press OK to continue."));
        const db::Recordset rs = c().query(QStringLiteral("SELECT cutoff, resultcutoff, Active, EmployeeCode FROM LABORATORY..tbBuildTAT WHERE itemid = '12'"));
        // A time that was not set goes back as an empty text, not as the value standing in the
        // hidden time box.
        QCOMPARE(rs.first().text(0), cutoff);
        QCOMPARE(rs.first().text(1), result);
        QCOMPARE(rs.first().text(2), QStringLiteral("1"));
        QCOMPARE(rs.first().text(3), QStringLiteral("1001"));
        // A successful save clears the window for the next exam; the hour box returns to 0 and not
        // to an empty text.
        QCOMPARE(w.txtExamID->text(), QString());
        QCOMPARE(w.txtInHours->text(), QStringLiteral("0"));
        QVERIFY(!w.chkIncludeCutOff->isChecked());
    }

    void tatRefusesUnknownExamAndResetsOnTyping()
    {
        // The exam table exists but stays empty, so no code typed in this test belongs to a known
        // exam.
        c().execute(QStringLiteral("CREATE TABLE IF NOT EXISTS BUILD_FILE.tbCoLabExam (LabExamID TEXT, LabExam TEXT)"));
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbBuildTAT (itemid, InHours, InMinutes, OutHours, OutMinutes, cutoff, resultcutoff) "
                                   "VALUES ('77', '2', '15', '4', '30', '10:00 AM', '')"));
        ui::ScopedScriptedPrompts prompts;
        frmBuildTAT w;
        w.show();
        w.txtExamID->setText(QStringLiteral("77"));
        w.cmdSearchExam_Click();
        // The stored setting of 77 is shown even though the exam is not in the exam table; that
        // check belongs to the save.
        QVERIFY(w.chkIncludeCutOff->isChecked());
        // A key in the code box clears the shown setting at once.
        QTest::keyClick(w.txtExamID, Qt::Key_8);
        // The key is added to the 77 already there. The box now names another exam, so the times
        // shown for 77 may not stay, or they could be saved under 778.
        QCOMPARE(w.txtExamID->text(), QStringLiteral("778"));
        QCOMPARE(w.txtInHours->text(), QStringLiteral("0"));
        QVERIFY(!w.chkIncludeCutOff->isChecked());
        QVERIFY(!w.chkResultCutOff->isEnabled());
        // Letters never reach the hour boxes; minutes hold two digits.
        w.txtInHours->clear();
        // The letter and the minus sign are dropped, and the digits on either side of them remain.
        QTest::keyClicks(w.txtInHours, QStringLiteral("1a2-"));
        QCOMPARE(w.txtInHours->text(), QStringLiteral("12"));
        w.txtInMinutes->clear();
        // The third digit is refused at the box, so 456 ends as 45.
        QTest::keyClicks(w.txtInMinutes, QStringLiteral("456"));
        QCOMPARE(w.txtInMinutes->text(), QStringLiteral("45"));

        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("There is no exam with the code 778. Choose the exam from the list."));
        // The one row is the one inserted for 77; the refused save added none.
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbBuildTAT")), 1);
        // The code stays in the box after the refusal, so the user can correct it.
        QCOMPARE(w.txtExamID->text(), QStringLiteral("778"));
        w.txtExamID->clear();
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("No Data to be saved!"));
        w.close();
    }

    // --- default pathologist ---

    void defaultPathologistPickAndSave()
    {
        // D1 holds Sunday and Tuesday, codes 1 and 3. These are the marks expected when he is
        // picked and the days D2 cannot have.
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLab_DefaultPathologist (doctorid, DateCode, DateName) VALUES ('D1', '|1|3', '|Sunday|Tuesday')"));
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("Pictures"));
        // The picture is looked for in the Pictures folder under ProgramFolder. Its name is the
        // doctor's name as displayed, "REYES,ANA", followed directly by his code D1.
        writePicture(dir.filePath(QStringLiteral("Pictures/REYES,ANAD1.jpg")), Qt::blue);
        auto picker = std::make_shared<FakeDoctorPicker>();
        // The factory returns the same picker each time, so the test can read afterwards what the
        // window passed to it.
        ScopedDoctorPicker pickerScope([picker] { return picker; });
        ui::ScopedScriptedPrompts prompts;
        frmDefaultPatho w;
        // Has to be set before a doctor is picked, because the signature is searched for under
        // this folder at that moment.
        w.ProgramFolder = dir.path();

        // No doctor yet: the save is refused.
        w.setMarked(1, true);
        w.cmdSave_Click();
        // One day is marked, so the only reason for the refusal is that no doctor was chosen.
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLab_DefaultPathologist")), 1);

        // The picker hands back D1: his stored days are marked, his signature shown.
        w.setMarked(1, false);
        w.txtDoctor->setText(QStringLiteral("rey"));
        {
            ui::ScopedModalHandler h([&](QWidget* win) {
                // The casts are unchecked and hold only because the picker is the sole modal
                // window opened inside this block.
                static_cast<FakeDoctorPicker*>(static_cast<QDialog*>(win))->pick = QStringLiteral("D1");
                return int(QDialog::Accepted);
            });
            w.txtDoctor_Enter();
        }
        QVERIFY(picker->pathologist);
        // What the user typed in the doctor box is passed on to the picker as its search text.
        QCOMPARE(picker->searchText, QStringLiteral("rey"));
        QCOMPARE(w.txtDoctorID->text(), QStringLiteral("D1"));
        QCOMPARE(w.txtDoctor->text(), QStringLiteral("REYES,ANA"));
        // Code n marks index n - 1, so "|1|3" ticks indexes 0 and 2, Sunday and Tuesday.
        QCOMPARE(w.marks(), (QList<bool>{true, false, true, false, false, false, false}));
        QVERIFY(!w.imgPhoto->pixmap().isNull());

        // Another doctor (no picture, no stored days): nothing of D1 stays.
        {
            ui::ScopedModalHandler h([&](QWidget* win) {
                static_cast<FakeDoctorPicker*>(static_cast<QDialog*>(win))->pick = QStringLiteral("D2");
                return int(QDialog::Accepted);
            });
            w.txtDoctor_Enter();
        }
        QCOMPARE(w.txtDoctorID->text(), QStringLiteral("D2"));
        // D2 has no stored row, so all seven marks must be cleared and not carried over from D1;
        // his days would otherwise be offered under the wrong doctor.
        QCOMPARE(w.marks(), QList<bool>(7, false));
        QVERIFY(w.imgPhoto->pixmap().isNull());

        // A pick that finds nothing changes nothing.
        w.setMarked(3, true);
        {
            ui::ScopedModalHandler h([&](QWidget* win) {
                // An empty pick with Rejected is what a cancelled picker returns. The doctor and
                // the Wednesday mark set just before must survive it.
                static_cast<FakeDoctorPicker*>(static_cast<QDialog*>(win))->pick = QString();
                return int(QDialog::Rejected);
            });
            w.txtDoctor_Enter();
        }
        QCOMPARE(w.txtDoctorID->text(), QStringLiteral("D2"));
        QVERIFY(w.marks().at(3));

        // Sunday belongs to D1: refused, window and marks unchanged.
        w.show();
        // Sunday joins the Wednesday that is still marked. A single day held by another doctor
        // refuses the whole schedule, and the free Wednesday is not saved alone.
        w.setMarked(0, true);
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Schedule is already filled up. Please change the schedule entered."));
        QVERIFY(w.isVisible());
        QCOMPARE(w.marks(), (QList<bool>{true, false, false, true, false, false, false}));

        // Takes Sunday out again and adds Monday and Friday. With the remaining Wednesday the
        // marked indexes are 1, 3 and 5, which become the codes 2, 4 and 6.
        w.setMarked(0, false);
        w.setMarked(1, true);
        w.setMarked(5, true);
        w.cmdSave_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Default Radiologist Successfully Saved!"));
        // Only a successful save closes the window; after the refusal above it was still open.
        QVERIFY(!w.isVisible());
        const db::Recordset rs = c().query(QStringLiteral("SELECT DateCode, DateName FROM LABORATORY..tbLab_DefaultPathologist WHERE doctorid = 'D2'"));
        QCOMPARE(rs.first().text(0), QStringLiteral("|2|4|6"));
        QCOMPARE(rs.first().text(1), QStringLiteral("|Monday|Wednesday|Friday"));
    }

    void defaultPathologistPictureDialog()
    {
        QTemporaryDir dir;
        const QString green = writePicture(dir.filePath(QStringLiteral("sig.jpg")), Qt::green);
        ui::ScopedScriptedPrompts prompts;
        frmDefaultPatho w;
        w.ProgramFolder = dir.path();
        // Cancelled before any doctor: the picture box is empty.
        {
            // An empty file name makes chooseFile() answer as if the user had cancelled.
            ui::ScopedModalHandler h([&](QWidget* d) { return chooseFile(d, QString()); });
            w.cmdAddPicture_Click();
        }
        QVERIFY(w.imgPhoto->pixmap().isNull());
        {
            ui::ScopedModalHandler h([&](QWidget* d) { return chooseFile(d, green); });
            w.cmdAddPicture_Click();
        }
        QVERIFY(!w.imgPhoto->pixmap().isNull());
        // Neither the cancelled dialog nor the good picture may raise a message.
        QVERIFY(prompts->shown().isEmpty());
        // A file that is no picture keeps what is shown and says why.
        const QString text = dir.filePath(QStringLiteral("note.jpg"));
        // The file has a picture's extension but plain text inside, so only an attempt to read it
        // as a picture can reveal the problem.
        QFile note(text);
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("not a picture");
        // Closed before the dialog opens, so the text is written out of the buffer when the window
        // reads the file.
        note.close();
        {
            ui::ScopedModalHandler h([&](QWidget* d) { return chooseFile(d, text); });
            w.cmdAddPicture_Click();
        }
        // Only the beginning of the message is compared; the reason that follows it is left open.
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("ERROR: ")));
        // The green picture is still there: the new file must be read successfully before the old
        // picture is replaced.
        QVERIFY(!w.imgPhoto->pixmap().isNull());
    }
};

// As this class is defined in a source file and not in a header, its moc code has to be included
// after it.
LAB_TEST_MAIN(TestMasterTableWindows)
#include "tst_mastertablewindows.moc"
