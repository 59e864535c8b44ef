#pragma once
// libarchive turns the names of archive entries into text through the C library's locale of
// the calling thread, and under the "C" locale that the programs run in it gives no name at
// all for an entry with a character outside ASCII, such as a Chinese one. While an
// EntryNameLocale lives, the calling thread converts in a locale that holds such names. The
// rest of the process keeps its own where the C library has thread locales (a Windows C
// runtime without them shares the change among all threads while any scope lives).

#include <memory>

namespace platform {

class EntryNameLocale
{
public:
    EntryNameLocale();
    ~EntryNameLocale();
    EntryNameLocale(const EntryNameLocale&) = delete;
    EntryNameLocale& operator=(const EntryNameLocale&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

} // namespace platform
