// The text cipher of the stored connection password, the connection string
// of the charge-slip number search, and ClassRefNum.ShowForm with a stand-in
// search window.
#include "platform/db/connectionsettings.h"
#include "platform/settings/settingsstore.h"
#include "platform/ui/modalrunner.h"
#include "session/classrefnum.h"
#include "session/crypttext.h"
#include "session/modmain.h"
#include "support/testsupport.h"

#include <QSettings>
#include <QWidget>
#include <stdexcept>

using namespace lab;

namespace {
const QString kApp = QStringLiteral("Halvix Current User");
const QString kSection = QStringLiteral("Connection");

// Empties the settings file that the tests share. The sync writes the removal out at once, so that
// a reader opening the file afterwards finds nothing left over.
void clearSettings()
{
    QSettings s(settings::storePath(), QSettings::IniFormat);
    s.clear();
    s.sync();
}

// Builds a string of the character codes from..to, both ends included.
QString allCodes(int from, int to)
{
    QString s;
    for (int c = from; c <= to; ++c)
        s += QChar(c);
    return s;
}
} // namespace

// The settings file, the module state, the configured connection, the password decoder and the
// search window maker all outlive a single test. init and cleanup therefore put them back, and
// each test stores what it needs before it reads through ClassRefNum, clsGetSettings or
// ConnectionSettings.
class TestConnectionSettings : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        resetModMain();
        clearSettings();
        // With no connection set explicitly, configured() has to answer from the stored settings,
        // which storedPasswordIsDecipheredForTheConnection relies on.
        db::ConnectionSettings::setConfigured(std::nullopt);
        ClassRefNum::setSearchWindowMaker(nullptr);
    }
    void cleanup()
    {
        ClassRefNum::setSearchWindowMaker(nullptr);
        // storedPasswordIsDecipheredForTheConnection installs a decoder and does not remove it.
        // Taking it out here works even when that test stops at a failed comparison.
        db::ConnectionSettings::setPasswordDecoder(nullptr);
        clearSettings();
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << QString();
        QTest::newRow("password") << QStringLiteral("s3cret!Pass");
        QTest::newRow("longer than the key") << QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
        QTest::newRow("codes 1 to 127") << allCodes(1, 127);
        // Code 255 is left out here, and 0 above, because the two share one cipher and 0 would not
        // come back as itself; codesZeroAnd255ReadAlike covers them.
        QTest::newRow("codes 128 to 254") << allCodes(128, 254);
    }
    void roundTrip()
    {
        QFETCH(QString, plain);
        const QString cipher = CryptText(QStringLiteral("E"), kCryptKey, plain);
        // The cipher is a two-character start value followed by two characters for each plain one:
        // the 11 characters of "s3cret!Pass" give 2 + 22 = 24.
        QCOMPARE(cipher.size(), 2 + 2 * plain.size());
        QVERIFY(cipher.startsWith(QStringLiteral("5A")));
        QCOMPARE(CryptText(QStringLiteral("D"), kCryptKey, cipher), plain);
    }

    // The cipher adds modulo 255, so both codes leave the same sum: with the start value 90 (hex
    // 5A), 0 + 90 and 255 + 90 both give 90. Deciphering has to choose one of the two and answers
    // 255.
    void codesZeroAnd255ReadAlike()
    {
        const QString zero = CryptText(QStringLiteral("E"), kCryptKey, QString(QChar(0)));
        const QString full = CryptText(QStringLiteral("E"), kCryptKey, QString(QChar(255)));
        QCOMPARE(zero, full);
        QCOMPARE(CryptText(QStringLiteral("D"), kCryptKey, zero), QString(QChar(255)));
    }

    void keyRepeatsAfterItsLastLetter()
    {
        // The 14th character is combined with the key's first letter again,
        // the 13th with its last.
        const QString plain = QStringLiteral("ABCDEFGHIJKLMNO");
        const QString cipher = CryptText(QStringLiteral("E"), kCryptKey, plain);
        // Group i starts at character 2 * i. The trim is needed because values below 16 are padded
        // with a space, which the hex conversion should not have to deal with.
        auto value = [&](int i) { return cipher.mid(2 * i, 2).trimmed().toInt(nullptr, 16); };  // i = 0 start value
        // Each character is chained to the cipher value before it. For the first one, "A", that is
        // (65 + 90) % 255 = 155, then XOR with the first key letter. A wrong value therefore also
        // spoils the expectation for its successor.
        auto expected = [&](int i, QChar keyLetter) { return ((plain.at(i - 1).unicode() + value(i - 1)) % 255) ^ keyLetter.unicode(); };
        QCOMPARE(value(1), expected(1, kCryptKey.at(0)));
        // The key has 13 letters, so position 13 uses index 12 and position 14 starts again at
        // index 0.
        QCOMPARE(value(13), expected(13, kCryptKey.at(12)));
        QCOMPARE(value(14), expected(14, kCryptKey.at(0)));
        QCOMPARE(value(15), expected(15, kCryptKey.at(1)));
    }

    void smallValuesArePaddedWithASpace()
    {
        // Find a character whose enciphered value is below 16 and check that
        // it is written " X" and still reads back.
        bool seen = false;
        for (int c = 1; c < 255 && !seen; ++c) {
            const QString cipher = CryptText(QStringLiteral("E"), kCryptKey, QString(QChar(c)));
            // Characters 0 and 1 hold the start value, so the first enciphered value begins at
            // character 2.
            if (cipher.at(2) == QLatin1Char(' ')) {
                seen = true;
                QCOMPARE(CryptText(QStringLiteral("D"), kCryptKey, cipher), QString(QChar(c)));
            }
        }
        // Without this check the test would pass even if no code had produced a padded value and
        // nothing had been compared.
        QVERIFY(seen);
        // A mode other than "E" or "D" yields an empty text, not an error.
        QCOMPARE(CryptText(QStringLiteral("X"), kCryptKey, QStringLiteral("abc")), QString());
    }

    // The stored user decides the form of the connection string: with a user it carries the
    // log-in, with an empty one it asks for integrated security and leaves the stored password
    // out.
    void connStr_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        // The marker stands in the middle of the password, so the expected "pass" shows that it is
        // removed wherever it occurs, not just at the start.
        QTest::newRow("log-in") << QStringLiteral("labuser") << QStringLiteral("pa") + kPasswordMarker + QStringLiteral("ss")
                                << QStringLiteral("Provider=SQLOLEDB.8;User ID=labuser;Password =pass;Persist Security Info=False;"
                                                  "Initial Catalog=LABORATORY;Data Source=DBSERVER");
        QTest::newRow("integrated although a password is stored")
            << QString() << QStringLiteral("secret")
            << QStringLiteral("Provider=SQLOLEDB.8;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=LABORATORY;Data Source=DBSERVER");
    }
    void connStr()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        // The user is saved under the application name in other capitals than kApp. It must still
        // be found beside the password and the server, so the lookup may not depend on case.
        settings::SaveSetting(QStringLiteral("HALVIX Current User"), kSection, QStringLiteral("User"), user);
        settings::SaveSetting(kApp, kSection, QStringLiteral("Password"), CryptText(QStringLiteral("E"), kCryptKey, password));
        settings::SaveSetting(kApp, kSection, QStringLiteral("Server"), QStringLiteral("DBSERVER"));
        ClassRefNum r;
        // Part 4 is the whole string, while 1, 2 and 3 are the user, the password and the server.
        // Part 5 is accepted but empty; 0 and 6 lie outside the range and throw.
        QCOMPARE(r.ConnStr(4, QStringLiteral("LABORATORY")), expected);
        QCOMPARE(r.ConnStr(1, QString()), user);
        QCOMPARE(r.ConnStr(2, QString()), QString(password).remove(kPasswordMarker));
        QCOMPARE(r.ConnStr(3, QString()), QStringLiteral("DBSERVER"));
        QCOMPARE(r.ConnStr(5, QString()), QString());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.ConnStr(6, QString()));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.ConnStr(0, QString()));
        // The older reader hands the password back as stored.
        QCOMPARE(clsGetSettings().GetServerSettings(2), CryptText(QStringLiteral("E"), kCryptKey, password));
        // This reader numbers its parts differently: the server is 1 here and 3 in ConnStr. An
        // unknown number gives an empty text instead of an exception.
        QCOMPARE(clsGetSettings().GetServerSettings(1), QStringLiteral("DBSERVER"));
        QCOMPARE(clsGetSettings().GetServerSettings(7), QString());
    }

    // With nothing stored, the empty user leads to the integrated form and the server is simply
    // left blank at the end. An empty password must pass through deciphering without an error.
    void missingSettingsReadEmpty()
    {
        ClassRefNum r;
        QCOMPARE(r.ConnStr(2, QString()), QString());
        QCOMPARE(r.ConnStr(4, QStringLiteral("LABORATORY")),
                 QStringLiteral("Provider=SQLOLEDB.8;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=LABORATORY;Data Source="));
    }

    void storedPasswordIsDecipheredForTheConnection()
    {
        installPasswordDecoder();
        settings::SaveSetting(kApp, kSection, QStringLiteral("Password"),
                              CryptText(QStringLiteral("E"), kCryptKey, kPasswordMarker + QStringLiteral("dbpass")));
        QCOMPARE(db::ConnectionSettings::configured().password, QStringLiteral("dbpass"));
        // A password kept in clear on a hand-made workstation stays as written.
        settings::SaveSetting(kApp, kSection, QStringLiteral("Password"), QStringLiteral("plain-pass"));
        // The second save is seen without installing the decoder again, so configured() has to
        // read the store on each of these calls.
        QCOMPARE(db::ConnectionSettings::configured().password, QStringLiteral("plain-pass"));
    }

    // One digit anywhere is enough; commas, blanks, hyphens and points do not count.
    void hasNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("name") << QStringLiteral("DELA CRUZ, JUAN-P.") << false;
        QTest::newRow("one digit inside") << QStringLiteral("AB7CD") << true;
        QTest::newRow("number") << QStringLiteral("000123") << true;
    }
    void hasNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(ClassRefNum().HasNumeric(text), expected);
    }

    void showFormHandsTheWindowItsValuesAndReadsTheResult()
    {
        QString trans, search, section;
        // A bare QWidget will do, because ShowForm hands its values over as dynamic properties
        // that are read back by name.
        ClassRefNum::setSearchWindowMaker([] { return new QWidget; });
        // The handler takes the place of the modal loop and plays the user. It writes to the three
        // strings by reference, so they are declared before it and outlive it.
        ui::ScopedModalHandler h([&](QWidget* w) {
            trans = w->property("mTrans").toString();
            search = w->property("mSearchVal").toString();
            section = w->property("mSectionid").toString();
            // The search window sees the result preset to the search value.
            if (modMain().RefNumSearchResult != search)
                return 0;
            modMain().RefNumSearchResult = QStringLiteral("CS-000451");
            return 1;
        });
        QCOMPARE(RefNum().ShowForm(QStringLiteral("3"), QStringLiteral("SANTOS"), QStringLiteral("2")), QStringLiteral("CS-000451"));
        QCOMPARE(trans, QStringLiteral("3"));
        QCOMPARE(search, QStringLiteral("SANTOS"));
        QCOMPARE(section, QStringLiteral("2"));
    }

    // RefNumSearchResult is shared module state and still holds the last answer. ShowForm has to
    // overwrite it with the search value before it tries to open a window, or a failed attempt
    // would return another patient's slip number.
    void showFormNeverHandsBackAnEarlierSearch()
    {
        modMain().RefNumSearchResult = QStringLiteral("CS-000001");
        // No search window available: the answer is the search value.
        QCOMPARE(RefNum().ShowForm(QStringLiteral("0"), QStringLiteral("REYES"), QString()), QStringLiteral("REYES"));
        // A window that fails while showing: the same.
        ClassRefNum::setSearchWindowMaker([]() -> QWidget* { throw std::runtime_error("cannot load"); });
        // The old number is put back so that the second call also starts from a leftover result.
        // The exception must not leave ShowForm.
        modMain().RefNumSearchResult = QStringLiteral("CS-000001");
        QCOMPARE(RefNum().ShowForm(QStringLiteral("0"), QStringLiteral("CRUZ"), QString()), QStringLiteral("CRUZ"));
    }
};

LAB_TEST_MAIN(TestConnectionSettings)
#include "tst_connectionsettings.moc"
