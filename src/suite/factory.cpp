/*
 * Maps class names to maker functions and builds components from them. The map is shared by the
 * whole program, and ScopedComponent swaps one entry for as long as it lives.
 */
#include "suite/factory.h"

namespace lab::suite {

namespace {
QHash<QString, ComponentFactory::Maker>& makers()
{
    static QHash<QString, ComponentFactory::Maker> m;
    return m;
}
// Names match whatever their case or surrounding blanks, provided every access to the map goes
// through here.
QString key(const QString& name) { return name.trimmed().toLower(); }
} // namespace

void ComponentFactory::registerClass(const QString& className, Maker maker) { makers().insert(key(className), std::move(maker)); }
void ComponentFactory::unregisterClass(const QString& className) { makers().remove(key(className)); }

// Returns a copy of the maker, so it stays usable after the entry is replaced or removed.
std::optional<ComponentFactory::Maker> ComponentFactory::maker(const QString& className)
{
    const auto it = makers().constFind(key(className));
    if (it == makers().cend())
        return std::nullopt;
    return it.value();
}

std::shared_ptr<Component> ComponentFactory::createObject(const QString& className)
{
    const auto m = maker(className);
    if (!m)
        throw ComponentError(QStringLiteral("Cannot create the component %1: it is not installed on this workstation.").arg(className));
    std::shared_ptr<Component> object = (*m)();
    if (!object)
        throw ComponentError(QStringLiteral("Cannot create the component %1.").arg(className));
    return object;
}

// The previous maker is fetched in the initialiser list, before the body overwrites it. Scopes
// nested on one name must end in reverse order, or an outdated maker is put back.
ScopedComponent::ScopedComponent(const QString& className, ComponentFactory::Maker maker)
    : m_name(className), m_previous(ComponentFactory::maker(className))
{
    ComponentFactory::registerClass(className, std::move(maker));
}

ScopedComponent::~ScopedComponent()
{
    if (m_previous)
        ComponentFactory::registerClass(m_name, *m_previous);
    else
        ComponentFactory::unregisterClass(m_name);
}

} // namespace lab::suite
