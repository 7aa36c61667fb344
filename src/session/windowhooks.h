#pragma once

#include <functional>

namespace lab::hooks {

// Opens the main window. The application installs it at start (the main
// window lives in a library above this one); tests install a recorder.
void setShowMainWindow(std::function<void()> f);
void showMainWindow();

} // namespace lab::hooks
