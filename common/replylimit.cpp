#include "common/replylimit.h"

namespace plotwise::replies {

void BoundedBody::attachTo(CURL* handle)
{
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &BoundedBody::write);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
}

void BoundedBody::clear()
{
    m_text.clear();
    m_exceeded = false;
}

bool BoundedBody::append(const char* data, std::size_t length)
{
    if (m_exceeded || length > m_limit - m_text.size()) {
        m_exceeded = true;
        std::string().swap(m_text);
        return false;
    }
    m_text.append(data, length);
    return true;
}

std::size_t BoundedBody::write(char* data, std::size_t size, std::size_t count, void* self)
{
    const std::size_t total = size * count;
    // Any count other than `total` makes libcurl abort the transfer.
    return static_cast<BoundedBody*>(self)->append(data, total) ? total : 0;
}

namespace {

// The length of the valid UTF-8 sequence at the start of `text` and its code point, or a
// length of 0 when the bytes there are no valid sequence.
std::size_t decodeOne(std::string_view text, char32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool isControl(char32_t codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x2028 ||
           codePoint == 0x2029;
}

} // namespace

std::string printableExcerpt(std::string_view text, std::size_t characters)
{
    std::string excerpt;
    std::size_t written = 0;
    while (!text.empty()) {
        if (written == characters) {
            excerpt += "...";
            break;
        }
        char32_t codePoint = 0;
        const std::size_t length = decodeOne(text, codePoint);
        if (length == 0 || isControl(codePoint))
            excerpt.push_back('?');
        else
            excerpt.append(text.substr(0, length));
        text.remove_prefix(length == 0 ? 1 : length);
        ++written;
    }
    return excerpt;
}

} // namespace plotwise::replies
