#pragma once

#include <QDialog>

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

} // namespace lab
