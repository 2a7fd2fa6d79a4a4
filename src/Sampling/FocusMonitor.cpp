/*
 * Stores the source's latest state before asking it to refresh.
 */
#include "Sampling/FocusMonitor.h"

#include "Platform/FocusModeSource.h"

FocusMonitor::FocusMonitor(FocusModeSource& source)
    : m_source(source)
{
}

void FocusMonitor::sample()
{
    m_state = m_source.state();
    m_source.refresh();
}
