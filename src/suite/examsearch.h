#pragma once

// The exam-search component: one searchable list dialog for every kind of
// coded item (1 exam, 2 specimen, 3 company, 5 exam specimen, 7 format,
// 8 reagent, 10 age group, 27 machine). Each kind is registered by the
// subsystem that owns its table: a title, the columns it lists and the query
// that answers the rows matching the typed text.

#include "suite/components.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab::suite {

struct ExamSearchKind {
    int kind = 0;
    QString title;          // the dialog's caption
    QString probeField;     // the field that names the picked item
    QStringList headings;   // one per column of the query, in its order
    // The rows matching the typed text; `second` is the caller's second text.
    std::function<db::Recordset(db::Connection&, const QString& search, const QString& second)> query;
};

// The rows with the row whose code (column codeColumn) is exactly the typed
// text moved first, the rest in their order: typing "2" picks exam 2, not
// exam 62 named "2-Hour...". Codes compare without regard to case or
// blanks around them.
db::Recordset exactCodeFirst(const db::Recordset& rows, int codeColumn, const QString& typed);

// Adds or replaces a kind.
void registerExamSearchKind(const ExamSearchKind& kind);
void unregisterExamSearchKind(int kind);
// Null when no subsystem registered the kind.
const ExamSearchKind* findExamSearchKind(int kind);
// The kinds whose tables belong to the session services (27 machine).
void registerStandardExamSearchKinds();

// The dialog: a search box over a list; Enter or a double click picks the
// current row, Escape or Cancel picks nothing.
class frmExamSearch : public QDialog {
    Q_OBJECT
public:
    frmExamSearch(const ExamSearchKind& kind, db::ConnectionPtr connection, const QString& searchText, const QString& secondText,
                  QWidget* parent = nullptr);

    QLineEdit* txtSearch;
    QTableWidget* grdList;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // Lists the rows matching the search box.
    void refresh();
    void cmdOK_Click();
    // The picked row (one row), or no row.
    const db::Recordset& picked() const { return m_picked; }
    const db::Recordset& listed() const { return m_rows; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    ExamSearchKind m_kind;
    db::ConnectionPtr m_connection;
    QString m_second;
    db::Recordset m_rows;
    db::Recordset m_picked;
};

class clslabexams : public IExamSearch {
public:
    db::Recordset showSearchForm(int kind, const QString& searchText, const QString& secondText) override;
};

} // namespace lab::suite
