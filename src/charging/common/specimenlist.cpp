/*
 * Fills and opens the list from which the user picks a line's specimen, and words the message for
 * an exam without one.
 */
#include "charging/common/specimenlist.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"

#include <QTreeWidget>

namespace lab::entry {

void showSpecimenList(QTreeWidget* list, QWidget* frame, const QList<pricing::Specimen>& specimens)
{
    // The widget is reused, so the previous exam's rows must go first.
    list->clear();
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Description")});
    list->setColumnWidth(0, ui::twips(1000));
    list->setColumnWidth(1, ui::twips(4000));
    list->setRootIsDecorated(false);
    for (const pricing::Specimen& s : specimens)
        new QTreeWidgetItem(list, {s.code, s.name});
    list->setCurrentItem(list->topLevelItem(0));
    frame->show();
    list->setVisible(true);
    // Must come before setFocus, as a disabled list would not accept the keyboard.
    list->setEnabled(true);
    list->setFocus();
}

void sayNoSpecimen(QWidget* parent)
{
    ui::message(QStringLiteral("Please assign a specimen to the exam."), QStringLiteral("No Specimen"), ui::Icon::Critical, parent);
}

} // namespace lab::entry
