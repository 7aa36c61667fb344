#pragma once

#include "platform/db/recordset.h"

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace lab {

// "Nurse Pending Requests": the nursing stations' pending request lines, in
// colour (STAT, cancellation notices, printed forms), searched by last name.
// Select opens the patient's ward request window; a station's request for
// cancellation is acknowledged here. The opener hands over the rows and the
// way to read them again.
class frmPendingList : public QDialog {
    Q_OBJECT
public:
    explicit frmPendingList(QWidget* parent = nullptr);

    // Set by the opener before the window shows.
    db::Recordset rstPending;
    bool BBKPending = false;
    bool RetrieveOPD = false;
    // Reads the list again as the opener read it (its kind, blood bank,
    // section); without one, the list is read as the search reads it.
    std::function<db::Recordset()> requery;
    // The section the list is kept to (a medical technologist's own), or
    // empty for every section; shown above the list and kept by the search.
    QString SectionFilter;

    QLabel* lblHeader = nullptr;
    QLabel* lblCommType = nullptr;
    QLabel* lblFilter = nullptr;
    QTableWidget* grdPendingList = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdPending = nullptr;
    QPushButton* CmdAccept = nullptr;
    QPushButton* cmdClose = nullptr;
    QMenu* mnuPop = nullptr;
    QAction* mnuRecognized = nullptr;

    void FillPendingGrid();
    void RequeryPending();
    void cmdSearch_Click();
    void grdPendingList_Click();
    void grdPendingList_DblClick();
    void cmdPending_Click();
    void CmdAccept_Click();

    // The text of a column of the selected row ("" without one).
    QString selectedText(int column) const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void bindGrid(const db::Recordset& rs, bool colour);
    QString m_noticeIdNum, m_noticeItem, m_noticeRequestNum;
    QString m_sectionName;  // the name of SectionFilter's section, read once
};

} // namespace lab
