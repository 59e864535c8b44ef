// The update service's answer, as the update check reads it.
#include <dialogs/updatew.h>

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    parseUpdateAnswer(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    return 0;
}
