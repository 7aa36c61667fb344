#pragma once

#include "suite/components.h"

#include <QHash>
#include <functional>
#include <optional>

namespace lab::suite {

// Creates the suite's components by registered class name, as the module
// always has. The program registers the real ones at start; tests register
// fakes under the same names.
class ComponentFactory {
public:
    using Maker = std::function<std::shared_ptr<Component>()>;

    static void registerClass(const QString& className, Maker maker);
    static void unregisterClass(const QString& className);
    static std::optional<Maker> maker(const QString& className);

    // Throws ComponentError when no class is registered under the name or
    // the object is not of the kind asked for.
    static std::shared_ptr<Component> createObject(const QString& className);

    template <class T>
    static std::shared_ptr<T> create(const QString& className)
    {
        auto object = std::dynamic_pointer_cast<T>(createObject(className));
        if (!object)
            throw ComponentError(QStringLiteral("The component %1 does not offer what is asked of it.").arg(className));
        return object;
    }
};

// Registers a maker for the life of the object and restores the previous one.
class ScopedComponent {
public:
    ScopedComponent(const QString& className, ComponentFactory::Maker maker);
    ~ScopedComponent();
    ScopedComponent(const ScopedComponent&) = delete;
    ScopedComponent& operator=(const ScopedComponent&) = delete;

private:
    QString m_name;
    std::optional<ComponentFactory::Maker> m_previous;
};

// Registers the suite's real components.
void registerSuiteComponents();

} // namespace lab::suite
