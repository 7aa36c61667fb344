#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace lab {

// The discharge notices addressed to this workstation ("Discharge Notice").
// Choosing one opens its clearance; the list reloads when it is active
// again and closes itself, saying so, once no open notice is left. The
// opener reads Valid and IdNum after it has closed. The main window stops
// its notice poll while the list is open.
class frmDischargeNotice : public QDialog {
    Q_OBJECT
public:
    explicit frmDischargeNotice(QWidget* parent = nullptr);

    // True once a chosen notice's clearance window has closed; IdNum the
    // admission of the notice handled last. Reset by every load and by Close.
    bool Valid = false;
    QString IdNum;

    QLabel* lblHeader = nullptr;
    QTreeWidget* lvwRequest = nullptr;
    QLabel* imgOpen = nullptr;
    QLabel* imgClear = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdClose = nullptr;
    // The row icons by key: "open" and "clear".
    QHash<QString, QIcon> imlStatus;

    void LoadNotices();
    void cmdSelect_Click();
    void cmdClose_Click();

    // Shows the clearance of one admission and returns when it has closed
    // (tests replace it).
    static std::function<void(const QString& idNum)>& clearanceOpener();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool m_loaded = false;
    bool m_inSelect = false;
    bool m_titleBarClose = false;
};

} // namespace lab
