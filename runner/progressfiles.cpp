#include "runner/progressfiles.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <climits>

namespace runner {

namespace {

// The number after a line's last "=", 0 when it does not parse.
std::int64_t numberAfterLastEquals(const QByteArray& line)
{
    const int equals = line.lastIndexOf('=');
    bool ok = false;
    const std::int64_t value = line.mid(equals + 1).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

template <typename Visit> void forEachLine(const QByteArray& text, Visit&& visit)
{
    for (const QByteArray& line : text.split('\n'))
        visit(line.endsWith('\r') ? line.left(line.size() - 1) : line);
}

int clampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

StepProgress parseStepProgress(const QByteArray& text)
{
    StepProgress progress;
    forEachLine(text, [&](const QByteArray& line) {
        if (line.startsWith("step"))
            progress.step = clampToInt(numberAfterLastEquals(line));
        else if (line.startsWith("filesize"))
            progress.size = numberAfterLastEquals(line);
    });
    return progress;
}

PageProgress parsePageProgress(const QByteArray& text)
{
    PageProgress progress;
    forEachLine(text, [&](const QByteArray& line) {
        if (line.startsWith("currpage"))
            progress.current = clampToInt(numberAfterLastEquals(line));
        else if (line.startsWith("totalpage"))
            progress.total = clampToInt(numberAfterLastEquals(line));
    });
    return progress;
}

std::optional<QByteArray> readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString sizeText(std::int64_t size)
{
    // Formatted by hand rather than by the C library, whose decimal point follows the locale.
    constexpr std::int64_t mebibyte = 1048576;
    if (size >= mebibyte)
        return QStringLiteral("60%/") + QString::number(double(size) / 1024 / 1024, 'f', 2) +
               QStringLiteral("MB");
    return QStringLiteral("60%/") + QString::number(double(size) / 1024, 'f', 2) +
           QStringLiteral("KB");
}

QString percentText(int status)
{
    // In 64 bits: a converter may write any step number.
    return QString::number(qint64(status) * 20) + QLatin1Char('%');
}

} // namespace runner
