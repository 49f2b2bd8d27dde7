// The CALPUFF path: time-varying flare files for the whole period.
#pragma once
#include "run/run.hpp"

namespace quelmar::driver {
// Returns false when a flare file cannot be opened (the main program then takes
// its error end).
bool MKFILCP(run::Run& run, int iout, int lst, int met, int log);

// Before the CALPUFF path: "WARNING: the step sequence lasts N s, longer than
// NSEP hours: ..." in `lst` when the step table (as the run preparation built
// it) repeats in NSEP files or has several rows, and the rows' durations,
// rounded to whole seconds as the loop runs them, add up to more than NSEP
// hours: each run of the sequence then starts again at once after the last
// (NSEP 1 included), not every NSEP hours.
void warn_sequence_restart(run::Run& run, int lst);
}
