#pragma once

#include "corrections/creditmemo.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// The charge list picker: the charge slips of an admission and the charged
// items of the selected slip (charge-slip mode), or the items of one slip
// (items mode). The user picks a whole slip, one item, or closes it.
class frmListCharges : public QDialog {
    Q_OBJECT
public:
    explicit frmListCharges(QWidget* parent = nullptr);

    // Set before the picker is shown.
    QString IdNum;
    QString SearchID;    // "1" charge-slip mode, anything else items mode
    QString SectionID;
    QString RefNum;

    // The pick, reset every time the picker opens.
    bool Cancel = false;
    QString CSNumber;
    corrections::ChargedItem Picked;   // Picked.code empty: a whole slip

    QLabel* lblPatientName = nullptr;
    QLabel* lblTransDate = nullptr;
    QLabel* lblPreparedBy = nullptr;
    QGroupBox* fraSlips = nullptr;
    QTableWidget* grdCSList = nullptr;
    QTableWidget* grdDetails = nullptr;
    QLineEdit* txtInvSearch = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdClose = nullptr;

    // Fills the lists for the mode set; called when the picker opens.
    void Form_Load();
    void grdCSList_Click(int row);
    void grdCSList_DblClick(int row);
    void grdDetails_DblClick(int row);
    void cmdClose_Click();

    // Close, Escape and the window's close box all count as Close.
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void loadItems(const QString& chargeSlip);
    bool chargeSlipMode() const { return SearchID == QLatin1String("1"); }
    QList<corrections::ChargedItem> m_items;
    bool m_picked = false;
};

} // namespace lab
