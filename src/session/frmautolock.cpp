/*
 * Edits an on/off switch and an idle time and keeps both in the settings store. The constructor
 * builds the dialog and calls Form_Load to show the stored values. The time is checked by
 * txtIdleTime_Validate when its box loses focus and again on Update, which writes nothing if the
 * check fails.
 */
#include "session/frmautolock.h"
#include "platform/settings/settingsstore.h"
#include "platform/ui/prompt.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace lab {

namespace {
const QString kApp = QStringLiteral("Halvix Laboratory");
const QString kSection = QStringLiteral("SetIdleTime");
} // namespace

bool isIdleTimeNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && v >= 0 && std::isfinite(v);
}

frmAutoLock::frmAutoLock(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAutoLock"));
    setWindowTitle(QStringLiteral("Auto lock Settings"));
    auto* root = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    auto* fl = new QVBoxLayout(frame);
    chkAutoLock = new QCheckBox(QStringLiteral("&Enable Auto Lock"), frame);
    chkAutoLock->setObjectName(QStringLiteral("chkAutoLock"));
    fl->addWidget(chkAutoLock);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Program will lock if idled time is > (specify minute/ss)"), frame);
    label->setObjectName(QStringLiteral("Label1"));
    row->addWidget(label);
    txtIdleTime = new QLineEdit(QStringLiteral("0"), frame);
    txtIdleTime->setObjectName(QStringLiteral("txtIdleTime"));
    txtIdleTime->setMaximumWidth(60);
    row->addWidget(txtIdleTime);
    fl->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdUpdate = new QPushButton(QStringLiteral("&Update"), frame);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdCancel = new QPushButton(QStringLiteral("E&xit"), frame);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);
    fl->addLayout(buttons);
    root->addWidget(frame);

    txtIdleTime->installEventFilter(this);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmAutoLock::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAutoLock::cmdCancel_Click);
    Form_Load();
}

void frmAutoLock::Form_Load()
{
    // Only the exact text "1" ticks the box; any other stored value leaves it clear.
    chkAutoLock->setChecked(settings::GetSetting(kApp, kSection, QStringLiteral("SetIdle")) == QLatin1String("1"));
    txtIdleTime->setText(settings::GetSetting(kApp, kSection, QStringLiteral("SetTime")));
}

bool frmAutoLock::txtIdleTime_Validate()
{
    if (isIdleTimeNumber(txtIdleTime->text()))
        return true;
    ui::message(QStringLiteral("Cannot Accept Non-Numeric Values"), QStringLiteral("ALERT!"), ui::Icon::Critical, this);
    // The refused text becomes "0", which would itself pass. The answer is still false, so an
    // Update that met bad text stores nothing and must be pressed again to store the 0.
    txtIdleTime->setText(QStringLiteral("0"));
    txtIdleTime->setFocus();
    return false;
}

// The answer of the check is not used here, and the event is passed on so the line edit still
// handles its loss of focus.
bool frmAutoLock::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtIdleTime && e->type() == QEvent::FocusOut)
        txtIdleTime_Validate();
    return QDialog::eventFilter(o, e);
}

void frmAutoLock::cmdUpdate_Click()
{
    // A time that is not a number is never stored.
    if (!txtIdleTime_Validate())
        return;
    // Both values are written after the check, so a refused time leaves the stored switch
    // unchanged too.
    settings::SaveSetting(kApp, kSection, QStringLiteral("SetIdle"), chkAutoLock->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(kApp, kSection, QStringLiteral("SetTime"), txtIdleTime->text());
}

void frmAutoLock::cmdCancel_Click() { close(); }

} // namespace lab
