// The keys the program reads from the X server itself (those of a window a
// new one blocks) are the keys the toolkit gives for the same presses: the
// keypad with NumLock on and off, Caps Lock, Shift, the command keys, a
// second layout's group.
// Typed through a real X server (see tests/xkeys/typist.h).
#include "platform/ui/xkbkeys.h"
#include "support/testsupport.h"
#include "xkeys/typist.h"

#include <QAbstractNativeEventFilter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <xcb/xcb.h>

using namespace lab;

namespace {

QString described(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    return QStringLiteral("%1 %2 \"%3\"").arg(QKeySequence(key).toString()).arg(int(modifiers), 0, 16).arg(text);
}

// What the program reads for each key press the X server sends.
class XReader : public QAbstractNativeEventFilter {
public:
    QMap<quint64, QString> read;  // by the X server's time of the key
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type != "xcb_generic_event_t" || (event->response_type & ~0x80) != XCB_KEY_PRESS)
            return false;
        const auto* k = static_cast<const xcb_key_press_event_t*>(message);
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        ui::TypedKey typed;
        if (!x11 || !ui::readXKey(x11->connection(), k->detail, k->state, &typed)) {
            read.insert(k->time, QStringLiteral("(no key)"));
            return false;
        }
        // As the program gives it to a window.
        const QKeyEvent given(typed.type, typed.key, typed.modifiers, typed.text);
        read.insert(k->time, described(given.key(), given.modifiers(), given.text()));
        return false;
    }
};

// What the toolkit gives the box that has the keys.
class Given : public QObject {
public:
    QMap<quint64, QString> given;  // by the X server's time of the key
    bool eventFilter(QObject*, QEvent* e) override
    {
        // A chord is asked about as a shortcut first (an Alt chord that is
        // none goes no further than that), with the same key.
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
            const auto* k = static_cast<QKeyEvent*>(e);
            given.insert(k->timestamp(), described(k->key(), k->modifiers(), k->text()));
            return e->type() == QEvent::KeyPress;  // nothing acts on it: the next key finds the same box
        }
        return false;
    }
};

} // namespace

class TestXkbKeys : public QObject {
    Q_OBJECT

private slots:
    void readAsTheToolkitReadsThem_data()
    {
        QTest::addColumn<QString>("layouts");  // the keyboard's layouts, set on the X server for the row
        QTest::addColumn<QStringList>("keys");
        const QString us = QStringLiteral("us");
        // A lock key is given twice: on for the keys between, off for the next row.
        QTest::newRow("keypad, NumLock on") << us << QStringList{QStringLiteral("Num_Lock"), QStringLiteral("KP_1"), QStringLiteral("KP_2"),
                                                           QStringLiteral("KP_3"), QStringLiteral("KP_Decimal"), QStringLiteral("KP_Add"),
                                                           QStringLiteral("KP_Enter"), QStringLiteral("Num_Lock")};
        QTest::newRow("keypad, NumLock off") << us << QStringList{QStringLiteral("KP_1"), QStringLiteral("KP_5"), QStringLiteral("KP_Decimal"),
                                                            QStringLiteral("KP_Enter")};
        QTest::newRow("Caps Lock") << us << QStringList{QStringLiteral("Caps_Lock"), QStringLiteral("a"), QStringLiteral("Shift+b"),
                                                  QStringLiteral("1"), QStringLiteral("Caps_Lock")};
        QTest::newRow("Shift") << us << QStringList{QStringLiteral("a"), QStringLiteral("Shift+a"), QStringLiteral("Shift+1"), QStringLiteral("minus")};
        QTest::newRow("command keys") << us << QStringList{QStringLiteral("F6"), QStringLiteral("Alt+w"), QStringLiteral("Ctrl+a"),
                                                     QStringLiteral("Return"), QStringLiteral("Escape"), QStringLiteral("Tab"),
                                                     QStringLiteral("Shift+Tab"), QStringLiteral("BackSpace"), QStringLiteral("Down")};
        QTest::newRow("second layout, its group") << QStringLiteral("us,de")
                                                  << QStringList{QStringLiteral("y"), QStringLiteral("ISO_Next_Group"), QStringLiteral("y"),
                                                                 QStringLiteral("z"), QStringLiteral("Shift+minus"), QStringLiteral("ISO_Next_Group"),
                                                                 QStringLiteral("y")};
    }
    void readAsTheToolkitReadsThem()
    {
        QFETCH(QString, layouts);
        QFETCH(QStringList, keys);
        // The Menu key moves to the next layout; set back to the plain one
        // after the row.
        const auto setLayouts = [](const QString& l) {
            return QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), l, QStringLiteral("-option"), QString(),
                                                                   QStringLiteral("-option"), QStringLiteral("grp:menu_toggle")});
        };
        QCOMPARE(setLayouts(layouts), 0);
        const auto plain = qScopeGuard([&] { setLayouts(QStringLiteral("us")); });
        QWidget w;
        auto* box = new QLineEdit(&w);
        (new QVBoxLayout(&w))->addWidget(box);
        Given toolkit;
        box->installEventFilter(&toolkit);
        QVERIFY(test::xkeys::showActive(&w));
        box->setFocus();
        XReader program;
        qApp->installNativeEventFilter(&program);
        test::xkeys::Typist typist;
        qsizetype presses = 0;  // a chord's modifiers are pressed too
        for (const QString& key : keys) {
            typist.key(key);
            presses += key.count(u'+') + 1;
        }
        typist.upTo([&] { return toolkit.given.size() >= presses && program.read.size() >= presses; }, 3000);
        typist.run();
        qApp->removeNativeEventFilter(&program);
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(program.read.values().join(u'|'), toolkit.given.values().join(u'|'));
    }
};

LAB_TEST_MAIN(TestXkbKeys)
#include "tst_xkbkeys.moc"
