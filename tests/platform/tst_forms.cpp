// Enter in a form: typed in a box it presses no command but the one the
// window names as its default, however the focus went before; on a command
// that has the keys it presses that command.
#include "platform/ui/forms.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A code box with its look-up button beside it, a name box, and the
// commands below; OK is the window's default when asked for.
struct LookupForm {
    QDialog window;
    QLineEdit* code = new QLineEdit(&window);
    QPushButton* lookup = new QPushButton(QStringLiteral("..."), &window);
    QLineEdit* name = new QLineEdit(&window);
    QPushButton* ok = new QPushButton(QStringLiteral("&OK"), &window);
    QPushButton* cancel = new QPushButton(QStringLiteral("&Cancel"), &window);
    int lookups = 0, oks = 0, cancels = 0;

    explicit LookupForm(bool okIsDefault)
    {
        auto* layout = new QHBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{code, lookup, name, ok, cancel})
            layout->addWidget(w);
        QObject::connect(lookup, &QPushButton::clicked, [this] { ++lookups; });
        QObject::connect(ok, &QPushButton::clicked, [this] { ++oks; });
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancels; });
        if (okIsDefault)
            ok->setDefault(true);
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

class TestForms : public QObject {
    Q_OBJECT

private slots:
    void enterInABoxPressesOnlyTheDefault_data()
    {
        QTest::addColumn<bool>("okIsDefault");
        QTest::addColumn<QString>("focusPath");  // the boxes and buttons the focus passes, the last one last
        QTest::addColumn<int>("lookups");
        QTest::addColumn<int>("oks");
        QTest::newRow("the code box, as the window opens") << false << "code" << 0 << 0;
        QTest::newRow("the name box") << false << "name" << 0 << 0;
        QTest::newRow("the code box after the look-up had the focus") << false << "lookup code" << 0 << 0;
        QTest::newRow("the name box after Cancel had the focus") << false << "cancel name" << 0 << 0;
        QTest::newRow("a window's own default") << true << "lookup code" << 0 << 1;
        QTest::newRow("the focused look-up") << false << "code lookup" << 1 << 0;
        QTest::newRow("the focused look-up, a default beside it") << true << "lookup" << 1 << 0;
    }
    void enterInABoxPressesOnlyTheDefault()
    {
        QFETCH(bool, okIsDefault);
        QFETCH(QString, focusPath);
        QFETCH(int, lookups);
        QFETCH(int, oks);
        LookupForm f(okIsDefault);
        const QHash<QString, QWidget*> named{{QStringLiteral("code"), f.code},
                                             {QStringLiteral("lookup"), f.lookup},
                                             {QStringLiteral("name"), f.name},
                                             {QStringLiteral("cancel"), f.cancel}};
        for (const QString& step : focusPath.split(QLatin1Char(' '))) {
            named.value(step)->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(f.lookups, lookups);
        QCOMPARE(f.oks, oks);
        QCOMPARE(f.cancels, 0);
        QVERIFY(f.window.isVisible());
    }

    // Enter on the focused Cancel cancels, whatever the window's default.
    void enterOnACommandPressesIt()
    {
        LookupForm f(true);
        f.cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.cancel, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f.cancels, 1);
        QCOMPARE(f.oks, 0);
    }
};

LAB_TEST_MAIN(TestForms)
#include "tst_forms.moc"
