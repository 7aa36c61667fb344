/*
 * Finds out whether the signed-in user's own series numbers the charge slips and leads a user
 * without a usable one to the series dialog. LoadChargeSlipSetup reads the series state again
 * after each dialog, because its answer lies in the database, and requireSeriesForPosting later
 * turns the result into a yes or no.
 */
#include "charging/common/chargeslipsetup.h"
#include "charging/posting/chargeslipseries.h"
#include "charging/common/frmchargeslipverification.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

namespace lab {

namespace {

void openSeriesDialog(QWidget* parent)
{
    frmChargeSlipVerification dialog(parent);
    ui::runModal(&dialog);
}

} // namespace

QString noSeriesMessage()
{
    return QStringLiteral("You have no charge slip series yet. Set your series (Change Charge Slip, F1) before charging.");
}

ChargeSlipSetup LoadChargeSlipSetup(QWidget* parent)
{
    ChargeSlipSetup setup;
    db::Connection& c = moduleConnection();
    setup.text = posting::readChargeSlipSetup(c);
    setup.seriesOn = posting::chargeSlipSetupOn(setup.text);
    if (!setup.seriesOn)
        return setup;

    const QString employee = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    posting::ChargeSlipSeriesState s = posting::chargeSlipSeriesState(c, employee);
    if (!s.hasSeries) {
        openSeriesDialog(parent);
        s = posting::chargeSlipSeriesState(c, employee);
    }
    // The dialog can be closed without setting a series. hasSeries then stays false while seriesOn
    // is true, which makes canPost answer false.
    if (!s.hasSeries)
        return setup;
    if (s.nextUsed) {
        ui::message(QStringLiteral("Chargeslip No. : %1 is already taken! Please enter a new series.").arg(s.next()), QString(),
                    ui::Icon::None, parent);
        openSeriesDialog(parent);
        // The draw steps past used numbers in any case.
        s = posting::chargeSlipSeriesState(c, employee);
    }
    setup.hasSeries = s.hasSeries;
    // Read from the state fetched last, so a series changed in the dialog shows its new number.
    setup.chargeSlipNo = s.nextNumber();
    return setup;
}

bool requireSeriesForPosting(const ChargeSlipSetup& setup, QWidget* parent)
{
    if (setup.canPost())
        return true;
    ui::message(noSeriesMessage(), QString(), ui::Icon::Exclamation, parent);
    return false;
}

} // namespace lab
