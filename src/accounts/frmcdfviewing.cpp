/*
 * Builds a small read-only dialog of five amounts and fills it whenever it is shown. The setters
 * only store values in an array; Form_Load formats them into the boxes, so the opener calls the
 * setters first.
 */
#include "accounts/frmcdfviewing.h"
#include "accounts/latecharge.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab {

frmCdfViewing::frmCdfViewing(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCdfViewing"));
    setWindowTitle(QStringLiteral("CDF"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("CDF Details"), this);
    heading->setObjectName(QStringLiteral("lblHeader_0"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    heading->setFont(f);
    layout->addWidget(heading);
    auto* form = new QFormLayout;
    // Makes one right-aligned, read-only row and returns its box for the member. The form layout
    // is not yet part of the window, so the dialog is given as the parent here.
    const auto box = [&](const char* name, const QString& caption) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        b->setReadOnly(true);
        b->setAlignment(Qt::AlignRight);
        form->addRow(caption, b);
        return b;
    };
    txtHospBill = box("txtHospBill", QStringLiteral("Hospital Bill :"));
    txtTotalCDF = box("txtTotalCDF", QStringLiteral("Total CDF :"));
    txtPaidCDF = box("txtPaidCDF", QStringLiteral("Utilized CDF :"));
    txtCDFBalance = box("txtCDFBalance", QStringLiteral("CDF Balance :"));
    txtNetHospBill = box("txtNetHospBill", QStringLiteral("Net Hosp. Bill After CDF :"));
    layout->addLayout(form);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmCdfViewing::Form_Load()
{
    // The order must match the indexes used by the setters, from 0 for the hospital bill to 4 for
    // the net bill; changing one side alone puts amounts under the wrong captions.
    QLineEdit* boxes[] = {txtHospBill, txtTotalCDF, txtPaidCDF, txtCDFBalance, txtNetHospBill};
    for (int i = 0; i < 5; ++i)
        boxes[i]->setText(accounts::cdfAmountText(m_amounts[i]));
}

void frmCdfViewing::showEvent(QShowEvent* e)
{
    // Filled before the base class handles the event. A setter called while the dialog is open
    // shows nothing until Form_Load runs again.
    Form_Load();
    QDialog::showEvent(e);
}

} // namespace lab
