// The text that a second start of the program leaves in the hand-off block.
#include <shell/handoff.h>

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The block is read up to its first zero byte and decoded in the local 8-bit encoding.
    std::size_t length = 0;
    while (length < size && data[length] != 0)
        ++length;
    const QString text =
        QString::fromLocal8Bit(reinterpret_cast<const char*>(data), static_cast<int>(length));
    const handoff::Job job = handoff::parseJobText(text);
    handoff::absolutePath(job.path);
    return 0;
}
