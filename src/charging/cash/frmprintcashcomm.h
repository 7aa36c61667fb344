#pragma once

#include <QColor>
#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// Paid walk-in requests, item by item: printing a request's charge slip or
// request form acknowledges it, marks it printed and, while "Exclude printed
// requests" is ticked, drops it from the list.
class frmPrintCashComm : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintCashComm(QWidget* parent = nullptr);

    // The printed colour: every cell of a printed row, and the legend.
    static QColor printedColour() { return QColor(255, 192, 128); }
    // Columns of the list (column 0 is a narrow one without data).
    enum Column { ColHospNum = 2, ColItemID = 4, ColQty = 6, ColAmount = 7, ColRefNum = 8, ColOrNumber = 10, ColPrinted = 12, ColumnCount = 13 };

    QLabel* lblHeader = nullptr;
    QLineEdit* txtSearch = nullptr;
    QCheckBox* chkNotPrinted = nullptr;
    QTableWidget* grdList = nullptr;
    QFrame* Shape2 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdPrintRequest = nullptr;
    QPushButton* cmdClose = nullptr;
    // Opens the paid cash assessments of the chosen row's receipt, from
    // which its items are posted as the laboratory's request lines.
    QPushButton* cmdPostPaid = nullptr;

    void Form_Load();
    void LoadList(const QString& searchText);
    void chkNotPrinted_Click();
    void EnablePrintButtons();
    void cmdPrint_Click();
    void cmdPrintRequest_Click();
    void cmdPostPaid_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormatGrid();
    void MarkPrintedRows();
    bool rowPrinted(int row) const;
    QString cell(int row, int column) const;
};

} // namespace lab
