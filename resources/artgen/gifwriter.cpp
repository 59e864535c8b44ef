#include "gifwriter.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace artwork {

namespace {

constexpr int kTransparentIndex = 255;
constexpr int kAlphaCutoff = 24;

int bucketOf(QRgb rgb)
{
    return ((qRed(rgb) >> 3) << 10) | ((qGreen(rgb) >> 3) << 5) | (qBlue(rgb) >> 3);
}

QRgb flatten(QRgb pixel, QRgb matte)
{
    const int alpha = qAlpha(pixel);
    auto mix = [alpha](int over, int under) {
        return (over * alpha + under * (255 - alpha)) / 255;
    };
    return qRgb(mix(qRed(pixel), qRed(matte)), mix(qGreen(pixel), qGreen(matte)),
                mix(qBlue(pixel), qBlue(matte)));
}

// Variable-length LZW as GIF wants it, packed into 255-byte sub-blocks.
class LzwEncoder
{
public:
    explicit LzwEncoder(QByteArray& out) : out_(out) {}

    void encode(const std::vector<uint8_t>& indices)
    {
        constexpr int minCodeSize = 8;
        const int clearCode = 1 << minCodeSize;
        const int endCode = clearCode + 1;
        out_.append(char(minCodeSize));
        resetTable(clearCode);
        writeCode(clearCode);
        int prefix = -1;
        for (uint8_t index : indices) {
            if (prefix < 0) {
                prefix = index;
                continue;
            }
            const int key = (prefix << 8) | index;
            const auto found = table_.find(key);
            if (found != table_.end()) {
                prefix = found->second;
                continue;
            }
            writeCode(prefix);
            if (nextCode_ < 4096) {
                table_.emplace(key, nextCode_++);
                if (nextCode_ > (1 << codeSize_) && codeSize_ < 12)
                    ++codeSize_;
            } else {
                writeCode(clearCode);
                resetTable(clearCode);
            }
            prefix = index;
        }
        if (prefix >= 0)
            writeCode(prefix);
        writeCode(endCode);
        flushBits();
        flushBlock();
        out_.append(char(0));
    }

private:
    void resetTable(int clearCode)
    {
        table_.clear();
        nextCode_ = clearCode + 2;
        codeSize_ = 9;
    }

    void writeCode(int code)
    {
        bitBuffer_ |= uint32_t(code) << bitCount_;
        bitCount_ += codeSize_;
        while (bitCount_ >= 8) {
            pushByte(uint8_t(bitBuffer_ & 0xff));
            bitBuffer_ >>= 8;
            bitCount_ -= 8;
        }
    }

    void flushBits()
    {
        if (bitCount_ > 0)
            pushByte(uint8_t(bitBuffer_ & 0xff));
        bitBuffer_ = 0;
        bitCount_ = 0;
    }

    void pushByte(uint8_t byte)
    {
        block_.push_back(byte);
        if (block_.size() == 255)
            flushBlock();
    }

    void flushBlock()
    {
        if (block_.empty())
            return;
        out_.append(char(block_.size()));
        out_.append(reinterpret_cast<const char*>(block_.data()), int(block_.size()));
        block_.clear();
    }

    QByteArray& out_;
    std::unordered_map<int, int> table_;
    int nextCode_ = 0;
    int codeSize_ = 9;
    uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
    std::vector<uint8_t> block_;
};

void appendWord(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

} // namespace

bool writeGif(const QString& fileName, const QVector<QImage>& frames, int delayMs,
              const QColor& matte, QString* error)
{
    if (frames.isEmpty()) {
        *error = QStringLiteral("an animation needs at least one frame");
        return false;
    }
    const QSize size = frames.first().size();
    const QRgb matteRgb = matte.rgb();

    // Popularity palette over 15-bit buckets, each entry the mean colour of its bucket.
    struct Bucket
    {
        quint64 count = 0, red = 0, green = 0, blue = 0;
    };
    std::vector<Bucket> buckets(1 << 15);
    QVector<QImage> argb;
    for (const QImage& frame : frames) {
        argb.push_back(frame.convertToFormat(QImage::Format_ARGB32));
        const QImage& image = argb.back();
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(line[x]) < kAlphaCutoff)
                    continue;
                const QRgb flat = flatten(line[x], matteRgb);
                Bucket& bucket = buckets[size_t(bucketOf(flat))];
                ++bucket.count;
                bucket.red += quint64(qRed(flat));
                bucket.green += quint64(qGreen(flat));
                bucket.blue += quint64(qBlue(flat));
            }
        }
    }
    std::vector<int> order;
    for (int i = 0; i < int(buckets.size()); ++i)
        if (buckets[size_t(i)].count)
            order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return buckets[size_t(a)].count > buckets[size_t(b)].count; });
    if (order.size() > 255)
        order.resize(255);
    std::array<QRgb, 256> palette{};
    for (size_t i = 0; i < order.size(); ++i) {
        const Bucket& bucket = buckets[size_t(order[i])];
        palette[i] = qRgb(int(bucket.red / bucket.count), int(bucket.green / bucket.count),
                          int(bucket.blue / bucket.count));
    }
    palette[kTransparentIndex] = matteRgb;
    const int paletteSize = int(order.size());

    std::vector<int> nearest(1 << 15, -1);
    auto indexOf = [&](QRgb rgb) {
        int& cached = nearest[size_t(bucketOf(rgb))];
        if (cached >= 0)
            return cached;
        int best = 0;
        int bestDistance = INT_MAX;
        for (int i = 0; i < paletteSize; ++i) {
            const int dr = qRed(palette[size_t(i)]) - qRed(rgb);
            const int dg = qGreen(palette[size_t(i)]) - qGreen(rgb);
            const int db = qBlue(palette[size_t(i)]) - qBlue(rgb);
            const int distance = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        cached = best;
        return best;
    };

    QByteArray out("GIF89a");
    appendWord(out, size.width());
    appendWord(out, size.height());
    out.append(char(0xf7)); // global table of 256 entries
    out.append(char(kTransparentIndex));
    out.append(char(0));
    for (QRgb rgb : palette) {
        out.append(char(qRed(rgb)));
        out.append(char(qGreen(rgb)));
        out.append(char(qBlue(rgb)));
    }
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever

    for (const QImage& image : argb) {
        if (image.size() != size) {
            *error = QStringLiteral("animation frames differ in size");
            return false;
        }
        out.append("\x21\xf9\x04", 3);
        out.append(char(0x09)); // restore to background, transparent index in use
        appendWord(out, std::max(1, delayMs / 10));
        out.append(char(kTransparentIndex));
        out.append(char(0));

        out.append(char(0x2c));
        appendWord(out, 0);
        appendWord(out, 0);
        appendWord(out, size.width());
        appendWord(out, size.height());
        out.append(char(0));

        std::vector<uint8_t> indices;
        indices.reserve(size_t(size.width() * size.height()));
        for (int y = 0; y < size.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < size.width(); ++x)
                indices.push_back(qAlpha(line[x]) < kAlphaCutoff
                                      ? uint8_t(kTransparentIndex)
                                      : uint8_t(indexOf(flatten(line[x], matteRgb))));
        }
        LzwEncoder(out).encode(indices);
    }
    out.append(char(0x3b));

    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        *error = QStringLiteral("cannot write %1").arg(fileName);
        return false;
    }
    return true;
}

} // namespace artwork
