/*
 * Builds the common frame of the cancel dialogs and guards the ways of closing them. Both reject()
 * and closeEvent() ask mayClose(), which judges by the button a derived window stores in
 * m_armedCommand. Derived windows add their own rows to m_layout below the heading placed here.
 */
#include "corrections/cancelwindow.h"

#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab::corrections {

QString signedInEmployee()
{
    return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
}

QPushButton* commandButton(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption)
{
    auto* b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a field could
    // then press it.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

CancelWindow::CancelWindow(const char* objectName, const QString& title, const QString& heading, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(title);
    m_layout = new QVBoxLayout(this);
    auto* label = new QLabel(heading, this);
    label->setObjectName(QStringLiteral("lblHeader_0"));
    m_layout->addWidget(label);
    EmbossHeader(this);
}

bool CancelWindow::mayClose()
{
    // With no armed command, or a disabled one, the short circuit answers true without showing the
    // question.
    return !m_armedCommand || !m_armedCommand->isEnabled()
           || ui::ask(QStringLiteral("Tagged Items Found.\nAre you sure want to close Request Cancellation?"), QStringLiteral("Message"), true,
                      this);
}

void CancelWindow::reject()
{
    if (mayClose())
        QDialog::reject();
}

void CancelWindow::closeEvent(QCloseEvent* e)
{
    if (!mayClose()) {
        e->ignore();
        return;
    }
    // QDialog's own close handling would call reject() and ask again.
    QDialog::done(QDialog::Rejected);
    e->accept();
}

} // namespace lab::corrections
