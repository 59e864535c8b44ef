#include "signaturetrailer.h"

#include "platform/trust.h"

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

namespace platform::trust {
namespace trailer {
namespace {

// The trailer: the signature (DER PKCS#7 signedData, detached, over the SHA-256 digest of the
// content before it), its length as four bytes little-endian, and the eight-byte magic.
constexpr std::array<char, 8> kMagic = {'P', 'W', 'S', 'I', 'G', 'N', '0', '1'};
constexpr std::uintmax_t kFooterSize = 4 + kMagic.size();
constexpr std::uint32_t kMaxSignatureSize = 1 << 20;

} // namespace

State read(const std::filesystem::path& file, Layout& layout)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || !in)
        return State::Unreadable;
    if (size < kFooterSize)
        return State::Absent;
    in.seekg(static_cast<std::streamoff>(size - kFooterSize));
    unsigned char footer[kFooterSize];
    if (!in.read(reinterpret_cast<char*>(footer), kFooterSize))
        return State::Unreadable;
    if (std::memcmp(footer + 4, kMagic.data(), kMagic.size()) != 0)
        return State::Absent;
    const std::uint32_t length = std::uint32_t(footer[0]) | std::uint32_t(footer[1]) << 8 |
                                 std::uint32_t(footer[2]) << 16 | std::uint32_t(footer[3]) << 24;
    if (length == 0 || length > kMaxSignatureSize || length > size - kFooterSize)
        return State::Damaged;
    layout.contentSize = size - kFooterSize - length;
    layout.signature.resize(length);
    in.seekg(static_cast<std::streamoff>(layout.contentSize));
    if (!in.read(layout.signature.data(), length))
        return State::Unreadable;
    return State::Present;
}

bool writeFooter(std::ostream& out, std::uint32_t length)
{
    const char footer[4] = {static_cast<char>(length & 0xFF), static_cast<char>(length >> 8 & 0xFF),
                            static_cast<char>(length >> 16 & 0xFF),
                            static_cast<char>(length >> 24 & 0xFF)};
    out.write(footer, sizeof footer);
    out.write(kMagic.data(), kMagic.size());
    return static_cast<bool>(out);
}

std::optional<Verdict> verdictOf(State state)
{
    switch (state) {
    case State::Unreadable:
        return Verdict::Unreadable;
    case State::Absent:
        return Verdict::Unsigned;
    case State::Damaged:
        return Verdict::Altered;
    case State::Present:
        break;
    }
    return std::nullopt;
}

} // namespace trailer

const char* describe(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Trusted:
        return "signed by a trusted publisher";
    case Verdict::Unsigned:
        return "not signed";
    case Verdict::Altered:
        return "altered after it was signed";
    case Verdict::UntrustedSigner:
        return "signed by an untrusted publisher";
    case Verdict::NoPublishers:
        return "no publisher certificate is configured";
    case Verdict::Unreadable:
        return "cannot be read";
    }
    return "unknown";
}

bool removeSignature(const std::filesystem::path& file)
{
    trailer::Layout layout;
    const trailer::State state = trailer::read(file, layout);
    if (state == trailer::State::Absent)
        return true;
    if (state != trailer::State::Present)
        return false;
    std::error_code error;
    std::filesystem::resize_file(file, layout.contentSize, error);
    return !error;
}

} // namespace platform::trust
