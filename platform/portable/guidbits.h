#pragma once
// Helpers of the systems' GUID sources.

#include "platform/guid.h"

namespace platform::guid {

// Sets the version-4 and variant bits of random bytes.
void markRandom(Bytes& guid);

// A version-4 GUID from std::random_device, for when the system's source fails.
Bytes fromRandomDevice();

} // namespace platform::guid
