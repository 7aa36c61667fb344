#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lab::suite {

// The suite's employee-code-and-password dialog, used by the sign-in and by
// the supervisor prompt. The focus starts in the code box, Tab moves to the
// password, Enter tries the credentials. A refusal shows its message and
// keeps the dialog open with the password cleared; Cancel gives up.
class CredentialsDialog : public QDialog {
    Q_OBJECT
public:
    struct Verdict {
        QString message;         // empty: accepted
        bool codeProblem = false;
        // The person is known but may not give this clearance: the next try
        // is another person's, from an empty form.
        bool personRefused = false;
    };
    using Check = std::function<Verdict(const QString& code, const QString& password)>;

    CredentialsDialog(const QString& caption, const QString& heading, Check check, QWidget* parent = nullptr);

    QLineEdit* txtEmployeeCode = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblHeading = nullptr;

    // Attempts the credentials in the boxes, as the OK button does.
    void cmdOK_Click();

private:
    Check m_check;
};

} // namespace lab::suite
