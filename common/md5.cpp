#include "common/md5.h"

#include <cstring>

namespace {

constexpr std::uint32_t rotateLeft(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Per-step additive constants: floor(abs(sin(i + 1)) * 2^32).
constexpr std::uint32_t sineTable[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void MD5Transform(std::uint32_t state[4], const unsigned char block[64])
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = static_cast<std::uint32_t>(block[i * 4]) |
               static_cast<std::uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<std::uint32_t>(block[i * 4 + 2]) << 16 |
               static_cast<std::uint32_t>(block[i * 4 + 3]) << 24;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        std::uint32_t f = 0;
        int word = 0;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            word = step;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            word = (5 * step + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            word = (3 * step + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            word = (7 * step) % 16;
            break;
        }
        const std::uint32_t rotated =
            rotateLeft(a + f + sineTable[step] + x[word], shifts[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void storeLittleEndian(unsigned char* out, const std::uint32_t* words, int count)
{
    for (int i = 0; i < count; ++i) {
        for (int byte = 0; byte < 4; ++byte)
            out[i * 4 + byte] = static_cast<unsigned char>(words[i] >> (8 * byte));
    }
}

} // namespace

void MD5Init(MD5Context* context)
{
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void MD5Update(MD5Context* context, const unsigned char* data, std::int32_t len)
{
    if (len <= 0)
        return;
    const auto length = static_cast<std::uint32_t>(len);
    std::uint32_t index = (context->count[0] >> 3) & 0x3F;
    const std::uint32_t bits = length << 3;
    context->count[0] += bits;
    if (context->count[0] < bits)
        ++context->count[1];
    context->count[1] += length >> 29;

    const std::uint32_t room = 64 - index;
    std::uint32_t consumed = 0;
    if (length >= room) {
        std::memcpy(&context->buffer[index], data, room);
        MD5Transform(context->state, context->buffer);
        for (consumed = room; consumed + 63 < length; consumed += 64)
            MD5Transform(context->state, &data[consumed]);
        index = 0;
    }
    std::memcpy(&context->buffer[index], &data[consumed], length - consumed);
}

void MD5Final(MD5Context* context, unsigned char digest[16])
{
    unsigned char bitCount[8];
    storeLittleEndian(bitCount, context->count, 2);
    const std::uint32_t index = (context->count[0] >> 3) & 0x3F;
    const std::uint32_t padLength = (index < 56) ? (56 - index) : (120 - index);
    static const unsigned char padding[64] = {0x80};
    MD5Update(context, padding, static_cast<std::int32_t>(padLength));
    MD5Update(context, bitCount, 8);
    storeLittleEndian(digest, context->state, 4);
    std::memset(context, 0, sizeof *context);
}

void md5Hex(char* out, const char* text)
{
    MD5Context context;
    MD5Init(&context);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // The length parameter is 32-bit signed: feed longer texts in pieces.
    constexpr std::size_t piece = 1u << 30;
    for (std::size_t left = std::strlen(text); left > 0;) {
        const std::size_t now = left < piece ? left : piece;
        MD5Update(&context, bytes, static_cast<std::int32_t>(now));
        bytes += now;
        left -= now;
    }
    unsigned char digest[16];
    MD5Final(&context, digest);
    static const char hexDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        out[i * 2] = hexDigits[digest[i] >> 4];
        out[i * 2 + 1] = hexDigits[digest[i] & 0x0F];
    }
    out[32] = '\0';
}
