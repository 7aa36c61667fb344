#pragma once

#include "platform/ui/prompt.h"

#include <functional>

namespace lab::ui {

// Every prompt of the program is held, where it is shown, to the rule that
// no transaction is open meanwhile (db::openTransactions). One that breaks
// it goes to the handler: by default a warning in the log, the prompt shown
// all the same (its words are still true); the tests' handler fails the
// running test, so every window a test drives is checked.
using PromptInTransactionHandler = std::function<void(const PromptRequest&)>;
// Installs a handler and answers the previous one (null restores the default).
PromptInTransactionHandler setPromptInTransactionHandler(PromptInTransactionHandler handler);

} // namespace lab::ui
