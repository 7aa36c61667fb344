#pragma once

// "Verification": the exams of a section whose results wait for
// verification in the chosen dates; a chosen line goes to the result-entry
// component in verify mode, and the list is read again afterwards. The
// window closes when nothing is left to verify.

#include "suite/components.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTreeWidget;

namespace lab {

class RequestHeader;

class frmResultVerification : public QDialog {
    Q_OBJECT
public:
    explicit frmResultVerification(QWidget* parent = nullptr);

    QGroupBox* fraDetails = nullptr;
    QTreeWidget* grdResults = nullptr;
    QGroupBox* fraPatientDemo = nullptr;
    RequestHeader* header = nullptr;
    QPushButton* cmdExit = nullptr;

    void Form_Load();
    // Sets the columns and loads the list; false when the window closed
    // because nothing waits for verification.
    bool Form_Activate();
    void grdResults_DblClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool loadList();
    std::shared_ptr<suite::IResultEntry> m_entry;
    bool m_loaded = false;
};

} // namespace lab
