// Version-4 UUIDs from the system's cryptographic random source. The bytes are kept in the order
// of the text form.

#include "guidbits.h"

#include <openssl/rand.h>

namespace platform::guid {

Bytes create()
{
    Bytes guid{};
    if (RAND_bytes(guid.data(), static_cast<int>(guid.size())) != 1)
        return fromRandomDevice();
    markRandom(guid);
    return guid;
}

} // namespace platform::guid
