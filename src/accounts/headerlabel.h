#pragma once

#include <QFont>
#include <QLabel>

namespace lab::accounts {

// The large heading of the account windows ("lblHeader_0"), which
// EmbossHeader then gives its embossed copies.
inline QLabel* headerLabel(const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QStringLiteral("lblHeader_0"));
    QFont f = label->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace lab::accounts
