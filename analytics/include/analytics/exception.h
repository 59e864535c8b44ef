#pragma once
// The one exception type of the tracker library.

#include <cstdint>
#include <exception>
#include <ostream>
#include <string>

namespace corvex::sensors {

class CxException : public std::exception
{
public:
    CxException() = default;
    CxException(std::int64_t code, std::string message);
    CxException(std::int64_t code, std::string message, std::string file, std::string function,
                std::uint32_t line);
    CxException(const CxException&) = default;
    CxException& operator=(const CxException&) = default;
    ~CxException() override = default;

    const char* what() const noexcept override { return m_message.c_str(); }

    void set(std::int64_t code, std::string message, std::string file, std::string function,
             std::uint32_t line);

    std::int64_t code() const { return m_code; }
    std::string message() const { return m_message; }
    std::string file() const { return m_file; }
    std::string function() const { return m_function; }
    std::uint32_t line() const { return m_line; }

    // "FileName: f<sep>FunctionName: g<sep>LineNo: 7<sep>Code: -1<sep>Message: m"
    std::string toString(const std::string& separator) const;

private:
    std::string m_file;
    std::string m_function;
    std::uint32_t m_line = 0;
    std::int64_t m_code = 0;
    std::string m_message;
};

// Five lines: Code, Message, Filename, FunctionName, LineNo.
std::ostream& operator<<(std::ostream& out, const CxException& error);

// Keeps `input` when it is empty or valid UTF-8, else converts it from the ANSI code page.
void ensureUtf8(const std::string& input, std::string& output);
std::string ensureUtf8(const std::string& input);

// The strict UTF-8 test the tracker applies to texts: printable ASCII, TAB, LF, CR and
// well-formed multi-byte sequences only.
bool isTrackerUtf8(const std::string& text);

} // namespace corvex::sensors
