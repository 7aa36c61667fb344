#pragma once

// The windows and report launchers that the main window can open, by name.
// Each subsystem wires its windows in with one line of the table in
// openers.cpp; a name without an opener shows "This function is not
// available yet." after the entry's rights test.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace lab {

// Opens one window (or runs one launcher) with the values its opener sets on
// it first: "caption", "ExamMode", "ChargeSlipMode", "mode", "arg"... A
// modal window is shown through ui::runModal. The answer is what the opener
// reads back from the window after it closed (a dialog's OK, a notice
// list's Valid), or an invalid QVariant.
using Opener = std::function<QVariant(const QVariantMap& params)>;

// The opener registered under that name, if any.
std::optional<Opener> findOpener(const QString& name);
void registerOpener(const QString& name, Opener opener);
void unregisterOpener(const QString& name);

// The names of every window and launcher that has an opener: the built
// table first, in its order, then any registered later (tests walk it to
// check every window the main window can open).
QStringList openerNames();

// Registers an opener for the life of the object (tests), restoring the
// previous one.
class ScopedOpener {
public:
    ScopedOpener(const QString& name, Opener opener);
    ~ScopedOpener();
    ScopedOpener(const ScopedOpener&) = delete;
    ScopedOpener& operator=(const ScopedOpener&) = delete;

private:
    QString m_name;
    std::optional<Opener> m_previous;
};

} // namespace lab
