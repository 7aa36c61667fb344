#pragma once

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// The charge-slip number picker behind the number boxes of several windows.
// The opener sets mTrans (search kind), mSearchVal (the typed text) and
// mSectionid, then shows the window; it reads modMain().RefNumSearchResult:
//  "1" / "0"  a typed number was / was not found (the window never shows);
//  the first column of the picked row;
//  the search value itself after Cancel or a name without match.
// The window works on a connection of its own, outside any transaction of
// the module's connection.
class frmRefNumSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmRefNumSearch(QWidget* parent = nullptr);
    ~frmRefNumSearch() override;

    QString mTrans;
    QString mSearchVal;
    QString mSectionid;

    QLineEdit* txtName = nullptr;
    QTableWidget* grdRefNum = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Sets the three members, loads, and shows the window only when there is
    // a list to choose from; answers RefNumSearchResult.
    static QString ShowForm(const QString& kind, const QString& searchValue, const QString& section);

    // Opens the own connection and runs the search with mSearchVal.
    // Answers true when the window is to be shown (a list to choose from),
    // false when it has closed itself with its result set. Failures are
    // shown; the result then stays the search value.
    bool Form_Load();
    void Search(const QString& text);
    void cmdSelect_Click();
    void cmdCancel_Click();
    void grdRefNum_Click();
    bool closedItself() const { return m_closedItself; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void finish(bool accepted);
    db::ConnectionPtr m_conn;
    db::Recordset m_rows;
    bool m_loaded = false;
    bool m_closedItself = false;
    // The name box shows the picked row of the list, not a text typed since.
    bool m_showsListRow = false;
};

} // namespace lab
