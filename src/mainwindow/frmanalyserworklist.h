#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace lab {

// The analyser worklist of the workstation's section: the charged lines that
// still wait for a result, with their specimen barcodes, STAT first, so that
// the technologist can load the analyser in that order.
class frmAnalyserWorklist : public QDialog {
    Q_OBJECT
public:
    explicit frmAnalyserWorklist(QWidget* parent = nullptr);

    // Set before Show_Worklist.
    QString SupervisorId;
    QString Employeecode;
    QString EmployeeName;
    bool Clerk = false;
    QString SectionID;

    QLabel* lblHeading = nullptr;
    QTableWidget* grdWorklist = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdClose = nullptr;

    // Lists the work and shows the window modally.
    void Show_Worklist();
    void LoadWorklist();
};

} // namespace lab
