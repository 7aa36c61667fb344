#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace lab {

// The section picker of a user bound to one nursing station: lists the
// laboratory sections of StationCode; a double click or Enter on a row sets
// MenuSection and opens the main window; Escape closes without a pick.
class frmLabMenu : public QDialog {
    Q_OBJECT
public:
    explicit frmLabMenu(QWidget* parent = nullptr);

    QTableWidget* grdLabSections = nullptr;
    QPushButton* cmdOK = nullptr;      // takes the selected section, as Enter does
    QPushButton* cmdCancel = nullptr;  // closes without one, as Escape does

    void Form_Load();
    // Picks the selected row (double click or Enter).
    void pickSelected();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace lab
