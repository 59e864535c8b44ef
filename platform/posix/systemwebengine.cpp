#include "platform/systemwebengine.h"

namespace platform::webengine {

// Linux has no engine of the system's: the program's own engine library is the one.
const Api* systemEngine(const std::filesystem::path&)
{
    return nullptr;
}

} // namespace platform::webengine
