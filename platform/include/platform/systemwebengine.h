#pragma once
// The web-view engine that an installation on this system carries beside the program, where
// there is one: on Windows the engine library wke.dll in the program folder, whose exported
// functions are adapted to the engine table. The program's own engine library
// (kWebEngineLibrary) serves where this gives nothing.

#include "platform/webengine.h"

#include <filesystem>

namespace platform::webengine {

// The engine found in `programFolder`, started on the first call and the same table on every
// later one. Null when the folder has none (always so on Linux) or when it lacks a function
// that the table needs.
const Api* systemEngine(const std::filesystem::path& programFolder);

} // namespace platform::webengine
