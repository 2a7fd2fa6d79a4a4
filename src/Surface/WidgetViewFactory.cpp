/*
 * Keeps one creator function per widget kind and builds views from it on request, beside a pair of
 * functions for summary cards. Registering stores a function under a fresh serial and returns a
 * handle that undoes it; the serial tells the handle whether its own registration is still in
 * place. Questions of content and order go to the layout catalogue, narrowed to kinds that have a
 * creator.
 */
#include "Surface/WidgetViewFactory.h"

#include "Surface/WidgetLayoutCatalog.h"

#include <QWidget>
#include <algorithm>

WidgetViewFactory::WidgetViewFactory(WidgetContentTests& contentTests, QObject* parent)
    : QObject(parent)
    , m_contentTests(contentTests)
{
}

Registration WidgetViewFactory::registerKind(WidgetKind kind, Creator creator, ContentTest test)
{
    // An empty creator counts as removing the kind's current view, and the handle returned has
    // nothing to undo.
    if (!creator) {
        unregisterKind(kind);
        return {};
    }
    const quint64 serial = ++m_lastSerial;
    m_creators.insert(kind, Entry {std::move(creator), serial});
    // Read before the move below, which leaves test in an unspecified state; the handle needs it
    // too, to remove a test only if it brought one.
    const bool withTest = static_cast<bool>(test);
    if (withTest)
        m_contentTests.setTest(kind, std::move(test));
    Q_EMIT registrationsChanged();
    return Registration([this, kind, serial, withTest] {
        const auto it = m_creators.constFind(kind);
        // If serial 3 registered a kind and serial 4 replaced it, handle 3 finds 4 stored and
        // leaves both view and test alone.
        if (it == m_creators.constEnd() || it->serial != serial)
            return;
        m_creators.erase(it);
        if (withTest)
            m_contentTests.removeTest(kind);
        Q_EMIT registrationsChanged();
    });
}

void WidgetViewFactory::unregisterKind(WidgetKind kind)
{
    // Nothing was removed, so listeners are not told of a change.
    if (m_creators.remove(kind) == 0)
        return;
    m_contentTests.removeTest(kind);
    Q_EMIT registrationsChanged();
}

bool WidgetViewFactory::hasView(WidgetKind kind) const
{
    return m_creators.contains(kind);
}

QWidget* WidgetViewFactory::create(WidgetKind kind, const WidgetViewContext& context) const
{
    const auto it = m_creators.constFind(kind);
    return it == m_creators.constEnd() ? nullptr : it->creator(context);
}

bool WidgetViewFactory::hasContent(WidgetKind kind, const AppState& state, const PreferencesStore& prefs) const
{
    return hasView(kind) && WidgetLayoutCatalog::hasContent(kind, state, prefs, m_contentTests);
}

std::vector<WidgetKind> WidgetViewFactory::orderedKinds(
    const AppState& state, const PreferencesStore& prefs, WidgetSurface surface) const
{
    std::vector<WidgetKind> kinds = WidgetLayoutCatalog::orderedKinds(state, prefs, surface, m_contentTests);
    std::erase_if(kinds, [this](WidgetKind kind) { return !hasView(kind); });
    return kinds;
}

Registration WidgetViewFactory::setIntegrationCards(WidgetFlow::CardStats stats, CardCreator creator)
{
    m_cardStats = std::move(stats);
    m_cardCreator = std::move(creator);
    // Shares the counter with the views; it is raised before use, so the 0 of a cleared
    // m_cardSerial matches no handle.
    const quint64 serial = m_cardSerial = ++m_lastSerial;
    Q_EMIT registrationsChanged();
    return Registration([this, serial] {
        if (m_cardSerial != serial)
            return;
        m_cardStats = {};
        m_cardCreator = {};
        m_cardSerial = 0;
        Q_EMIT registrationsChanged();
    });
}

QList<SimpleIntegrationStats> WidgetViewFactory::cardStats(WidgetKind kind) const
{
    return m_cardStats ? m_cardStats(kind) : QList<SimpleIntegrationStats>();
}

QWidget* WidgetViewFactory::createCard(
    const SimpleIntegrationStats& stats, WidgetKind kind, const WidgetViewContext& context) const
{
    return m_cardCreator ? m_cardCreator(stats, kind, context) : nullptr;
}
