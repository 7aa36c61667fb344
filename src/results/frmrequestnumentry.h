#pragma once

// "Enter the request number": deletes the wrongly entered result of one
// request line (with its reason, an audit row and its reagents given back
// to stock) so that a new result can be entered, and prints the list of
// finished results.

#include "results/releasecore.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace lab {

class frmRequestNumEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmRequestNumEntry(QWidget* parent = nullptr);

    QLineEdit* txtRequestNum = nullptr;
    QLineEdit* txtTransdate = nullptr;
    QLineEdit* txtRefnum = nullptr;
    QLineEdit* txtPatientName = nullptr;
    QLineEdit* txtExam = nullptr;
    QLineEdit* txtRemarks = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdViewReports = nullptr;
    QPushButton* cmdCancel = nullptr;

    void txtRequestNum_KeyDown();  // Enter
    void LoadRequest();
    void cmdDelete_Click();
    void cmdViewReports_Click();

private:
    void showLine();
    results::WrongResultLine m_line;
};

} // namespace lab
