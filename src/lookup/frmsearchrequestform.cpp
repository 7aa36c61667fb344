/*
 * Finds a request form by charge slip number, patient's last name or O.R. number and opens it in
 * frmRequestForm. Both ways in end in cmdSearch_Click: the visible window, where Enter in the
 * first box goes through the RefNum() picker, and the static SearchRequestForm, which fills a
 * window that is never shown. A hit blocks until the request form is closed.
 */
#include "lookup/frmsearchrequestform.h"

#include "lookup/frmrequestform.h"
#include "lookup/requestform.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/classrefnum.h"
#include "session/formutils.h"
#include "session/modmain.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
}

frmSearchRequestForm::frmSearchRequestForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmSearchRequestForm"));
    setWindowTitle(L("REQUEST FORM PRINT-OUT"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(L("Request Form Generation"), this);
    header->setObjectName(L("lblHeader_0"));
    layout->addWidget(header);
    EmbossHeader(this);
    auto* grid = new QGridLayout;
    txtCSNum = new QLineEdit(this);
    txtCSNum->setObjectName(L("txtCSNum"));
    txtORNum = new QLineEdit(this);
    txtORNum->setObjectName(L("txtORNum"));
    grid->addWidget(new QLabel(L("Charge Slip Number/ Patient's Last Name: "), this), 0, 0);
    grid->addWidget(txtCSNum, 0, 1);
    grid->addWidget(new QLabel(L("OR  Number: "), this), 1, 0);
    grid->addWidget(txtORNum, 1, 1);
    layout->addLayout(grid);
    cmdSearch = new QPushButton(L("&Search"), this);
    cmdSearch->setObjectName(L("cmdSearch"));
    cmdSearch->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSearch);
    layout->addLayout(buttons);
    resize(ui::twips(7000), sizeHint().height());

    for (QLineEdit* box : {txtCSNum, txtORNum}) {
        box->installEventFilter(this);
        // Typing o'brien leaves O`BRIEN in the box. The replacement keeps the cursor where it was,
        // and since setText does not emit textEdited, values filled in by code are not converted.
        connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
            // Capitals, and a back-quote for an apostrophe.
            const QString fixed = t.toUpper().replace(QLatin1Char('\''), QLatin1Char('`'));
            if (fixed != t) {
                const int pos = box->cursorPosition();
                box->setText(fixed);
                box->setCursorPosition(pos);
            }
        });
    }
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
}

// Runs a search without showing this window, though its messages still appear. True means a form
// was found and shown; false covers blank input, no match and a database error.
bool frmSearchRequestForm::SearchRequestForm(const QString& chargeSlip, const QString& orNumber)
{
    frmSearchRequestForm w;
    w.txtORNum->setText(QString());
    w.txtCSNum->setText(QString());
    w.txtCSNum->setText(chargeSlip);
    w.txtORNum->setText(orNumber);
    return w.cmdSearch_Click();
}

// Does nothing while the window is hidden, as it is during SearchRequestForm.
void frmSearchRequestForm::focusBack()
{
    if (isVisible()) {
        txtCSNum->setFocus();
        txtCSNum->selectAll();
    }
}

// Acts on the picker's answer: "1" searches at once with the typed text, "0" reports that nothing
// was found, and other text replaces the typed one and waits on the Search button. An answer equal
// to what was typed changes nothing.
void frmSearchRequestForm::txtCSNum_Enter()
{
    const QString typed = txtCSNum->text();
    const QString result = RefNum().ShowForm(L("0"), typed, QString());
    if (result == L("1")) {
        cmdSearch_Click();
    } else if (result == L("0")) {
        ui::message(L("No Record Found!"), QString(), ui::Icon::None, this);
        txtCSNum->setFocus();
    } else if (result != typed) {
        txtCSNum->setText(result);
        cmdSearch->setFocus();
    }
}

// At least one box must hold more than blanks. Both texts are then passed on as they stand, and
// findRequestForm returns an empty optional when nothing matches.
bool frmSearchRequestForm::cmdSearch_Click()
{
    if (txtCSNum->text().trimmed().isEmpty() && txtORNum->text().trimmed().isEmpty()) {
        ui::message(L("You should fill-in one of the search categories first."), L("Message"), ui::Icon::Information, this);
        focusBack();
        return false;
    }
    std::optional<lookup::RequestFormHeader> found;
    try {
        found = lookup::findRequestForm(*modMain().Connection, txtCSNum->text(), txtORNum->text());
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return false;
    }
    if (!found) {
        ui::message(L("Request Form not found!"), L("No Request Form"), ui::Icon::Information, this);
        focusBack();
        return false;
    }
    frmRequestForm::open(*found);
    return true;
}

bool frmSearchRequestForm::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && (o == txtCSNum || o == txtORNum))
        static_cast<QLineEdit*>(o)->selectAll();
    // Clicking into one box empties the other, so that a search does not mix an old value with a
    // new one. Moving by keyboard leaves both texts alone.
    if (e->type() == QEvent::MouseButtonPress) {
        if (o == txtCSNum)
            txtORNum->clear();
        else if (o == txtORNum)
            txtCSNum->clear();
    }
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == txtCSNum)
                txtCSNum_Enter();
            else if (o == txtORNum && cmdSearch->isVisible())
                cmdSearch->setFocus();
            // Enter is consumed for both boxes, so the dialog does not act on it too. In the O.R.
            // box it only moves to the Search button and does not search yet.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
