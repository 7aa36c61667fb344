#pragma once

#include "suite/components.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace lab {

// Shows the admission and personal data of one in-patient found through the
// suite's patient look-up, and prints them as a short text block.
class frmPatientInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmPatientInfo(QWidget* parent = nullptr);
    ~frmPatientInfo() override;

    QLineEdit* txtInfo[13] = {};
    QLabel* lblPatientName = nullptr;
    QLineEdit* txtSearchCriteria = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;
    QTextEdit* rtfInfos = nullptr;

    void cmdSearch_Click();
    // Builds the text block and prints it; answers the file written when
    // prints go to a folder, else "".
    QString cmdPrint_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override { close(); }

private:
    std::shared_ptr<suite::IPatientSearch> m_search;
};

} // namespace lab
