#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QPushButton;

namespace lab {

// The lock screen. Opening it logs the lock; its one button signs a user in
// again through the suite's sign-in dialog, and a successful sign-in replaces
// the module's current user and connection and closes it. Nothing else
// closes it.
class frmStandBy : public QDialog {
    Q_OBJECT
public:
    explicit frmStandBy(QWidget* parent = nullptr);

    QPushButton* cmdUnlock = nullptr;

    void cmdUnlock_Click();

public slots:
    void reject() override;  // Escape does not unlock

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_unlocked = false;
};

// Takes every window of the module out of sight while the lock screen is
// up, and brings back those it took when it ends. A window that waits
// modally (its work still open) cannot be hidden without closing it, so it
// is minimised instead: only its title shows.
class ModuleCurtain {
public:
    ModuleCurtain();
    ~ModuleCurtain();
    ModuleCurtain(const ModuleCurtain&) = delete;
    ModuleCurtain& operator=(const ModuleCurtain&) = delete;

private:
    QList<QPointer<QWidget>> m_hidden;
    QList<QPointer<QWidget>> m_minimised;
};

} // namespace lab
