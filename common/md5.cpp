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

// One step of each round: a = b + ((a + f(b, c, d) + word + constant) <<< shift). The 64 steps
// are written out so that every word index, constant and shift is known when compiling.
struct RoundF
{
    static constexpr std::uint32_t mix(std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        return (b & c) | (~b & d);
    }
};
struct RoundG
{
    static constexpr std::uint32_t mix(std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        return (b & d) | (c & ~d);
    }
};
struct RoundH
{
    static constexpr std::uint32_t mix(std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        return b ^ c ^ d;
    }
};
struct RoundI
{
    static constexpr std::uint32_t mix(std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        return c ^ (b | ~d);
    }
};

template <typename Round, int Step, int Word, int Shift>
inline void step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                 const std::uint32_t* x)
{
    a = b + rotateLeft(a + Round::mix(b, c, d) + x[Word] + sineTable[Step], Shift);
}

// Four consecutive steps of one round; the roles of a, b, c and d turn by one each step.
template <typename Round, int First, int W0, int W1, int W2, int W3, int S0, int S1, int S2, int S3>
inline void fourSteps(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                      const std::uint32_t* x)
{
    step<Round, First, W0, S0>(a, b, c, d, x);
    step<Round, First + 1, W1, S1>(d, a, b, c, x);
    step<Round, First + 2, W2, S2>(c, d, a, b, x);
    step<Round, First + 3, W3, S3>(b, c, d, a, x);
}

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

    fourSteps<RoundF, 0, 0, 1, 2, 3, 7, 12, 17, 22>(a, b, c, d, x);
    fourSteps<RoundF, 4, 4, 5, 6, 7, 7, 12, 17, 22>(a, b, c, d, x);
    fourSteps<RoundF, 8, 8, 9, 10, 11, 7, 12, 17, 22>(a, b, c, d, x);
    fourSteps<RoundF, 12, 12, 13, 14, 15, 7, 12, 17, 22>(a, b, c, d, x);

    fourSteps<RoundG, 16, 1, 6, 11, 0, 5, 9, 14, 20>(a, b, c, d, x);
    fourSteps<RoundG, 20, 5, 10, 15, 4, 5, 9, 14, 20>(a, b, c, d, x);
    fourSteps<RoundG, 24, 9, 14, 3, 8, 5, 9, 14, 20>(a, b, c, d, x);
    fourSteps<RoundG, 28, 13, 2, 7, 12, 5, 9, 14, 20>(a, b, c, d, x);

    fourSteps<RoundH, 32, 5, 8, 11, 14, 4, 11, 16, 23>(a, b, c, d, x);
    fourSteps<RoundH, 36, 1, 4, 7, 10, 4, 11, 16, 23>(a, b, c, d, x);
    fourSteps<RoundH, 40, 13, 0, 3, 6, 4, 11, 16, 23>(a, b, c, d, x);
    fourSteps<RoundH, 44, 9, 12, 15, 2, 4, 11, 16, 23>(a, b, c, d, x);

    fourSteps<RoundI, 48, 0, 7, 14, 5, 6, 10, 15, 21>(a, b, c, d, x);
    fourSteps<RoundI, 52, 12, 3, 10, 1, 6, 10, 15, 21>(a, b, c, d, x);
    fourSteps<RoundI, 56, 8, 15, 6, 13, 6, 10, 15, 21>(a, b, c, d, x);
    fourSteps<RoundI, 60, 4, 11, 2, 9, 6, 10, 15, 21>(a, b, c, d, x);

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
