// The tracker's staging file, left behind by earlier runs (possibly killed half-way).
#include "src/kit/kit.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (const std::string& record : corvex::sensors::kit::stagedRecords(content)) {
        // Every record goes into a JSON array of a batch: it must be a JSON object.
        Json::Value value;
        std::string errors;
        if (!reader->parse(record.data(), record.data() + record.size(), &value, &errors) ||
            !value.isObject())
            __builtin_trap();
    }
    return 0;
}
