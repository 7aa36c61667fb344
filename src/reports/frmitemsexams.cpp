/*
 * Runs two dialogs that print a report and stay open afterwards: one lists examinations by a
 * chosen status, the other prints a cost center slip once the database has found the document
 * number typed. In both, the click handlers send index 0 towards the report and any other index to
 * reject(), which closes the dialog only if confirmExit() gets a yes. A report is opened with its
 * template and values and then shown, with the hospital's details taken from modMain().
 */
#include "reports/frmitemsexams.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/reportengine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lab {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // No button takes Enter on its own, so Enter in the document number field presses neither View
    // nor Cancel.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Underline and colour are set in both states, so a call with false fully takes back an earlier
// mark.
void markLabel(QLabel* l, bool marked)
{
    QFont f = l->font();
    f.setUnderline(marked);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, marked ? QColor(Qt::blue) : QColor(Qt::black));
    l->setPalette(p);
}

// The hourglass while the check runs; the default pointer again however
// the check ends.
class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { restore(); }
    void restore()
    {
        // Qt stacks override cursors, so the one pushed must be taken off exactly once. After an
        // error restore() runs twice, by hand and from the destructor, and the second call does
        // nothing.
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

QString templatePath(const char* name) { return QCoreApplication::applicationDirPath() + QLatin1Char('\\') + QLatin1String(name); }

} // namespace

bool confirmExit(QWidget* parent)
{
    return ui::ask(QStringLiteral("Are you sure you want to exit?"), QStringLiteral("Message"), true, parent);
}

// --- frmItemsExams -----------------------------------------------------------

frmItemsExams::frmItemsExams(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmItemsExams"));
    setWindowTitle(QStringLiteral("Laboratory Examinations"));
    auto* root = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Show Items with:"), this);
    frame->setObjectName(QStringLiteral("fraItems"));
    auto* grid = new QGridLayout(frame);
    // The radio buttons carry no text of their own: the captions are separate labels, which
    // markLabel() can style and the event filter makes clickable.
    optItem_0 = new QRadioButton(frame);
    optItem_0->setObjectName(QStringLiteral("optItem_0"));
    optItem_1 = new QRadioButton(frame);
    optItem_1->setObjectName(QStringLiteral("optItem_1"));
    lblLabExams_0 = label(frame, "lblLabExams_0", QStringLiteral("Active Status Only"));
    lblLabExams_1 = label(frame, "lblLabExams_1", QStringLiteral("View All"));
    lblLabExams_0->setBuddy(optItem_0);
    lblLabExams_1->setBuddy(optItem_1);
    grid->addWidget(optItem_0, 0, 0);
    grid->addWidget(lblLabExams_0, 0, 1);
    grid->addWidget(optItem_1, 1, 0);
    grid->addWidget(lblLabExams_1, 1, 1);
    grid->setColumnStretch(1, 1);
    root->addWidget(frame);
    // setChecked() emits no clicked signal, so optItem_Click() does not run here and neither
    // caption is marked until the first click.
    optItem_0->setChecked(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdLabExams_0 = button(this, "cmdLabExams_0", QStringLiteral("Show"));
    cmdLabExams_1 = button(this, "cmdLabExams_1", QStringLiteral("Cancel"));
    buttons->addWidget(cmdLabExams_0);
    buttons->addWidget(cmdLabExams_1);
    root->addLayout(buttons);
    resize(ui::twips(4200), ui::twips(2400));

    connect(cmdLabExams_0, &QPushButton::clicked, this, [this] { cmdLabExams_Click(0); });
    connect(cmdLabExams_1, &QPushButton::clicked, this, [this] { cmdLabExams_Click(1); });
    connect(optItem_0, &QRadioButton::clicked, this, [this] { optItem_Click(0); });
    connect(optItem_1, &QRadioButton::clicked, this, [this] { optItem_Click(1); });
    lblLabExams_0->installEventFilter(this);
    lblLabExams_1->installEventFilter(this);
}

bool frmItemsExams::eventFilter(QObject* watched, QEvent* event)
{
    // A label has no clicked signal, so the release of a mouse button over it stands for one. The
    // event still goes on to the base class.
    if (event->type() == QEvent::MouseButtonRelease && (watched == lblLabExams_0 || watched == lblLabExams_1))
        optItem_Click(watched == lblLabExams_0 ? 0 : 1);
    return QDialog::eventFilter(watched, event);
}

QString frmItemsExams::StatusCode() const { return optItem_1->isChecked() ? QStringLiteral("B") : QStringLiteral("A"); }

// A radio button clicked directly is checked already, but a clicked caption has to check its
// button. The two buttons share a parent, so Qt unchecks the other one, and both captions are then
// marked from the buttons' state.
void frmItemsExams::optItem_Click(int index)
{
    (index == 0 ? optItem_0 : optItem_1)->setChecked(true);
    markLabel(lblLabExams_0, optItem_0->isChecked());
    markLabel(lblLabExams_1, optItem_1->isChecked());
}

void frmItemsExams::cmdLabExams_Click(int index)
{
    if (index != 0) {
        reject();
        return;
    }
    const ModMain& m = modMain();
    OpenReport(templatePath("ItemsExamsList.RPT"), QStringLiteral("Laboratory"), {StatusCode(), m.HospitalName, m.HospitalAddress});
    ShowReport(false, QStringLiteral("List of Laboratory Exams"), false);
}

void frmItemsExams::reject()
{
    // Cancel, Esc and the close box all arrive here. On a no the base class is not called, so the
    // dialog stays open with its choice.
    if (confirmExit(this))
        QDialog::reject();
}

// --- frmVerification ---------------------------------------------------------

frmVerification::frmVerification(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVerification"));
    setWindowTitle(QStringLiteral("Cost Center Number Verification"));
    auto* root = new QVBoxLayout(this);
    lblDocNumber = label(this, "lblDocNumber", QStringLiteral("Enter Document No."));
    root->addWidget(lblDocNumber);
    txtDocNumber = new QLineEdit(this);
    txtDocNumber->setObjectName(QStringLiteral("txtDocNumber"));
    txtDocNumber->setMinimumWidth(ui::twips(3600));
    QFont f = txtDocNumber->font();
    // Enlarges whatever font the field started with: 10 points become 14.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    txtDocNumber->setFont(f);
    root->addWidget(txtDocNumber);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdView_0 = button(this, "cmdView_0", QStringLiteral("&View"));
    cmdView_1 = button(this, "cmdView_1", QStringLiteral("&Cancel"));
    buttons->addWidget(cmdView_0);
    buttons->addWidget(cmdView_1);
    root->addLayout(buttons);

    // Every character typed is held in upper case.
    connect(txtDocNumber, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const QString upper = typed.toUpper();
        if (upper == typed)
            return;
        // setText() puts the cursor at the end, so its place is kept: an x typed between A and B
        // gives AXB with the cursor at 2, not 3. It does not emit textEdited, so this handler is
        // not called again.
        const int at = txtDocNumber->cursorPosition();
        txtDocNumber->setText(upper);
        txtDocNumber->setCursorPosition(at);
    });
    connect(cmdView_0, &QPushButton::clicked, this, [this] { cmdView_Click(0); });
    connect(cmdView_1, &QPushButton::clicked, this, [this] { cmdView_Click(1); });
}

void frmVerification::cmdView_Click(int index)
{
    if (index != 0) {
        reject();
        return;
    }
    const QString number = txtDocNumber->text();
    bool found = false;
    {
        // Declared outside the try so that the catch can reach it, and in a block of its own so
        // that the pointer is back before the message for an unknown number.
        WaitPointer wait;
        try {
            // The number is bound as it stands: an apostrophe in it is text.
            found = !modMain().Connection->call(QStringLiteral("laboratory..LAB_GET_COSTCENTERNUMBER"), {number}).isEmpty();
        } catch (const db::DbError& e) {
            // Put back by hand, since the message opens while this object is still alive.
            wait.restore();
            ui::message(e.description(), QStringLiteral("Cost Center Slip"), ui::Icon::Critical, this);
            return;
        }
    }
    // One returned row is enough to count as found; what it holds is not looked at.
    if (!found) {
        ui::message(QStringLiteral("Invalid LAB Document!"), QStringLiteral("Cost Center Slip"), ui::Icon::Critical, this);
        return;
    }
    const ModMain& m = modMain();
    OpenReport(templatePath("CostCenterNumber.RPT"), QStringLiteral("Laboratory"), {number, m.HospitalTitle, m.HospitalAddress});
    ShowReport(false, QStringLiteral("Cost Center Nuber"), false);
}

void frmVerification::reject()
{
    // A no leaves the dialog open with the number still in its field.
    if (confirmExit(this))
        QDialog::reject();
}

} // namespace lab
