/*
 * Runs the doctor search for a typed text and writes a hit into the caller's boxes, in the name
 * format its rules choose. A miss leaves the code box as typed and touches the name only under
 * missClearsName. Separately, requireDoctorName attaches the empty-name check to a box.
 */
#include "charging/common/doctorlookup.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>

namespace lab::entry {

void sayInvalidDoctor(QWidget* parent)
{
    ui::message(QStringLiteral("Invalid Doctor!"), QStringLiteral("Invalid Code"), ui::Icon::Exclamation, parent);
}

std::optional<PickedDoctor> lookUpDoctor(const QString& typed, QLineEdit* code, QLineEdit* name, const DoctorLookupRules& rules,
                                         QWidget* parent)
{
    bool cancelled = false;
    const std::optional<PickedDoctor> d = SearchDoctor(typed, &cancelled);
    if (!d) {
        // SearchDoctor has already told the user when nothing matched, so only a cancelled search
        // speaks here; otherwise two messages would follow each other.
        if (cancelled && rules.cancelSays)
            sayInvalidDoctor(parent);
        if (rules.missClearsName)
            name->clear();
        return std::nullopt;
    }
    if (code)
        code->setText(d->code);
    switch (rules.name) {
    case DoctorLookupRules::Name::LastFirst:
        name->setText(inpatientDoctorName(d->lastName, d->firstName));
        break;
    case DoctorLookupRules::Name::LastSpaceFirst:
        name->setText(d->lastName + QStringLiteral(", ") + d->firstName);
        break;
    case DoctorLookupRules::Name::TitleFirstLast:
        name->setText(outpatientDoctorName(d->lastName, d->firstName));
        break;
    }
    name->setCursorPosition(0);
    if (rules.lockName)
        name->setEnabled(false);
    return d;
}

std::optional<ui::Refusal> doctorNameMissing(const QLineEdit* name)
{
    // A name of blanks only counts as empty.
    if (!name->text().trimmed().isEmpty())
        return std::nullopt;
    return ui::Refusal{QStringLiteral("You have to fill-up doctor name first."), QStringLiteral("Incomplete data"), ui::Icon::Information};
}

void requireDoctorName(QLineEdit* name, const QList<QWidget*>& leaveFreely)
{
    // The box is captured by pointer, so its text is read when the check runs and not when it is
    // installed.
    ui::checkOnLeaving(name, {[name] { return doctorNameMissing(name); }, leaveFreely});
}

} // namespace lab::entry
