// The one doctor look-up of the entry windows' doctor boxes: what each
// window's rules write into its boxes and say, for a doctor found, a code
// that finds nobody and a search the user cancelled.
#include "charging/common/doctorlookup.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QTest>

using namespace lab;
using namespace lab::entry;

// Registering the rules as a metatype is what allows a whole rule set to be a column of the data
// table and to be fetched back by value.
Q_DECLARE_METATYPE(lab::entry::DoctorLookupRules)

namespace {
// How the faked search ends. Finds sets found, Cancelled sets cancel, and FindsNobody leaves both
// false, so a miss and a cancel can be told apart although neither yields a doctor.
enum class Search { Finds, FindsNobody, Cancelled };
}
Q_DECLARE_METATYPE(Search)

class TestDoctorLookup : public QObject {
    Q_OBJECT

private slots:
    // Runs after each data row, so the fake search put into the shared modMain() does not reach
    // the next row.
    void cleanup() { resetModMain(); }

    // The boxes hold the code "D999" and the name "OLD NAME" before the
    // look-up of what was typed.
    void lookUp_data()
    {
        using Name = DoctorLookupRules::Name;
        QTest::addColumn<DoctorLookupRules>("rules");
        QTest::addColumn<Search>("search");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("nameEditable");
        QTest::addColumn<QString>("said");
        // The message quotes what was typed, D01233, not the D999 that stands in the code box.
        const QString notFound = QStringLiteral("No doctor was found for \"D01233\".");
        // Empty rules are the base case: last,first without a blank, the name box left open, a
        // miss that keeps the old name and a cancel that is reported.
        QTest::newRow("in-patient: last,first") << DoctorLookupRules{} << Search::Finds << "D010" << "MANALO,JOSE" << true << QString();
        QTest::newRow("ward: last, first") << DoctorLookupRules{.name = Name::LastSpaceFirst} << Search::Finds << "D010" << "MANALO, JOSE" << true
                                           << QString();
        QTest::newRow("cash: titled, name locked") << DoctorLookupRules{.name = Name::TitleFirstLast, .lockName = true} << Search::Finds << "D010"
                                                   << "DR. JOSE MANALO" << false << QString();
        QTest::newRow("nobody: the name stays") << DoctorLookupRules{} << Search::FindsNobody << "D999" << "OLD NAME" << true << notFound;
        QTest::newRow("nobody: the name goes") << DoctorLookupRules{.missClearsName = true} << Search::FindsNobody << "D999" << QString() << true
                                               << notFound;
        // A cancel leaves both boxes as they were, with or without the message; cancelSays decides
        // only whether the user is told.
        QTest::newRow("cancelled: said") << DoctorLookupRules{} << Search::Cancelled << "D999" << "OLD NAME" << true << "Invalid Doctor!";
        QTest::newRow("cancelled: quiet") << DoctorLookupRules{.cancelSays = false} << Search::Cancelled << "D999" << "OLD NAME" << true << QString();
    }
    void lookUp()
    {
        QFETCH(DoctorLookupRules, rules);
        QFETCH(Search, search);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, nameEditable);
        QFETCH(QString, said);
        auto codes = std::make_shared<test::FakeCodeSearch>();
        codes->found = search == Search::Finds;
        codes->cancel = search == Search::Cancelled;
        modMain().CodeSearch = codes;
        // Has to be in place before the look-up, since it records the prompts that are compared
        // below.
        ui::ScopedScriptedPrompts prompts;
        QLineEdit codeBox(QStringLiteral("D999"));
        QLineEdit nameBox(QStringLiteral("OLD NAME"));
        const auto d = lookUpDoctor(QStringLiteral("D01233"), &codeBox, &nameBox, rules, nullptr);
        QCOMPARE(d.has_value(), search == Search::Finds);
        QCOMPARE(codeBox.text(), code);
        QCOMPARE(nameBox.text(), name);
        QCOMPARE(nameBox.isEnabled(), nameEditable);
        // The whole list is compared, so a second prompt, or one after a successful look-up, fails
        // the row too.
        QCOMPARE(prompts->texts(), said.isEmpty() ? QStringList() : QStringList{said});
    }

    // A window that keeps the code itself has no code box.
    void withoutCodeBox()
    {
        modMain().CodeSearch = std::make_shared<test::FakeCodeSearch>();
        ui::ScopedScriptedPrompts prompts;
        QLineEdit nameBox;
        // With a null code box the code reaches the caller only through the returned doctor, while
        // the name is still written to its box.
        const auto d = lookUpDoctor(QStringLiteral("manalo"), nullptr, &nameBox, {}, nullptr);
        QVERIFY(d);
        QCOMPARE(d->code, QStringLiteral("D010"));
        QCOMPARE(nameBox.text(), QStringLiteral("MANALO,JOSE"));
    }
};

LAB_TEST_MAIN(TestDoctorLookup)
#include "tst_doctorlookup.moc"
