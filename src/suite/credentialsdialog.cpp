/*
 * Builds a small form for a code and a password and leaves the judging to a check function given
 * by the caller. The constructor lays out the widgets and ties OK to cmdOK_Click, which hands both
 * texts to that function and acts on the Verdict it returns. The dialog keeps no result beyond
 * accepted or rejected, so a caller that needs more must capture it inside the check.
 */
#include "suite/credentialsdialog.h"
#include "platform/ui/prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab::suite {

CredentialsDialog::CredentialsDialog(const QString& caption, const QString& heading, Check check, QWidget* parent)
    : QDialog(parent), m_check(std::move(check))
{
    setWindowTitle(caption);
    setObjectName(QStringLiteral("frmCredentials"));
    auto* layout = new QVBoxLayout(this);
    lblHeading = new QLabel(heading, this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont f = lblHeading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    lblHeading->setFont(f);
    layout->addWidget(lblHeading);

    auto* form = new QFormLayout;
    txtEmployeeCode = new QLineEdit(this);
    txtEmployeeCode->setObjectName(QStringLiteral("txtEmployeeCode"));
    txtEmployeeCode->setMaxLength(20);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMaxLength(64);
    form->addRow(QStringLiteral("&Employee code:"), txtEmployeeCode);
    form->addRow(QStringLiteral("&Password:"), txtPassword);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Being the default button is what lets Enter in either box press OK.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    setTabOrder(txtEmployeeCode, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    txtEmployeeCode->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &CredentialsDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(340);
}

void CredentialsDialog::cmdOK_Click()
{
    // Both texts go over exactly as typed, so any trimming is up to the check.
    const Verdict v = m_check(txtEmployeeCode->text(), txtPassword->text());
    if (v.message.isEmpty()) {
        accept();
        return;
    }
    ui::message(v.message, windowTitle(), ui::Icon::Exclamation, this);
    txtPassword->clear();
    // This flag is looked at first, so it wins over codeProblem when both are set.
    if (v.personRefused) {
        txtEmployeeCode->clear();
        txtEmployeeCode->setFocus();
    } else if (v.codeProblem && txtEmployeeCode->text().trimmed().isEmpty()) {
        // The code box gets the focus only when it is blank: a code problem with "123" typed keeps
        // that code and goes to the password.
        txtEmployeeCode->setFocus();
    } else {
        txtPassword->setFocus();
    }
}

} // namespace lab::suite
