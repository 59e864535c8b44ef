#include "platform/dllsearch.h"

namespace platform::dllsearch {

void harden()
{
    // The dynamic loader searches only the folders that the program, its libraries and the
    // environment name; the current folder is not among them by itself.
}

} // namespace platform::dllsearch
