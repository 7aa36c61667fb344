/*
 * Connects the package code box to the package reader: the typed code goes in, and the picked code
 * and name or a refusal message come back to the window.
 */
#include "charging/cash/packagebox.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

#include <QLineEdit>

namespace lab::cash {

PackageEntry enterPackage(QLineEdit* code, QLineEdit* name, const QString& roomClass, QWidget* parent)
{
    const PackageEntry p = readPackageEntry(modMain().Connection, code->text(), roomClass);
    if (p.pick.outcome == PackagePick::Outcome::Picked) {
        code->setText(p.pick.code);
        name->setText(p.pick.name);
        name->setCursorPosition(0);
    }
    if (!p.accepted()) {
        ui::message(p.message, p.title, p.informationIcon ? ui::Icon::Information : ui::Icon::None, parent);
        // Runs after the pick has filled the box, so a code just written there can be emptied
        // again.
        if (p.clearBox) {
            code->clear();
            if (code->isVisible())
                code->setFocus();
        }
    }
    return p;
}

} // namespace lab::cash
