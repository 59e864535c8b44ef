#pragma once
// The process-wide crash filter: a function called once when the process is about to die
// of a fault (an access violation, an abort, an illegal instruction and the like).
// The handler runs in the faulting thread, with the fault's name; it may do blocking work
// but must not rely on locks that the faulting thread may hold. Afterwards the process ends
// as it would have without the filter.

namespace platform::crash {

using Handler = void (*)(const char* faultName);

// Installs `handler`, replacing an earlier one. Null removes it.
void setFilter(Handler handler);

} // namespace platform::crash
