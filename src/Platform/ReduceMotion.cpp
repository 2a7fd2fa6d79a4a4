#include "Platform/ReduceMotion.h"

void ReduceMotion::setReduceMotion(bool reduce)
{
    if (reduce == m_reduce)
        return;
    m_reduce = reduce;
    Q_EMIT reduceMotionChanged();
}
