#pragma once

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace lab::corrections {

// The signed-in user's employee code.
QString signedInEmployee();

// A command button on a window's command row (no default-button behaviour).
QPushButton* commandButton(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption);

// What the windows that take charges back share: the embossed heading, and
// the question before closing while the take-back command is armed (tagged
// lines would be lost); Escape closes as the close box does.
class CancelWindow : public QDialog {
    Q_OBJECT
public:
    CancelWindow(const char* objectName, const QString& title, const QString& heading, QWidget* parent);

protected:
    // Close, Escape and the close box all end here: the question when lines
    // are tagged, then the window closes.
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool mayClose();

    QVBoxLayout* m_layout = nullptr;
    QPushButton* m_armedCommand = nullptr;   // enabled: tagged lines would be lost
};

} // namespace lab::corrections
