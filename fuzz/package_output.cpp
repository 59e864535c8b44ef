// The standard output of a setup package, cut into reads at places the input chooses.
#include <PackageOutput.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void readLine(const std::string& line)
{
    const auto parsed = PackageOutput::Parse(line);
    if (!parsed)
        return;
    PackageOutput::ProgressValue(parsed->rest);
    PackageOutput::DetentionValue(parsed->rest);
    PackageOutput::StartupStyleValue(parsed->rest);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the size of each read.
    const std::size_t chunk = data[0] % 16 + 1;
    const std::string_view output(reinterpret_cast<const char*>(data + 1), size - 1);
    PackageOutput::LineSplitter splitter;
    std::size_t delivered = 0;
    for (std::size_t at = 0; at < output.size(); at += chunk) {
        splitter.Append(output.substr(at, chunk));
        while (const auto line = splitter.Next()) {
            delivered += line->size();
            readLine(*line);
        }
    }
    if (const auto rest = splitter.Finish()) {
        delivered += rest->size();
        readLine(*rest);
    }
    if (delivered > output.size())
        __builtin_trap(); // lines that the output did not hold
    return 0;
}
