#pragma once
// Keeps libraries that a program loads by name from being picked up from the current folder
// or other places a stranger could write to (a download folder, say).

namespace platform::dllsearch {

// On Windows: restricts the search for libraries loaded by name to the system folder, drops
// the current folder from it, and loads the system libraries that the system's own components
// ask for by name (version.dll, dwmapi.dll and others) from the system folder at once. Call it
// first thing in the program; libraries given by full path load as before. On Linux the loader
// never searches the current folder unless the environment says so, and nothing is done.
void harden();

} // namespace platform::dllsearch
