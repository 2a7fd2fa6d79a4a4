#include "Surface/WidgetContentTests.h"

#include "Catalogue/WidgetKindInfo.h"
#include "State/AppState.h"

bool WidgetContentTests::isFeatureOwned(WidgetKind kind)
{
    return WidgetKindInfo::of(kind).content == WidgetContentOwner::feature;
}

bool WidgetContentTests::setTest(WidgetKind kind, Test test)
{
    if (!isFeatureOwned(kind))
        return false;
    if (test)
        m_tests.insert(kind, std::move(test));
    else
        m_tests.remove(kind);
    return true;
}

void WidgetContentTests::removeTest(WidgetKind kind)
{
    m_tests.remove(kind);
}

bool WidgetContentTests::hasTest(WidgetKind kind) const
{
    return m_tests.contains(kind);
}

bool WidgetContentTests::hasContent(WidgetKind kind, const AppState& state, const PreferencesStore& prefs) const
{
    if (!isFeatureOwned(kind))
        return false;
    const auto it = m_tests.constFind(kind);
    if (it != m_tests.constEnd())
        return (*it)(state, prefs);
    return fallback(kind, state);
}

bool WidgetContentTests::fallback(WidgetKind kind, const AppState& state)
{
    switch (kind) {
    case WidgetKind::screenTime:
        return state.activity().activeSeconds >= 60 || !state.rankedApps().isEmpty();
    case WidgetKind::wordOfDay:
        return true;
    default:
        return false;
    }
}
