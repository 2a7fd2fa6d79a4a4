#pragma once

#include "Platform/ReduceMotion.h"

// The desktop's reduce-motion wish, set by a test.
class FakeReduceMotion : public ReduceMotion
{
    Q_OBJECT
public:
    using ReduceMotion::ReduceMotion;

    void setReduce(bool reduce) { setReduceMotion(reduce); }
};
