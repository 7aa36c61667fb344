// How windows show what they hold: names from their start, headings in words
// and wide enough, fields that scroll beside the commands.
#include "platform/settings/settingsstore.h"
#include "platform/ui/fit.h"
#include "platform/ui/prompt.h"
#include "support/testsupport.h"

#include <QDialog>
#include <QHeaderView>
#include <QScreen>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace lab;

class TestFit : public QObject {
    Q_OBJECT

private slots:
    void headingsAreWords_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("heading");
        QTest::newRow("id") << "ItemID" << "Item ID";
        QTest::newRow("two words") << "SortGroup" << "Sort Group";
        QTest::newRow("three") << "LabExamID" << "Lab Exam ID";
        QTest::newRow("capitals first") << "ORNumber" << "OR #";
        QTest::newRow("capitals, then words") << "ORNumberPaid" << "OR Number Paid";
        QTest::newRow("hospital number") << "HospNum" << "Hospital #";
        QTest::newRow("admission number, small") << "idnum" << "Adm. #";
        QTest::newRow("middle name") << "MiddleName" << "Middle Name";
        QTest::newRow("birth date") << "BirthDate" << "Birth Date";
        QTest::newRow("underscores") << "LAB_SECTION" << "Lab Section";
        QTest::newRow("word") << "Amount" << "Amount";
    }
    void headingsAreWords()
    {
        QFETCH(QString, field);
        QFETCH(QString, heading);
        QCOMPARE(ui::plainHeading(field), heading);
    }

    // A long name set by the program reads from its first letter; a short
    // code keeps the cursor at its end, where the next key adds to it.
    void namesShowFromTheirStart()
    {
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* name = new QLineEdit(&w);
        name->setReadOnly(true);
        name->setFixedWidth(80);
        auto* code = new QLineEdit(&w);
        code->setFixedWidth(80);
        layout->addWidget(name);
        layout->addWidget(code);
        w.show();
        QApplication::processEvents();
        name->setText(QStringLiteral("DELA CRUZ, JUAN PASCUAL"));
        QCOMPARE(name->cursorPosition(), 0);
        code->setText(QStringLiteral("77"));
        QCOMPARE(code->cursorPosition(), 2);
        QTest::keyClick(code, Qt::Key_8);
        QCOMPARE(code->text(), QStringLiteral("778"));
        // Typing a long text keeps each key where it was typed.
        code->clear();
        QTest::keyClicks(code, QStringLiteral("MENDOZA, RAFAEL TORRES"));
        QCOMPARE(code->text(), QStringLiteral("MENDOZA, RAFAEL TORRES"));
    }

    // Columns are widened to their headings and values, never narrowed;
    // a column kept out of sight stays so.
    void columnsFitHeadingsAndValues()
    {
        QTableWidget grid(1, 3);
        grid.setHorizontalHeaderLabels({QStringLiteral("Hidden"), QStringLiteral("Pathologist Name"), QStringLiteral("Wide")});
        grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("DELA CRUZ, JUAN PASCUAL")));
        grid.setColumnWidth(0, 0);
        grid.setColumnWidth(1, 20);
        grid.setColumnWidth(2, 400);
        ui::fitColumns(&grid);
        QCOMPARE(grid.columnWidth(0), 0);
        QVERIFY(grid.columnWidth(1) >= grid.fontMetrics().horizontalAdvance(QStringLiteral("DELA CRUZ, JUAN PASCUAL")));
        QVERIFY(grid.columnWidth(1) >= grid.horizontalHeader()->sectionSizeHint(1));
        QCOMPARE(grid.columnWidth(2), 400);
    }

    // A window larger than the screen is cut down to it; a dialog stands
    // centred on the window it came from, never off the screen.
    void windowsAreBoundedAndCentred()
    {
        QWidget parent;
        parent.setGeometry(100, 100, 600, 400);
        parent.show();
        QDialog child(&parent);
        child.resize(200, 100);
        ui::fitToScreen(&child);
        ui::centreOnParent(&child);
        // Centred as the frame the desktop will add is reckoned (a title bar
        // the test's platform does not draw).
        QVERIFY(qAbs(child.frameGeometry().center().x() - parent.frameGeometry().center().x()) <= ui::kWindowFrame.left());
        QVERIFY(qAbs(child.frameGeometry().center().y() - parent.frameGeometry().center().y()) <= ui::kWindowFrame.top());
        QDialog huge;
        huge.resize(5000, 5000);
        ui::fitToScreen(&huge);
        const QRect screen = huge.screen()->availableGeometry();
        QVERIFY(huge.width() <= screen.width() && huge.height() <= screen.height());
    }

    // The title bar and borders count: on a 1366x768 counter screen the
    // ward window (1300x700) and a report viewer (1000x760) end on the
    // screen, centred on a maximised main window.
    void framesStayOnTheScreen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("ward window") << QSize(1300, 700);
        QTest::newRow("report viewer") << QSize(1000, 760);
        QTest::newRow("taller than the screen") << QSize(800, 2000);
        QTest::newRow("small dialog") << QSize(300, 200);
    }
    void framesStayOnTheScreen()
    {
        QFETCH(QSize, size);
        const QRect screen(0, 0, 1366, 768);
        const QSize shown = ui::fittedSize(size, QSize(200, 100), screen);
        const QRect frame = ui::framedPlace(shown, screen, screen);
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        QCOMPARE(frame.size(), shown.grownBy(ui::kWindowFrame));
        if (size.height() < 700)
            QCOMPARE(frame.center(), screen.center());  // centred when there is room
    }

    // The main window stands whole on the screen, its frame reckoned, the
    // first time (larger than the screen) and after a session on a larger
    // screen: no window manager may be there to maximise or move it.
    void mainWindowStandsOnTheScreen_data()
    {
        QTest::addColumn<QRect>("saved");  // the place of the last session; none the first time
        QTest::newRow("first time") << QRect();
        QTest::newRow("saved on a larger screen") << QRect(0, 20, 1180, 1000);
        QTest::newRow("saved below the screen") << QRect(100, 500, 600, 400);
    }
    void mainWindowStandsOnTheScreen()
    {
        QFETCH(QRect, saved);
        const QString key = QStringLiteral("testMainWindow");
        settings::DeleteSetting(QStringLiteral("LABORATORY"), QStringLiteral("Windows"), key);
        if (!saved.isEmpty()) {
            QWidget last;
            last.setGeometry(saved);
            ui::saveWindowPlace(&last, key);
        }
        QWidget w;
        const QRect screen = w.screen()->availableGeometry();
        ui::restoreWindowPlace(&w, key, screen.size() + QSize(100, 100));
        const QRect frame(w.pos(), w.size().grownBy(ui::kWindowFrame));
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                                        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                                        .arg(screen.width()).arg(screen.height())));
    }

    // Fields that scroll let a tall window fit while its commands stay put.
    void scrolledFieldsKeepTheWindowSmall()
    {
        QWidget w;
        auto* top = new QVBoxLayout(&w);
        auto* body = new QWidget;
        auto* fields = new QVBoxLayout(body);
        for (int i = 0; i < 60; ++i)
            fields->addWidget(new QLineEdit(body));
        top->addWidget(ui::scrollable(body, &w), 1);
        top->addWidget(new QPushButton(QStringLiteral("&Save"), &w));
        QVERIFY(body->minimumSizeHint().height() > ui::kSmallScreen.height());
        QVERIFY(w.minimumSizeHint().height() < ui::kSmallScreen.height() - 100);
        QVERIFY(w.sizeHint().height() <= ui::kSmallScreen.height() - 60);
    }

    // A message box sizes itself to its text; a short text under a long
    // title would cut the title in the title bar.
    void messageTitlesShowWhole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("long title, short text") << "Cancellation of Laboratory Charges - Credit Memo" << "Saved.";
        QTest::newRow("short title") << "Laboratory" << "Saved.";
        QTest::newRow("long text") << "Laboratory" << QString(80, QLatin1Char('X'));
    }
    void messageTitlesShowWhole()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QMessageBox box;
        box.setWindowTitle(title);
        box.setText(text);
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        ui::showTitleWhole(&box);
        box.show();
        QFont bold = box.font();
        bold.setBold(true);
        QVERIFY2(box.width() >= QFontMetrics(bold).horizontalAdvance(title) + 100, qPrintable(QString::number(box.width())));
        QVERIFY(box.width() <= ui::kSmallScreen.width());
        box.close();
    }
};

LAB_TEST_MAIN(TestFit)
#include "tst_fit.moc"
