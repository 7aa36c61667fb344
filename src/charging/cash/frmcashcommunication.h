#pragma once

// "Cash Communication": the paid cash assessments whose items wait to be
// taken up. Process (or Enter in the list) opens the assessment window with
// the receipt's patient and paid lines, ready to post them as request
// lines; when they cannot be taken up there, it says why instead. The paid
// walk-in list (Post Paid Items) opens it for the receipt of its chosen
// row.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

class frmCashCommunication : public QDialog {
    Q_OBJECT
public:
    explicit frmCashCommunication(QWidget* parent = nullptr);

    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QTableWidget* grdListing = nullptr;
    QPushButton* cmdProcess = nullptr;
    QPushButton* cmdClose = nullptr;

    // The OR number of the last processed row.
    const QString& OrNumber() const { return m_orNumber; }
    // The item codes of that OR, each after a bar ("|22|70").
    const QString& ItemIDs() const { return m_items; }

    // Lists the paid items of the text; a search that finds nothing leaves
    // the list as it was.
    void LoadList();
    // Takes the current row's receipt up in the assessment window; once
    // posted, the receipt's rows leave the list.
    void cmdProcess_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString m_orNumber;
    QString m_items;
};

} // namespace lab
