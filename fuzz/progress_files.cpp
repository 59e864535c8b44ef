// The converters' progress files, as the job thread reads and shows them.
#include <runner/progressfiles.h>

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const runner::StepProgress step = runner::parseStepProgress(text);
    runner::sizeText(step.size);
    runner::percentText(step.step);
    runner::parsePageProgress(text);
    return 0;
}
