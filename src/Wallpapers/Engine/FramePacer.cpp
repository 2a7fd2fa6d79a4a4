#include "Wallpapers/Engine/FramePacer.h"

#include <algorithm>
#include <cmath>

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
    // The shortest whole interval that keeps within the budget.
    const double fitting = std::isfinite(*middle) ? std::ceil(std::max(*middle, 0.0) / budget - 1e-6) : 1e9;
    const auto wanted = std::chrono::milliseconds(std::chrono::milliseconds::rep(
        std::clamp(fitting, double(fastInterval.count()), double(slowInterval.count()))));
    // An eighth either way changes nothing (a scene about at a limit stays
    // put), except to reach the limits themselves.
    const auto apart = std::chrono::abs(wanted - m_interval);
    const bool limit = wanted == fastInterval || wanted == slowInterval;
    if (apart.count() == 0 || (!limit && apart * 8 < m_interval))
        return false;
    m_interval = wanted;
    return true;
}

void FramePacer::reset()
{
    m_count = 0;
    m_interval = fastInterval;
}
