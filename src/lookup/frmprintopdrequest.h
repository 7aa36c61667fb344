#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// Lists out-patient and walk-in request lines found by a search text and
// prints the exam list or the request form of the selected charge slip.
class frmPrintOPDRequest : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintOPDRequest(QWidget* parent = nullptr);

    QLineEdit* txtSearch = nullptr;
    QTableWidget* grdList = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdPrintRequest = nullptr;
    QPushButton* cmdClose = nullptr;

    void LoadList(const QString& text);
    void cmdPrint_Click();
    void cmdPrintRequest_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString selected(int column) const;
};

} // namespace lab
