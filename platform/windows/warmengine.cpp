// Windows cannot fork a loaded engine, so its converters load their engines themselves.

#include "platform/warmengine.h"

#include <cstdio>
#include <cstdlib>

namespace platform::warmengine {

bool enabled()
{
    return false;
}

std::optional<Ending> run(const std::filesystem::path&, const Job&, int, std::string& reason)
{
    reason = "warm engines need a system that forks";
    return std::nullopt;
}

void endAs(const Ending& ending)
{
    std::fflush(nullptr);
    std::_Exit(ending.kind == Ending::Kind::Signalled ? 3 : ending.code);
}

} // namespace platform::warmengine
