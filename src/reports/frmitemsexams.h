#pragma once

// The two small printing windows of the File Maintenance group: the list of
// laboratory exams (active only, or all) and the cost-center slip of a
// laboratory document. Both stay open after printing, so that several
// reports can be asked for in a row, and close only behind the exit
// question (Cancel, Esc or the close box).

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lab {

// "Laboratory Examinations": prints ItemsExamsList.RPT with the status code
// of the chosen option ("A" active only, "B" all).
class frmItemsExams : public QDialog {
    Q_OBJECT
public:
    explicit frmItemsExams(QWidget* parent = nullptr);

    QRadioButton* optItem_0;
    QRadioButton* optItem_1;
    QLabel* lblLabExams_0;
    QLabel* lblLabExams_1;
    QPushButton* cmdLabExams_0;
    QPushButton* cmdLabExams_1;

    // "A" when "Active Status Only" is chosen, "B" for "View All".
    QString StatusCode() const;
    void cmdLabExams_Click(int index);
    // Marks the label of the chosen option (blue, underlined); the other
    // returns to plain black. Nothing is marked until an option is clicked.
    void optItem_Click(int index);
    // Esc, Cancel and the close box: the exit question, No by default.
    void reject() override;

protected:
    // A click on an option's label chooses the option.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "Cost Center Number Verification": checks that a typed document number is
// a laboratory charge slip and prints its cost-center slip.
class frmVerification : public QDialog {
    Q_OBJECT
public:
    explicit frmVerification(QWidget* parent = nullptr);

    QLabel* lblDocNumber;
    QLineEdit* txtDocNumber;
    QPushButton* cmdView_0;
    QPushButton* cmdView_1;

    void cmdView_Click(int index);
    void reject() override;
};

// The question both windows ask before they close; true for Yes.
bool confirmExit(QWidget* parent);

} // namespace lab
