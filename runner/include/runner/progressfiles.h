#pragma once
// The progress files that converters write and the texts the rows show for them.

#include <QString>

#include <cstdint>
#include <optional>

namespace runner {

// The step file of the version converter: the last "step" and "filesize" lines win, each
// taking the number after the line's last "="; a number that does not parse counts as 0.
struct StepProgress
{
    int step = 0;
    std::int64_t size = 0;
};
StepProgress parseStepProgress(const QByteArray& text);

// The page file of the renderer: "currpage" and "totalpage", read the same way.
struct PageProgress
{
    int current = 0;
    int total = 0;
};
PageProgress parsePageProgress(const QByteArray& text);

// Reads a progress file whole; nothing when it cannot be opened.
std::optional<QByteArray> readSmallFile(const QString& path);

// "60%/2.35MB" from 1 MiB up, "60%/1023.00KB" below.
QString sizeText(std::int64_t size);

// "40%" for status 2.
QString percentText(int status);

} // namespace runner
