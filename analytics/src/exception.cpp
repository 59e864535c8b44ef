#include <analytics/exception.h>

#include <platform/codepage.h>

#include <cstring>
#include <utility>

namespace corvex::sensors {

CxException::CxException(std::int64_t code, std::string message)
    : m_code(code), m_message(std::move(message))
{}

CxException::CxException(std::int64_t code, std::string message, std::string file,
                         std::string function, std::uint32_t line)
    : m_file(std::move(file)), m_function(std::move(function)), m_line(line), m_code(code),
      m_message(std::move(message))
{}

void CxException::set(std::int64_t code, std::string message, std::string file,
                      std::string function, std::uint32_t line)
{
    *this = CxException(code, std::move(message), std::move(file), std::move(function), line);
}

std::string CxException::toString(const std::string& separator) const
{
    return "FileName: " + m_file + separator + "FunctionName: " + m_function + separator +
           "LineNo: " + std::to_string(m_line) + separator + "Code: " + std::to_string(m_code) +
           separator + "Message: " + m_message;
}

std::ostream& operator<<(std::ostream& out, const CxException& error)
{
    out << "Code: " << error.code() << std::endl;
    out << "Message: " << error.message() << std::endl;
    out << "Filename: " << error.file() << std::endl;
    out << "FunctionName: " << error.function() << std::endl;
    out << "LineNo: " << error.line() << std::endl;
    return out;
}

bool isTrackerUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    auto continuation = [&](std::size_t at, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return at < size && bytes[at] >= low && bytes[at] <= high;
    };
    std::size_t i = 0;
    while (i < size) {
        const unsigned char c = bytes[i];
        if (c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0x7E)) {
            i += 1;
        } else if (c >= 0xC2 && c <= 0xDF && continuation(i + 1)) {
            i += 2;
        } else if (c == 0xE0 && continuation(i + 1, 0xA0) && continuation(i + 2)) {
            i += 3;
        } else if (((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) && continuation(i + 1) &&
                   continuation(i + 2)) {
            i += 3;
        } else if (c == 0xED && continuation(i + 1, 0x80, 0x9F) && continuation(i + 2)) {
            i += 3;
        } else if (c == 0xF0 && continuation(i + 1, 0x90) && continuation(i + 2) &&
                   continuation(i + 3)) {
            i += 4;
        } else if (c >= 0xF1 && c <= 0xF3 && continuation(i + 1) && continuation(i + 2) &&
                   continuation(i + 3)) {
            i += 4;
        } else if (c == 0xF4 && continuation(i + 1, 0x80, 0x8F) && continuation(i + 2) &&
                   continuation(i + 3)) {
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

void ensureUtf8(const std::string& input, std::string& output)
{
    if (input.empty() || isTrackerUtf8(input)) {
        output = input;
        return;
    }
    // The conversion of the system stops at the first NUL character.
    const std::string ansi(input.c_str(), std::strlen(input.c_str()));
    output = platform::codepage::ansiToUtf8(ansi);
}

std::string ensureUtf8(const std::string& input)
{
    std::string output;
    ensureUtf8(input, output);
    return output;
}

} // namespace corvex::sensors
