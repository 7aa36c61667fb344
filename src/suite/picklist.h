#pragma once

#include "platform/db/recordset.h"

#include <QDialog>
#include <QStringList>

class QTableWidget;
class QLineEdit;

namespace lab::suite {

// The suite components' own list window: shows rows to choose from, with a
// filter box that narrows the list as the user types. Enter or a double click
// picks the current row; Escape or "Cancel" closes without a pick.
class frmPickList : public QDialog {
    Q_OBJECT
public:
    frmPickList(const QString& caption, const db::Recordset& rows, const QStringList& columns, const QStringList& headings,
                QWidget* parent = nullptr);

    QLineEdit* txtFilter = nullptr;
    QTableWidget* grdList = nullptr;

    // The row of the recordset picked, -1 for none.
    int pickedRow() const { return m_picked; }
    void pickCurrent();
    void applyFilter(const QString& text);

    // Shows the list modally; the recordset row picked, or -1.
    static int choose(const QString& caption, const db::Recordset& rows, const QStringList& columns, const QStringList& headings,
                      const QString& filter = QString());

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int m_picked = -1;
};

} // namespace lab::suite
