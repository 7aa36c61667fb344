#pragma once

#include <QString>
#include <QStringList>

namespace lab::patientkind {

// The patient's kind in words: request lines store in-patients and
// out-patients as "I" and "O"; any other stored text (the cash windows
// store their caption, "Cash Patient") is shown as it stands.
QString caption(const QString& stored);

// The transplant and dialysis choices, by their stored number.
QStringList transplantChoices();
QStringList dialysisChoices();

// The choice a stored number stands for; a text that names none is shown as it stands.
QString choiceText(const QStringList& choices, const QString& stored);

} // namespace lab::patientkind
