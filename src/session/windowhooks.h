#pragma once

#include <QString>
#include <functional>

namespace lab::hooks {

// Opens the main window. The application installs it at start (the main
// window lives in a library above this one); tests install a recorder.
void setShowMainWindow(std::function<void()> f);
void showMainWindow();

// Shows a short notice in the main window's status bar (after a print, where
// it went). The application installs the bar; the last notice is kept for
// whoever asks (tests).
void setShowStatus(std::function<void(const QString&)> f);
void showStatus(const QString& text);
QString lastStatus();

} // namespace lab::hooks
