#pragma once
// The signature trailer of signed files (docs/signed-files.md): the signature, its length as
// four bytes little-endian, and an eight-byte magic, after the publisher's own bytes.

#include "platform/trust.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace platform::trust::trailer {

constexpr std::size_t kDigestSize = 32; // SHA-256 of the content

struct Layout
{
    std::uintmax_t contentSize = 0;
    std::string signature; // DER
};

enum class State
{
    Absent,
    Present,
    Damaged,
    Unreadable,
};

// Finds the trailer of `file` and reads its signature.
State read(const std::filesystem::path& file, Layout& layout);

// The verdict that a trailer's state settles by itself: nothing for a trailer that is present,
// whose signature must still be checked.
std::optional<Verdict> verdictOf(State state);

// Writes the length and the magic after a signature of `length` bytes.
bool writeFooter(std::ostream& out, std::uint32_t length);

} // namespace platform::trust::trailer
