#pragma once
// A folder for one user's temporary files that nobody else can have made or can write, and
// files created in it afresh. A folder of a fixed name in a temporary area that all users
// share could be made first by another user, who could then place links or programs in it.

#include <filesystem>
#include <optional>
#include <string>

namespace platform::privatefolder {

// The folder `name` for the current user's temporary files, made when it is missing. On
// POSIX it lies in XDG_RUNTIME_DIR when that is the user's own closed folder, else in the
// temporary folder (TMPDIR, else /tmp) with the user id appended to the name; on Windows in
// the user's own temporary folder. On POSIX an existing folder is taken only when it is a
// folder itself (not a link), owned by the user and closed to everyone else (mode 0700);
// otherwise nothing is returned and `error` says why.
std::optional<std::filesystem::path> make(const std::string& name, std::string& error);

// Copies `source` to `target`, replacing an earlier file: that is removed and the copy is
// created as a new file, never through a link that stands at `target`. The copy may be run
// by its owner. False when any step fails; no partial copy is left then.
bool copyFresh(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace platform::privatefolder
