#include "charging/common/readerpick.h"
#include "lookup/frmlabsearchpf.h"
#include "platform/ui/prompt.h"

namespace lab::entry {

namespace {
void invalidDoctor(QWidget* parent)
{
    ui::message(QStringLiteral("Invalid Doctor!"), QStringLiteral("Invalid Code"), ui::Icon::Exclamation, parent);
}
} // namespace

std::optional<PickedDoctor> pickReader(const QString& typed, const QString& pathoSelection, ReaderPickRules rules, QWidget* parent)
{
    QString text = typed;
    if (pathoSelection.trimmed().compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0) {
        frmLabSearchPF* picker = frmLabSearchPF::instance();
        picker->IsPathologist = true;
        picker->SearchText = text;
        picker->ShowModal();
        const QString picked = picker->ResultCode().trimmed();
        if (!picked.isEmpty()) {
            text = picked;
        } else if (rules.pathologistRequired) {
            invalidDoctor(parent);
            return std::nullopt;
        }
    }
    bool cancelled = false;
    const std::optional<PickedDoctor> d = SearchDoctor(text, &cancelled);
    if (!d && cancelled)
        invalidDoctor(parent);
    return d;
}

} // namespace lab::entry
