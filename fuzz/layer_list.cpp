// The viewer's layer list, as the layer selection splits and reads it.
#include <jobs/layershow.h>

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QVector<LayerEntry> entries = layerEntries(text.split(QLatin1Char(',')));
    if (entries.size() > text.count(QLatin1Char(',')) / 5 + 1)
        __builtin_trap(); // more layers than the text has groups of five
    return 0;
}
