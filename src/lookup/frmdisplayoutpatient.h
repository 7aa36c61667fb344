#pragma once

#include "platform/db/recordset.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// A modal pick list of out-patients, walk-in patients or pending station
// (cash-link) entries. The opener prepares it (ShowSelectedItems), sets the
// mode, puts a search text into it and shows it; when the window closes
// after a pick it loads the picked patient's record and writes it into the
// named controls of the opening window:
//  mode 0  pending entries            -> frmOutpatientRequestEntry
//  mode 1  registered out-patients    -> frmProcPosted / frmRePrinting while
//                                        DisplayerPrintMode, else
//                                        frmOutpatientRequestEntry
//  mode 3  walk-in patients           -> frmOutpatientRequestEntry
//  mode 4  registered out-patients    -> frmProcPosted (PrintMode false) or
//                                        frmRePrinting (PrintMode true)
class frmDisplayOutPatient : public QDialog {
    Q_OBJECT
public:
    explicit frmDisplayOutPatient(QWidget* parent = nullptr);

    QLineEdit* txtSearchStr = nullptr;
    QTableWidget* grdDispWindow = nullptr;
    QCheckBox* chkAutoSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblSTitle = nullptr;
    QLabel* lblHelpTip = nullptr;
    QLabel* lblTotalCap = nullptr;
    QLabel* lblTotal = nullptr;

    void setPrintMode(bool printMode) { m_printMode = printMode; }
    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }

    void Data_Displayer();
    void WriteToBox();
    void HitSelect();
    bool HighLight_DisplayRow(int row, bool highlight);  // row 1 is the first data row
    void Highlight_SelectedRow();
    // Picks the current row (when there is one) and closes the window.
    void Pick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override { close(); }

private:
    void Form_Unload();
    QString cell(int row, int col) const;
    int m_mode = 0;
    bool m_printMode = false;
    bool m_unloaded = false;
};

} // namespace lab
