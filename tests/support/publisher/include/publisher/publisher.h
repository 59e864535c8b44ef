#pragma once
// A publisher for tests: a fresh key and a self-issued certificate, written as PEM files.

#include <filesystem>
#include <string>

namespace testpublisher {

struct Publisher
{
    std::filesystem::path certificate; // PEM
    std::filesystem::path privateKey;  // PEM

    // Signs `file` in place (platform::trust::signFile).
    bool sign(const std::filesystem::path& file) const;
};

// Makes a publisher whose files are `<folder>/<name>.pem` and `<folder>/<name>.key`.
Publisher make(const std::filesystem::path& folder, const std::string& name);

} // namespace testpublisher
