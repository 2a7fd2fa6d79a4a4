/*
 * Looks up and runs per-kind predicates held in a hash, keeping no answers.
 */
#include "Surface/WidgetContentTests.h"

void WidgetContentTests::setTest(WidgetKind kind, Test test)
{
    if (test)
        m_tests.insert(kind, std::move(test));
    else
        m_tests.remove(kind);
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
    const auto it = m_tests.constFind(kind);
    // The end check comes first, so a missing kind never dereferences the iterator.
    return it != m_tests.constEnd() && (*it)(state, prefs);
}
