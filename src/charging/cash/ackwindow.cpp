/*
 * Builds the shared pieces of the acknowledgement windows and prints their charge slip. The add
 * functions create widgets as children of the given window, place them in the given layout and set
 * the object names by which they can be found. What the print buttons do is left to the caller,
 * who gets them back unconnected.
 */
#include "charging/cash/ackwindow.h"
#include "session/modmain.h"
#include "session/reportengine.h"

#include <QBoxLayout>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace lab::cash {

QTableWidget* addRequestList(QWidget* window, QBoxLayout* layout, const char* name)
{
    // The grid starts without rows or columns; the calling window sets those up.
    auto* g = new QTableWidget(0, 0, window);
    g->setObjectName(QLatin1String(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    layout->addWidget(g, 1);
    return g;
}

void addAcknowledgementNote(QWidget* window, QBoxLayout* layout, const char* name)
{
    auto* note = new QLabel(QStringLiteral("By clicking \"Print Request Form\" or \"Print Charge Slip\" button means you have acknowledged "
                                           "the request(s) in your department and shall be removed in the list."),
                            window);
    note->setObjectName(QLatin1String(name));
    note->setWordWrap(true);
    layout->addWidget(note);
}

AckCommands addAckCommands(QWidget* window, QBoxLayout* layout, const char* chargeSlipName, const char* requestFormName,
                           const char* requestFormCaption)
{
    AckCommands c;
    c.chargeSlip = new QPushButton(QStringLiteral("&Print Charge Slip"), window);
    c.chargeSlip->setObjectName(QLatin1String(chargeSlipName));
    c.requestForm = new QPushButton(QLatin1String(requestFormCaption), window);
    c.requestForm->setObjectName(QLatin1String(requestFormName));
    c.close = new QPushButton(QStringLiteral("E&xit"), window);
    c.close->setObjectName(QStringLiteral("cmdClose"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : {c.chargeSlip, c.requestForm, c.close}) {
        // In a dialog, Enter could otherwise press one of these buttons, and a print counts as an
        // acknowledgement.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    layout->addLayout(row);
    // Exit is wired only when the window is a QDialog; for another kind of window the caller has
    // to connect close itself.
    if (auto* dialog = qobject_cast<QDialog*>(window))
        QObject::connect(c.close, &QPushButton::clicked, dialog, &QDialog::reject);
    return c;
}

bool printNewFormatChargeSlip(const QString& patientId, const QString& chargeSlip, const QString& caption)
{
    // Dropping the previous report first makes the check below tell about this one: a report left
    // from an earlier print would otherwise pass for success.
    CurrentReport().reset();
    OpenReport(QStringLiteral("LabChargeslip_NewFormat.rpt"), QStringLiteral("Laboratory"),
               {modMain().HospitalAddress, QStringLiteral("Original Copy"), patientId, chargeSlip});
    if (!CurrentReport())
        return false;
    ShowReport(false, caption, false);
    return true;
}

// Answers an empty code when nobody is signed in, so callers need no null check.
QString signedInEmployee() { return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString(); }

} // namespace lab::cash
