#include "common/md5.h"

#include <cstring>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <string>

namespace {

std::string hexOf(const unsigned char* digest)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 0x0F];
    }
    return text;
}

// Feeds `message` in pieces of the given sizes, cycling through them.
std::string digestInPieces(const std::string& message, const std::vector<int>& pieces)
{
    MD5Context context;
    MD5Init(&context);
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    std::size_t offset = 0;
    for (std::size_t i = 0; offset < message.size(); ++i) {
        const int size = pieces[i % pieces.size()];
        const int now =
            size <= 0 ? size
                      : static_cast<int>(std::min<std::size_t>(size, message.size() - offset));
        MD5Update(&context, bytes + offset, now);
        if (now > 0)
            offset += static_cast<std::size_t>(now);
    }
    unsigned char digest[16];
    MD5Final(&context, digest);
    return hexOf(digest);
}

std::string md5HexOf(const std::string& text)
{
    char out[33];
    std::memset(out, 'X', sizeof out);
    md5Hex(out, text.c_str());
    EXPECT_EQ(out[32], '\0');
    return out;
}

// An independent implementation to compare with.
std::string referenceDigest(const std::string& message)
{
    unsigned char digest[16];
    unsigned int size = 0;
    EVP_Digest(message.data(), message.size(), digest, &size, EVP_md5(), nullptr);
    return hexOf(digest);
}

TEST(Md5Test, PassesTheReferenceSuite)
{
    const struct
    {
        const char* message;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& entry : suite) {
        EXPECT_EQ(digestInPieces(entry.message, {1 << 20}), entry.digest) << entry.message;
        EXPECT_EQ(md5HexOf(entry.message), entry.digest) << entry.message;
    }
}

TEST(Md5Test, PieceSizesAndPadBoundariesDoNotChangeTheDigest)
{
    for (std::size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        std::string message;
        for (std::size_t i = 0; i < length; ++i)
            message += static_cast<char>('!' + (i * 7) % 90);
        const std::string expected = referenceDigest(message);
        EXPECT_EQ(md5HexOf(message), expected) << length;
        for (const auto& pieces :
             std::vector<std::vector<int>>{{1}, {3, 0, -5}, {63}, {64, 1}, {65, -1}})
            EXPECT_EQ(digestInPieces(message, pieces), expected) << length;
    }
    // Bytes above 0x7F and the lower-case text form.
    const std::string high = "\xB2\xE2\xCA\xD4\x81\x5C\xFF";
    const std::string text = md5HexOf(high);
    EXPECT_EQ(text, referenceDigest(high));
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
}

} // namespace
