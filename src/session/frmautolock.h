#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace lab {

// This workstation's own idle-lock switch and idle time, kept per user
// (application "Halvix Laboratory", section "SetIdleTime"). The idle lock
// itself follows the module settings; these values are only stored.
class frmAutoLock : public QDialog {
    Q_OBJECT
public:
    explicit frmAutoLock(QWidget* parent = nullptr);

    QCheckBox* chkAutoLock;
    QLineEdit* txtIdleTime;
    QPushButton* cmdUpdate;
    QPushButton* cmdCancel;

    void Form_Load();
    void cmdUpdate_Click();
    void cmdCancel_Click();
    // Refuses a time that is not a number; answers whether it was accepted.
    bool txtIdleTime_Validate();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

// Whether the text reads as a number ("15", "1.5"); the empty text does not.
bool isIdleTimeNumber(const QString& text);

} // namespace lab
