#pragma once
// MD5 message digest (RFC 1321) with the classic three-call interface, and its text form.

#include <cstdint>

struct MD5Context
{
    std::uint32_t count[2];   // bits processed so far, modulo 2^64, low word first
    std::uint32_t state[4];   // A, B, C, D
    unsigned char buffer[64]; // bytes of the block not yet complete
};

void MD5Init(MD5Context* context);

// Adds `len` bytes of `data`. A length of 0 or less does nothing.
void MD5Update(MD5Context* context, const unsigned char* data, std::int32_t len);

// Pads the message, appends its length and writes the 16-byte digest. The context is not
// used again afterwards.
void MD5Final(MD5Context* context, unsigned char digest[16]);

// Writes the digest of the NUL-terminated `text` as 32 lower-case hexadecimal characters and
// a NUL into `out`, which must have room for 33 bytes.
void md5Hex(char* out, const char* text);
