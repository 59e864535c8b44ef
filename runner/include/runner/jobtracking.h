#pragma once
// Hands the end of every converter run to the application context and the tracker.

#include "runner/taskreport.h"

namespace runner {

// Names the run's conversion from the context's values, stores the new target format and
// conversion pair there and sends the task event. GUI thread only.
void publishTaskEvent(const TaskEvent& event);

// Notes the start of a converter run in the context.
void noteJobStart();

} // namespace runner
