#include "platform/ui/forms.h"

#include <QApplication>
#include <QWidget>

namespace lab::ui {

QWidget* findTopLevel(const char* objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(objectName))
            return w;
    return nullptr;
}

} // namespace lab::ui
