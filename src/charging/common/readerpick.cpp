/*
 * Settles the reader of an exam line in up to two stages: the modal pathologist list may replace
 * the typed text, and SearchDoctor then resolves whatever text is left.
 */
#include "charging/common/readerpick.h"
#include "charging/common/doctorlookup.h"
#include "lookup/frmlabsearchpf.h"

namespace lab::entry {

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
            sayInvalidDoctor(parent);
            return std::nullopt;
        }
    }
    bool cancelled = false;
    const std::optional<PickedDoctor> d = SearchDoctor(text, &cancelled);
    // A search that found nothing without being cancelled gets no message here, because
    // SearchDoctor has already told the user.
    if (!d && cancelled)
        sayInvalidDoctor(parent);
    return d;
}

} // namespace lab::entry
