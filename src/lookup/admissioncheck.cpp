/*
 * Decides whether an admission can be charged and supplies the wording for a refusal.
 * admissionRefusal yields a reason, and the two text functions translate it for the message box.
 */
#include "lookup/admissioncheck.h"
#include "session/sharedroutines.h"

namespace lab::lookup {

AdmissionRefusal admissionRefusal(const suite::AdmissionRecord& admission)
{
    // The closed account is tested first, so an admission that is both closed and under cash basis
    // is reported as closed.
    if (CheckClearance(admission.Idnumber) || admission.BillingDate.isValid())
        return AdmissionRefusal::ClosedBill;
    if (!admission.OkeyLab && !GetAllowUnrestrictedCharging())
        return AdmissionRefusal::CashBasis;
    return AdmissionRefusal::None;
}

QString admissionRefusalText(AdmissionRefusal r)
{
    switch (r) {
    case AdmissionRefusal::ClosedBill:
        return QStringLiteral("Cannot post charges because the patient's account has already been closed. \n"
                              "Please contact BILLING DEPARTMENT for further instructions.");
    case AdmissionRefusal::CashBasis:
        return QStringLiteral("Patient`s account has been placed under cash basis.! \n"
                              "Please contact BILLING DEPARTMENT for further instructions.");
    // No refusal gives an empty text, though admissionRefusalTitle still answers "Message" for it.
    case AdmissionRefusal::None:
        break;
    }
    return QString();
}

QString admissionRefusalTitle(AdmissionRefusal r)
{
    return r == AdmissionRefusal::ClosedBill ? QStringLiteral("Closed Bill") : QStringLiteral("Message");
}

} // namespace lab::lookup
