#include "loopback/gzipbody.h"

#include <zlib.h>

#include <stdexcept>

namespace loopback {
namespace {

const char kHeader[] = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, '\xff'};

std::string deflateRaw(const std::string& data, int flush)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: deflateInit2");
    std::string out(deflateBound(&stream, data.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, flush);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

void appendLittleEndian(std::string& out, unsigned long value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::string gzipped(const std::string& data)
{
    std::string out(kHeader, sizeof kHeader);
    out += deflateRaw(data, Z_FINISH);
    appendLittleEndian(
        out, crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    appendLittleEndian(out, static_cast<unsigned long>(data.size()));
    return out;
}

std::string gzippedZeros(std::size_t megabytes)
{
    // One megabyte of zeros, deflated and fully flushed, is a byte-aligned run of blocks that
    // needs nothing before it: repeated, it decodes to that many megabytes.
    const std::string megabyte(1024 * 1024, '\0');
    const std::string piece = deflateRaw(megabyte, Z_FULL_FLUSH);
    const unsigned long pieceCrc = crc32(0, reinterpret_cast<const Bytef*>(megabyte.data()),
                                         static_cast<uInt>(megabyte.size()));
    std::string out(kHeader, sizeof kHeader);
    unsigned long crc = crc32(0, nullptr, 0);
    for (std::size_t i = 0; i < megabytes; ++i) {
        out += piece;
        crc = crc32_combine(crc, pieceCrc, static_cast<z_off_t>(megabyte.size()));
    }
    out += deflateRaw({}, Z_FINISH);
    appendLittleEndian(out, crc);
    appendLittleEndian(out, static_cast<unsigned long>(megabytes * megabyte.size()));
    return out;
}

namespace {

void appendBigEndian(std::string& out, unsigned long value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void appendChunk(std::string& out, const char* type, const std::string& data)
{
    appendBigEndian(out, static_cast<unsigned long>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBigEndian(out, crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                               static_cast<uInt>(typed.size())));
}

} // namespace

std::string blackPng(unsigned width, unsigned height)
{
    // Grey-scale, 8 bits: every row is a zero filter byte and `width` zero pixels, so the
    // image data is one run of zeros, deflated as gzippedZeros() does it.
    const std::size_t total = static_cast<std::size_t>(width + 1) * height;
    const std::string megabyte(1024 * 1024, '\0');
    const std::string piece = deflateRaw(megabyte, Z_FULL_FLUSH);
    const unsigned long pieceAdler = adler32(1, reinterpret_cast<const Bytef*>(megabyte.data()),
                                             static_cast<uInt>(megabyte.size()));
    std::string data = "\x78\xda";
    unsigned long adler = 1;
    std::size_t left = total;
    for (; left >= megabyte.size(); left -= megabyte.size()) {
        data += piece;
        adler = adler32_combine(adler, pieceAdler, static_cast<z_off_t>(megabyte.size()));
    }
    const std::string rest(left, '\0');
    data += deflateRaw(rest, Z_FINISH);
    adler = adler32_combine(
        adler, adler32(1, reinterpret_cast<const Bytef*>(rest.data()), static_cast<uInt>(left)),
        static_cast<z_off_t>(left));
    appendBigEndian(data, adler);

    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8 bits, grey, deflate, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", data);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace loopback
