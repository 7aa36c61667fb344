#pragma once

#include <QMainWindow>

namespace lab {

// The laboratory module's main window, from which every other window opens.
class frmLABMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmLABMain(QWidget* parent = nullptr);

    // The one instance, created on first use.
    static frmLABMain* instance();
    static bool exists();
    static void destroyInstance();
};

} // namespace lab
