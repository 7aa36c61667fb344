#pragma once

#include "platform/ui/prompt.h"

#include <functional>

class QWidget;

namespace lab::ui {

// Every prompt of the program, and every modal window or dialog, is held,
// where it is shown, to the rule that no transaction is open meanwhile
// (db::openTransactions): it waits for the user, and every row and lock the
// save holds would wait with it. One that breaks it goes to the handler: by
// default a warning in the log, the window shown all the same; the tests'
// handler fails the running test, so every window a test drives is checked.
// A modal window comes to the handler as a request whose text names it.
using PromptInTransactionHandler = std::function<void(const PromptRequest&)>;
// Installs a handler and answers the previous one (null restores the default).
PromptInTransactionHandler setPromptInTransactionHandler(PromptInTransactionHandler handler);

// Reports a modal window (not a message box: the prompt service checks
// those) about to show while a transaction is open. The modal runner calls
// it for every window it runs; the command guard for every modal window
// that shows by other ways.
void checkModalOutsideTransaction(const QWidget* window);
// Whether the modal runner is running this window now (it checked it).
bool runningModal(const QWidget* window);

} // namespace lab::ui
