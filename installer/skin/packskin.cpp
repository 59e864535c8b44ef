// Packs the installer's skin into a 7z archive: packskin <archive> <folder>... Every file
// below each folder goes in under its path relative to that folder, in name order, so that
// the same input gives the same archive.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: packskin <archive.7z> <folder>...\n");
        return 2;
    }
    std::vector<std::pair<std::string, fs::path>> files;
    for (int i = 2; i < argc; ++i) {
        const fs::path folder = argv[i];
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().filename() == "manifest.txt")
                continue;
            files.emplace_back(fs::relative(entry.path(), folder).generic_string(), entry.path());
        }
    }
    std::sort(files.begin(), files.end());

    archive* writer = archive_write_new();
    archive_write_set_format_7zip(writer);
    if (archive_write_open_filename(writer, argv[1]) != ARCHIVE_OK) {
        std::fprintf(stderr, "packskin: %s\n", archive_error_string(writer));
        return 1;
    }
    for (const auto& [name, path] : files) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
        archive_entry_set_mtime(entry, 0, 0);
        if (archive_write_header(writer, entry) != ARCHIVE_OK ||
            archive_write_data(writer, bytes.data(), bytes.size()) < 0) {
            std::fprintf(stderr, "packskin: %s: %s\n", name.c_str(), archive_error_string(writer));
            return 1;
        }
        archive_entry_free(entry);
    }
    if (archive_write_close(writer) != ARCHIVE_OK) {
        std::fprintf(stderr, "packskin: %s\n", archive_error_string(writer));
        return 1;
    }
    archive_write_free(writer);
    return 0;
}
