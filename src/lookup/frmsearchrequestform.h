#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace lab {

// Finds the charge slip (by number, by the patient's last name through the
// charge-slip picker, or by the official receipt) whose request form is to
// be printed, and opens the request form for it.
class frmSearchRequestForm : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchRequestForm(QWidget* parent = nullptr);

    QLineEdit* txtCSNum = nullptr;
    QLineEdit* txtORNum = nullptr;
    QPushButton* cmdSearch = nullptr;

    // The search for windows that do not show this one: finds the form of
    // that charge slip or receipt and opens it modally; says so when there
    // is none. Answers whether a form was found.
    static bool SearchRequestForm(const QString& chargeSlip, const QString& orNumber);

    void txtCSNum_Enter();
    bool cmdSearch_Click();  // true when a form was found and shown

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void focusBack();
};

} // namespace lab
