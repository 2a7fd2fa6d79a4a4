#include "Surface/WidgetViewFactory.h"

#include "Surface/WidgetLayoutCatalog.h"

#include <QWidget>
#include <algorithm>

WidgetViewFactory::WidgetViewFactory(WidgetContentTests& contentTests, QObject* parent)
    : QObject(parent)
    , m_contentTests(contentTests)
{
}

void WidgetViewFactory::registerKind(WidgetKind kind, Creator creator, ContentTest test)
{
    if (!creator) {
        unregisterKind(kind);
        return;
    }
    m_creators.insert(kind, std::move(creator));
    if (test)
        m_contentTests.setTest(kind, std::move(test));
    Q_EMIT registrationsChanged();
}

void WidgetViewFactory::unregisterKind(WidgetKind kind)
{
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
    return it == m_creators.constEnd() ? nullptr : (*it)(context);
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

void WidgetViewFactory::setIntegrationCards(WidgetFlow::CardStats stats, CardCreator creator)
{
    m_cardStats = std::move(stats);
    m_cardCreator = std::move(creator);
    Q_EMIT registrationsChanged();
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
