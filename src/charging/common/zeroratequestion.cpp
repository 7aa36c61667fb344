/*
 * Attaches the zero-rate question to pricing options; the callback holds the parent in a QPointer,
 * so a destroyed window reads as null, not dangling.
 */
#include "charging/common/zeroratequestion.h"
#include "platform/ui/prompt.h"

#include <QPointer>
#include <QWidget>

namespace lab::entry {

pricing::AddOptions askingZeroRate(pricing::AddOptions options, QWidget* parent)
{
    options.confirmZeroRate = [window = QPointer<QWidget>(parent)](const pricing::AddedExam& priced) {
        return ui::ask(pricing::zeroRateQuestion(priced), pricing::zeroRateTitle(), true, window.data());
    };
    return options;
}

} // namespace lab::entry
