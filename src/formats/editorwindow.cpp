/*
 * Building blocks shared by the editor windows: small widget factories, the exam search that fills
 * a code and name box, and the error handling around a save. The search reports its outcome
 * through the shared modMain() state as well as its return value. ApostropheGuard filters the
 * whole application's events and hands key presses of its own window to retypeApostrophe.
 */
#include "formats/editorwindow.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/modmain.h"
#include "suite/components.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

namespace lab::formats {

void showEditorError(const db::DbError& e, QWidget* parent)
{
    ui::message(QStringLiteral("ERROR") + e.description(), QString(), ui::Icon::Critical, parent);
}

QPushButton* commandButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = named(new QPushButton(QLatin1String(caption), parent), name);
    // Push buttons in a dialog are auto-default otherwise, and Enter in a line edit would click
    // one.
    b->setAutoDefault(false);
    return b;
}

QLabel* headingLabel(QWidget* parent, const QString& text)
{
    auto* l = named(new QLabel(text, parent), "lblHeader_0");
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    l->setFont(f);
    return l;
}

QTableWidget* listGrid(QWidget* parent, const char* name, int columns)
{
    auto* g = named(new QTableWidget(0, columns, parent), name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

QString signedInEmployee() { return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString(); }

QString pickExamInto(QLineEdit* codeBox, QLineEdit* nameBox, const QString& typed)
{
    const db::Recordset picked = ShowCodeSearch(1, typed, QStringLiteral("C"));
    // CodeFound is read only after the search has returned, and picked.first() relies on it being
    // set.
    if (!modMain().CodeFound)
        return QString();
    modMain().CodeSearchResult = picked;
    codeBox->setText(picked.first().text(QStringLiteral("LabExamID")).trimmed());
    nameBox->setText(picked.first().text(QStringLiteral("LabExam")));
    return codeBox->text();
}

void addExamRow(QWidget* window, QBoxLayout* layout, const QString& label, QLineEdit*& codeBox, QLineEdit*& nameBox)
{
    auto* row = new QHBoxLayout;
    // Both pointers are references, so the caller's own variables receive the new boxes.
    codeBox = named(new QLineEdit(window), "txtExamID");
    codeBox->setMaximumWidth(ui::twips(1500));
    nameBox = named(new QLineEdit(window), "txtExam");
    nameBox->setReadOnly(true);
    row->addWidget(new QLabel(label, window));
    row->addWidget(codeBox);
    row->addWidget(nameBox, 1);
    layout->addLayout(row);
}

bool runEditorSave(QWidget* parent, const std::function<void()>& save)
{
    try {
        save();
        // Only DbError is turned into a message; other exceptions pass through to the caller.
        return true;
    } catch (const db::DbError& e) {
        showEditorError(e, parent);
        return false;
    }
}

bool retypeApostrophe(QObject* receiver, QKeyEvent* key)
{
    if (key->text() != QLatin1String("'"))
        return false;
    // The event can live on the stack because sendEvent delivers it before returning. It passes
    // through the application filter again, but its text is now a back-quote, so it is not
    // replaced a second time.
    QKeyEvent quote(QEvent::KeyPress, Qt::Key_QuoteLeft, key->modifiers(), QStringLiteral("`"));
    QCoreApplication::sendEvent(receiver, &quote);
    return true;
}

ApostropheGuard::ApostropheGuard(QWidget* window)
    : QObject(window), m_window(window)
{
    // Installed on the application, because a filter on the window alone would not see keys
    // delivered to its child widgets, such as a grid's cell editor.
    qApp->installEventFilter(this);
}

ApostropheGuard::~ApostropheGuard() { qApp->removeEventFilter(this); }

bool ApostropheGuard::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(o);
        // Comparing the top-level window leaves other windows' typing alone. Returning true
        // swallows the original apostrophe, so only the back-quote arrives.
        if (w && w->window() == m_window && retypeApostrophe(o, static_cast<QKeyEvent*>(e)))
            return true;
    }
    return false;
}

} // namespace lab::formats
