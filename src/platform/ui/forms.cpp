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

void detachChildSignals(QWidget* window)
{
    for (QObject* child : window->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, window, nullptr);
}

} // namespace lab::ui
