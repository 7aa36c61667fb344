#pragma once

// The specimen list that an exam line's Specimen cell opens over the exam
// table when its exam has several specimens: the same list, the same first
// pick and the same message in every window with an exam table. The window
// disables its table while the list is open and takes the pick back itself.

#include "charging/pricing/linecompletion.h"

#include <QList>

class QTreeWidget;
class QWidget;

namespace lab::entry {

// Fills the list with the specimens (code, name), the first one current,
// shows its frame and gives it the keyboard.
void showSpecimenList(QTreeWidget* list, QWidget* frame, const QList<pricing::Specimen>& specimens);

// "Please assign a specimen to the exam.": the exam has no specimen the
// list could offer.
void sayNoSpecimen(QWidget* parent);

} // namespace lab::entry
