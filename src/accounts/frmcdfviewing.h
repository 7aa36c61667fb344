#pragma once

#include "platform/core/money.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace lab {

// "CDF": five read-only amounts of a patient's account. The opener sets
// them before showing the dialog; they are shown as they stood at load.
class frmCdfViewing : public QDialog {
    Q_OBJECT
public:
    explicit frmCdfViewing(QWidget* parent = nullptr);

    void setHospBill(Money v) { m_amounts[0] = v; }
    void setTotalCDF(Money v) { m_amounts[1] = v; }
    void setPaidCDF(Money v) { m_amounts[2] = v; }
    void setCDFBalance(Money v) { m_amounts[3] = v; }
    void setNetHospBill(Money v) { m_amounts[4] = v; }

    QLineEdit* txtHospBill = nullptr;
    QLineEdit* txtTotalCDF = nullptr;
    QLineEdit* txtPaidCDF = nullptr;
    QLineEdit* txtCDFBalance = nullptr;
    QLineEdit* txtNetHospBill = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Load();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Money m_amounts[5];
};

} // namespace lab
