#pragma once

#include "Models/ActivitySummary.h"
#include "Models/InputRhythm.h"

// One stored day: the activity summary and the input totals. The rhythm's
// rate and daily average and the summary's idle flag are never stored and
// read back as 0 and false.
struct DailyStats {
    ActivitySummary summary;
    InputRhythm rhythm;
};
