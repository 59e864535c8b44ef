// Profile files. The file is parsed into lines that keep their exact bytes, including the
// line ending, so that a rewrite reproduces every line it does not change. Locking and
// replacing the file are the system's part (profilestore.h).

#include "platform/profile.h"

#include "profilestore.h"

#include <fstream>
#include <iterator>

namespace platform::profile {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Only ASCII letters fold: bytes of a multi-byte character (GBK, UTF-8) are never
// touched, so a trailing byte that happens to equal a letter still compares exactly.
char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

enum class LineKind
{
    Other, // blank, comment, or text the profile rules ignore
    Section,
    Entry,
};

struct Line
{
    std::string bytes;  // the content, without the line ending
    std::string ending; // "\r\n", "\n", "\r" or empty for a last line without one
    LineKind kind = LineKind::Other;
    std::string name;  // section or key name, trimmed
    std::string value; // entry value, trimmed
};

void classify(Line& line, bool first)
{
    std::string_view text = line.bytes;
    if (first && text.substr(0, utf8Bom.size()) == utf8Bom)
        text.remove_prefix(utf8Bom.size());
    text = trim(text);
    if (text.empty() || text.front() == ';')
        return;
    if (text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos)
            return;
        line.kind = LineKind::Section;
        line.name = std::string(trim(text.substr(1, close - 1)));
        return;
    }
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return;
    const auto name = trim(text.substr(0, equals));
    if (name.empty())
        return;
    line.kind = LineKind::Entry;
    line.name = std::string(name);
    line.value = std::string(trim(text.substr(equals + 1)));
}

// A parsed file: its lines in order, each able to reproduce its bytes.
struct Document
{
    std::vector<Line> lines;
    std::string newline = "\r\n"; // used for lines the writer adds

    static Document parse(const std::string& content)
    {
        Document document;
        bool sawEnding = false;
        std::size_t start = 0;
        while (start < content.size()) {
            std::size_t end = start;
            while (end < content.size() && content[end] != '\n' && content[end] != '\r')
                ++end;
            Line line;
            line.bytes = content.substr(start, end - start);
            std::size_t next = end;
            if (next < content.size()) {
                if (content[next] == '\r' && next + 1 < content.size() && content[next + 1] == '\n')
                    next += 2;
                else
                    next += 1;
                line.ending = content.substr(end, next - end);
                if (!sawEnding) {
                    document.newline = line.ending;
                    sawEnding = true;
                }
            }
            document.lines.push_back(std::move(line));
            start = next;
        }
        document.classifyAll();
        return document;
    }

    void classifyAll()
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Line& line = lines[i];
            line.kind = LineKind::Other;
            line.name.clear();
            line.value.clear();
            classify(line, i == 0);
        }
    }

    std::string serialize() const
    {
        std::string out;
        for (const Line& line : lines) {
            out += line.bytes;
            out += line.ending;
        }
        return out;
    }

    // Index of the first section header with this name, or lines.size().
    std::size_t findSection(std::string_view section) const
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == LineKind::Section && equalsIgnoringCase(lines[i].name, section))
                return i;
        }
        return lines.size();
    }

    // One past the last line that belongs to the section starting at `header`.
    std::size_t sectionEnd(std::size_t header) const
    {
        std::size_t i = header + 1;
        while (i < lines.size() && lines[i].kind != LineKind::Section)
            ++i;
        return i;
    }

    std::size_t findEntry(std::size_t header, std::string_view key) const
    {
        const std::size_t end = sectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            if (lines[i].kind == LineKind::Entry && equalsIgnoringCase(lines[i].name, key))
                return i;
        }
        return lines.size();
    }

    Line makeLine(std::string bytes) const
    {
        Line line;
        line.bytes = std::move(bytes);
        line.ending = newline;
        return line;
    }

    void ensureLastLineEnded()
    {
        if (!lines.empty() && lines.back().ending.empty())
            lines.back().ending = newline;
    }

    void set(std::string_view section, std::string_view key, std::string_view value)
    {
        std::size_t header = findSection(section);
        if (header == lines.size()) {
            ensureLastLineEnded();
            lines.push_back(makeLine("[" + std::string(section) + "]"));
            lines.push_back(makeLine(std::string(key) + "=" + std::string(value)));
            classifyAll();
            return;
        }
        const std::size_t entry = findEntry(header, key);
        if (entry != lines.size()) {
            // Keep the key as the file spells it and the line's own ending.
            Line& line = lines[entry];
            line.bytes = line.name + "=" + std::string(value);
            classifyAll();
            return;
        }
        // A new key goes after the section's last entry, ahead of the blank lines and
        // comments that usually separate it from the next section.
        std::size_t insertAt = header + 1;
        const std::size_t end = sectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            if (lines[i].kind == LineKind::Entry)
                insertAt = i + 1;
        }
        if (insertAt == lines.size())
            ensureLastLineEnded();
        else if (lines[insertAt - 1].ending.empty())
            lines[insertAt - 1].ending = newline;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                     makeLine(std::string(key) + "=" + std::string(value)));
        classifyAll();
    }

    bool remove(std::string_view section, std::string_view key)
    {
        const std::size_t header = findSection(section);
        if (header == lines.size())
            return false;
        const std::size_t entry = findEntry(header, key);
        if (entry == lines.size())
            return false;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(entry));
        classifyAll();
        return true;
    }
};

std::optional<std::string> readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool validName(std::string_view name, char forbidden)
{
    if (trim(name).empty() || trim(name).size() != name.size())
        return false;
    for (char c : name) {
        if (c == '\r' || c == '\n' || c == '\0' || c == forbidden)
            return false;
    }
    return true;
}

bool validValue(std::string_view value)
{
    for (char c : value) {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

template <typename Edit> bool modify(const fs::path& file, Edit edit)
{
    return store::rewrite(file, [&](std::string& content) {
        Document document = Document::parse(content);
        if (!edit(document))
            return false; // nothing to change
        content = document.serialize();
        return true;
    });
}

std::string unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// Adds `name` unless a name that differs from it only in case is there already.
void addOnceIgnoringCase(std::vector<std::string>& names, const std::string& name)
{
    for (const auto& known : names) {
        if (equalsIgnoringCase(known, name))
            return;
    }
    names.push_back(name);
}

} // namespace

std::optional<std::string> readString(const fs::path& file, std::string_view section,
                                      std::string_view key)
{
    const auto content = readFile(file);
    if (!content)
        return std::nullopt;
    return readStringFromContent(*content, section, key);
}

std::optional<std::string> readStringFromContent(std::string_view content, std::string_view section,
                                                 std::string_view key)
{
    const Document document = Document::parse(std::string(content));
    const std::size_t header = document.findSection(section);
    if (header == document.lines.size())
        return std::nullopt;
    const std::size_t entry = document.findEntry(header, key);
    if (entry == document.lines.size())
        return std::nullopt;
    return unquote(document.lines[entry].value);
}

bool writeStrings(const fs::path& file, std::string_view section,
                  const std::vector<std::pair<std::string, std::string>>& entries)
{
    if (!validName(section, ']'))
        return false;
    for (const auto& [key, value] : entries) {
        if (!validName(key, '=') || key.front() == '[' || key.front() == ';' || !validValue(value))
            return false;
    }
    return modify(file, [&](Document& document) {
        for (const auto& [key, value] : entries)
            document.set(section, key, value);
        return !entries.empty();
    });
}

bool writeString(const fs::path& file, std::string_view section, std::string_view key,
                 std::string_view value)
{
    return writeStrings(file, section, {{std::string(key), std::string(value)}});
}

bool removeKey(const fs::path& file, std::string_view section, std::string_view key)
{
    std::error_code error;
    if (!fs::exists(file, error))
        return true;
    return modify(file, [&](Document& document) { return document.remove(section, key); });
}

std::vector<std::string> keys(const fs::path& file, std::string_view section)
{
    std::vector<std::string> names;
    const auto content = readFile(file);
    if (!content)
        return names;
    const Document document = Document::parse(*content);
    const std::size_t header = document.findSection(section);
    if (header == document.lines.size())
        return names;
    const std::size_t end = document.sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const Line& line = document.lines[i];
        if (line.kind != LineKind::Entry)
            continue;
        addOnceIgnoringCase(names, line.name);
    }
    return names;
}

std::vector<std::string> sections(const fs::path& file)
{
    std::vector<std::string> names;
    const auto content = readFile(file);
    if (!content)
        return names;
    const Document document = Document::parse(*content);
    for (const Line& line : document.lines) {
        if (line.kind != LineKind::Section)
            continue;
        addOnceIgnoringCase(names, line.name);
    }
    return names;
}

} // namespace platform::profile
