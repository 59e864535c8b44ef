#pragma once
// How much of a web service's answer the programs take in. Every reply is read within one of
// these bounds, counted after any gzip or deflate coding has been undone: a service that
// sends more than its use can need is treated as one whose connection broke.

#include <cstddef>
#include <string>
#include <string_view>

#include <curl/curl.h>

namespace plotwise::replies {

// The JSON and text replies of the account, share, update, statistics, location and
// collector services. A picture code or QR code travels inside them as Base64.
inline constexpr std::size_t kServiceReplyBytes = 2 * 1024 * 1024;
// A picture fetched on its own, such as a user's head image.
inline constexpr std::size_t kPictureBytes = 4 * 1024 * 1024;
// The longest side, in pixels, of any picture decoded from a reply.
inline constexpr int kPictureSide = 4096;
// How many characters of a service's body an error line may show.
inline constexpr std::size_t kExcerptCharacters = 200;

// A libcurl write sink that keeps at most `limit` bytes. The first chunk past the limit ends
// the transfer with CURLE_WRITE_ERROR and drops what had arrived, so the caller sees a
// failed transfer and no partial text.
class BoundedBody
{
public:
    explicit BoundedBody(std::size_t limit = kServiceReplyBytes) : m_limit(limit) {}

    // Points `handle`'s write function and data at this sink.
    void attachTo(CURL* handle);
    void clear();

    const std::string& text() const { return m_text; }
    std::string take() { return std::move(m_text); }
    bool exceeded() const { return m_exceeded; }

    // Keeps `length` more bytes; false, and nothing kept, once the limit is passed.
    bool append(const char* data, std::size_t length);

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self);

private:
    std::string m_text;
    std::size_t m_limit;
    bool m_exceeded = false;
};

// A short excerpt of `text` fit for a terminal or a log line: at most `characters` UTF-8
// characters, with every control character and invalid byte replaced by '?', and "..."
// after a cut.
std::string printableExcerpt(std::string_view text, std::size_t characters = kExcerptCharacters);

} // namespace plotwise::replies
