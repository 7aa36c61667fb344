#pragma once

#include "platform/db/recordset.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// "List of Assessment Entries": the cash assessments saved for the cashier,
// today's when the window opens, a patient's by name on search, sorted on a
// column by a double-click on its heading. The reprint and revoke buttons
// stay hidden; their commands work when called.
class frmListAssessment : public QDialog {
    Q_OBJECT
public:
    explicit frmListAssessment(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* txtAssesNo = nullptr;
    QPushButton* cmdSearch = nullptr;
    QTableWidget* mfgrdPatient = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdRevoke = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void cmdSearch_Click();
    void DoColumnSort(int column);
    void cmdPrint_Click();
    void cmdRevoke_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void bindGrid(const db::Recordset& rs);
    QString cell(int row, int column) const;
    bool m_loaded = false;
};

} // namespace lab
