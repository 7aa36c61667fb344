#pragma once

// The user-action log viewer: the laboratory's log lines of a date range,
// narrowed by a text in the remarks and a user id, newest first, with the
// workstation and the user's name; a long search can be stopped, and the
// list on the screen printed.

#include <QDialog>
#include <functional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace lab {

class frmUserLogs : public QDialog {
    Q_OBJECT
public:
    explicit frmUserLogs(QWidget* parent = nullptr);

    QLabel* lblHeader = nullptr;
    QGroupBox* fraSearch = nullptr;
    QDateEdit* dtStartDate = nullptr;
    QDateEdit* DTEndDate = nullptr;
    QLineEdit* txtSearch = nullptr;
    QLineEdit* txtUserId = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdStopSearch = nullptr;
    QTreeWidget* lvwLogs = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Set by "Stop Search", cleared when a search starts.
    bool StopRequested = false;
    // Runs between rows of a search (tests stop a search half-way through it).
    std::function<void(int row)> onSearchRow;

    void Form_Load();
    void cmdSearch_Click();
    void cmdStopSearch_Click();
    void cmdPrint_Click();
    void cmdCancel_Click();

protected:
    // The first showing lists today's lines, so the window never opens empty.
    void showEvent(QShowEvent* e) override;

private:
    bool m_listedOnOpen = false;
};

} // namespace lab
