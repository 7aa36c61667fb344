#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace lab {

namespace db { class Connection; }

// The connection set-up that start-up and the unlock apply to the sign-in
// connection: default database LABORATORY, command time-out 120 seconds,
// client-side cursors.
void setUpSignInConnection(db::Connection& c);

// The splash window: the module's start. Form_Load signs the user in, takes
// over the connection, refuses a second copy, reads the hospital's identity,
// creates the companion components, logs the sign-on and closes itself; its
// close step then opens the main window or, for a station-bound user, the
// section picker. When a step fails it closes without opening anything.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    void Form_Load();
    bool started() const { return m_started; }

    QLabel* lblInitializing = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void runSteps();
    void Form_Unload();
    bool m_started = false;
    bool m_closeHandled = false;
};

} // namespace lab
