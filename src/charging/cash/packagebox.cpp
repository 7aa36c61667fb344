#include "charging/cash/packagebox.h"
#include "charging/cash/packageexpansion.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>

namespace lab::cash {

bool enterPackageCode(QLineEdit* code, QLineEdit* name, QWidget* parent)
{
    const PackagePick pick = pickPackage(code->text());
    if (pick.outcome != PackagePick::Outcome::Picked) {
        ui::message(pick.message(), pick.title(), pick.outcome == PackagePick::Outcome::NotFound ? ui::Icon::None : ui::Icon::Information,
                    parent);
        return false;
    }
    code->setText(pick.code);
    name->setText(pick.name);
    name->setCursorPosition(0);
    return true;
}

} // namespace lab::cash
