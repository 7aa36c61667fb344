#pragma once

// "Current Result Entries": a section's worklist of the request lines of the
// patients found by a last name or an ID number; the chosen line goes to the
// result-entry launcher, and the list is asked again when the launcher
// closes.

#include "platform/db/recordset.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

class frmRandomEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmRandomEntry(QWidget* parent = nullptr);

    // Set by the opener before the window shows.
    bool UnloadForm = false;
    qint16 mode = 0;
    QString SectionHeading;
    QString SectionID;
    void SQLRecordset(const db::Recordset& rs);
    void Set_ColWidths(const QList<int>& twipWidths);

    QLabel* Label3 = nullptr;
    QLabel* lblSection = nullptr;
    QLabel* lblResultEntries[2] = {};
    QLineEdit* txtLastName = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTableWidget* grdEntries = nullptr;

    void Form_Activate();
    void cmdSearch_Click();
    void cmdRefresh_Click();
    void cmdSelect_Click();
    // The remembered search text (the box's text at the last Search).
    const QString& searchText() const { return m_searchText; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearList();
    db::Recordset fetch(const QString& text);
    QString m_searchText;
    int m_rowCount = 0;
};

} // namespace lab
