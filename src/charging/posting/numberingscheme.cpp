/*
 * Maps a charging window, the numbering set-up and the kind of cash patient to the scheme a charge
 * slip number is drawn under. It is a pure function: windows with a rule of their own return from
 * inside the switch, and the others break out to the shared choice at the end.
 */
#include "charging/posting/numberingscheme.h"

namespace lab::posting {

Numbering numberingScheme(charging::ChargingWindow w, const NumberingSetup& setup, CashPatient patient)
{
    using charging::ChargingWindow;
    Numbering n;
    switch (w) {
    case ChargingWindow::BloodBank:
    case ChargingWindow::PackageAssessment:
        n.scheme = ChargeSlipScheme::PlainCounter;
        return n;
    case ChargingWindow::CashAssessment:
        // The walk-in is tested first, so the other branch only has to tell confined from the
        // rest. Only that branch sets series; elsewhere it stays ByPatientId.
        if (!setup.invoiceFormat || patient == CashPatient::WalkIn) {
            n.scheme = ChargeSlipScheme::AssessmentNumber;
        } else {
            n.scheme = ChargeSlipScheme::InvoiceFormat;
            n.series = patient == CashPatient::Confined ? InvoiceSeries::Confined : InvoiceSeries::Outpatient;
        }
        return n;
    case ChargingWindow::SendForPayment:
        n.scheme = setup.invoiceFormat ? ChargeSlipScheme::InvoiceFormat : ChargeSlipScheme::AssessmentNumber;
        return n;
    case ChargingWindow::LateCharge:
        n.scheme = setup.invoiceFormat ? ChargeSlipScheme::InvoiceFormat : ChargeSlipScheme::PlainCounter;
        return n;
    case ChargingWindow::Ward:
    case ChargingWindow::WardEdited:
    case ChargingWindow::CounterInpatient:
    case ChargingWindow::CounterOutpatient:
    case ChargingWindow::Backlog:
        break;
    }
    n.scheme = setup.perUserSeries   ? ChargeSlipScheme::PerUserSeries
               : setup.invoiceFormat ? ChargeSlipScheme::InvoiceFormat
                                     : ChargeSlipScheme::PlainCounter;
    return n;
}

} // namespace lab::posting
