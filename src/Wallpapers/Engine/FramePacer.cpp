#include "Wallpapers/Engine/FramePacer.h"

#include <algorithm>

bool FramePacer::record(double costMs)
{
    m_costs[size_t(m_count++)] = costMs;
    if (m_count < window)
        return false;
    m_count = 0;
    // The median: a rebuild or a swapped-out page now and then decides
    // nothing.
    auto middle = m_costs.begin() + window / 2;
    std::nth_element(m_costs.begin(), middle, m_costs.end());
    const bool slow = m_slow ? *middle >= fastBelow : *middle > slowAbove;
    const bool changed = slow != m_slow;
    m_slow = slow;
    return changed;
}

void FramePacer::reset()
{
    m_count = 0;
    m_slow = false;
}
