#include "Timings.h"

namespace Timings {

Values& current()
{
    static Values values;
    return values;
}

} // namespace Timings
