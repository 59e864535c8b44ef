// 7z archives: the skin and the font and update packs are read through this reader.
#include <common/sevenzip.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sevenzip::Handle archive = sevenzip::Open7zMemory(data, size);
    if (!archive)
        return 0;
    for (const char* name : {"a.txt", "skin/layout.xml", "A.TXT", "folder\\b.bin", ""}) {
        int index = -1;
        std::uint64_t length = 0;
        if (sevenzip::Find7zItem(archive, name, &index, &length) != sevenzip::kOk)
            continue;
        std::vector<char> bytes(length);
        sevenzip::Unzip7zItem(archive, index, bytes.data());
    }
    sevenzip::Close7z(archive);
    return 0;
}
