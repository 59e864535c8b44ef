// A converter that tests script: it records its argument list and then does what its script
// says, so that a test can make a converter report progress, write its output, print, exit
// with any code, crash or hang.
//
// Environment:
//   SCRIPTED_ARGS          file that receives the arguments, one a line, percent-encoded
//                          (every byte outside '!'..'~' and '%' itself as %XX, upper case);
//                          when it names a folder, a new file "<program>.<n>.args" is made
//                          inside it (the program's own file name, a random number).
//   SCRIPTED_SCRIPT        the script text; lines or ';' separate commands.
//   SCRIPTED_SCRIPT_FILE   a file holding the script, used when SCRIPTED_SCRIPT is unset.
//   SCRIPTED_LIFETIME_MS   how long the program may live (60000 when unset): waiting, sleeping
//                          and hanging end with exit code 124 then, so that a converter whose
//                          test died does not linger.
// Without either, the file named as the program plus ".script" is read when it exists, so
// that copies of this program under several names can each follow their own script.
//
// Commands (words are separated by one blank; the last word takes the rest of the line):
//   write PATH TEXT    replace PATH by TEXT (\n, \r, \t and \\ are decoded)
//   append PATH TEXT   append TEXT to PATH
//   output PATH SIZE   write PATH with SIZE bytes (0 writes an empty file)
//   pages PATTERN N    write files 1..N named by PATTERN with %d replaced by the number
//   mkdir PATH         create the folder with its parents
//   remove PATH        remove the file
//   print TEXT         write TEXT to standard output and flush it
//   eprint TEXT        the same on standard error
//   sleep MS           sleep
//   waitfile PATH      sleep until PATH exists (lets a test hold a converter in place)
//   readline           read one line of standard input
//   exit CODE          end with CODE at once (the default at the end of the script is 0)
//   crash              die of a fault
//   hang               sleep for ever
// In every word, $1..$99 stand for the arguments, $last for the last one, $after(X) for
// the argument that follows the first argument X and $$ for a dollar sign.
#include "standinmain.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point deadline;

// Sleeps a while, or ends the program once its lifetime is over.
void pause(std::chrono::milliseconds duration)
{
    const auto now = Clock::now();
    if (now >= deadline)
        std::exit(124);
    std::this_thread::sleep_for(std::min<Clock::duration>(duration, deadline - now));
}

std::string percentEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text) {
        if (c > ' ' && c < 0x7f && c != '%') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

std::string decodeEscapes(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        default:
            out += text[i];
            break;
        }
    }
    return out;
}

class Script
{
public:
    explicit Script(std::vector<std::string> arguments) : args(std::move(arguments)) {}

    int run(const std::string& text);

private:
    std::string expand(const std::string& word) const;
    int execute(const std::string& line, bool& finished);

    std::vector<std::string> args; // without the program name
};

std::string Script::expand(const std::string& word) const
{
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '$' || i + 1 == word.size()) {
            out += word[i];
            continue;
        }
        const std::string rest = word.substr(i + 1);
        if (rest[0] == '$') {
            out += '$';
            ++i;
        } else if (rest.rfind("last", 0) == 0) {
            out += args.empty() ? std::string() : args.back();
            i += 4;
        } else if (rest.rfind("after(", 0) == 0 && rest.find(')') != std::string::npos) {
            const std::size_t close = rest.find(')');
            const std::string key = rest.substr(6, close - 6);
            for (std::size_t a = 0; a + 1 < args.size(); ++a) {
                if (args[a] == key) {
                    out += args[a + 1];
                    break;
                }
            }
            i += close + 1;
        } else if (std::isdigit(static_cast<unsigned char>(rest[0]))) {
            std::size_t digits = 1;
            if (rest.size() > 1 && std::isdigit(static_cast<unsigned char>(rest[1])))
                digits = 2;
            const std::size_t index = std::stoul(rest.substr(0, digits));
            if (index >= 1 && index <= args.size())
                out += args[index - 1];
            i += digits;
        } else {
            out += '$';
        }
    }
    return out;
}

bool writeFile(const std::string& path, const std::string& data, std::ios::openmode mode)
{
    std::ofstream file(fs::u8path(path), std::ios::binary | mode);
    file << data;
    return static_cast<bool>(file);
}

int Script::execute(const std::string& line, bool& finished)
{
    const std::size_t blank = line.find(' ');
    const std::string command = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    const std::size_t second = rest.find(' ');
    const std::string first = expand(rest.substr(0, second));
    const std::string tail = second == std::string::npos ? std::string() : rest.substr(second + 1);
    const std::string whole = expand(decodeEscapes(rest));

    if (command == "write" || command == "append") {
        const auto mode = command == "write" ? std::ios::trunc : std::ios::app;
        if (!writeFile(first, expand(decodeEscapes(tail)), std::ios::out | mode))
            std::cerr << "scripted: cannot write " << first << "\n";
    } else if (command == "output") {
        writeFile(first, std::string(std::stoul(tail), 'x'), std::ios::out | std::ios::trunc);
    } else if (command == "pages") {
        const int count = std::stoi(tail);
        for (int page = 1; page <= count; ++page) {
            std::string name = first;
            const std::size_t at = name.find("%d");
            if (at != std::string::npos)
                name.replace(at, 2, std::to_string(page));
            writeFile(name, "page " + std::to_string(page), std::ios::out | std::ios::trunc);
        }
    } else if (command == "mkdir") {
        std::error_code ignored;
        fs::create_directories(fs::u8path(first), ignored);
    } else if (command == "remove") {
        std::error_code ignored;
        fs::remove(fs::u8path(first), ignored);
    } else if (command == "print") {
        std::cout << whole << std::flush;
    } else if (command == "eprint") {
        std::cerr << whole << std::flush;
    } else if (command == "sleep") {
        const auto end = Clock::now() + std::chrono::milliseconds(std::stol(first));
        while (Clock::now() < end)
            pause(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
    } else if (command == "waitfile") {
        while (!fs::exists(fs::u8path(first)))
            pause(std::chrono::milliseconds(100));
    } else if (command == "readline") {
        std::string ignored;
        std::getline(std::cin, ignored);
    } else if (command == "exit") {
        finished = true;
        return std::stoi(first);
    } else if (command == "crash") {
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
        std::abort();
    } else if (command == "hang") {
        for (;;)
            pause(std::chrono::hours(1));
    } else if (!command.empty()) {
        std::cerr << "scripted: unknown command " << command << "\n";
        finished = true;
        return 125;
    }
    return 0;
}

int Script::run(const std::string& text)
{
    std::string line;
    std::istringstream lines(text);
    while (std::getline(lines, line)) {
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, ';')) {
            while (!part.empty() && (part.front() == ' ' || part.front() == '\t'))
                part.erase(part.begin());
            while (!part.empty() && (part.back() == '\r' || part.back() == ' '))
                part.pop_back();
            bool finished = false;
            const int code = execute(part, finished);
            if (finished)
                return code;
        }
    }
    return 0;
}

fs::path argumentRecord(const fs::path& named, const std::string& program)
{
    if (!fs::is_directory(named))
        return named;
    std::random_device random;
    for (;;) {
        fs::path candidate = named / (program + "." + std::to_string(random()) + ".args");
        // Opening for writing without replacing keeps two runs from sharing a file.
#ifdef _WIN32
        std::FILE* file = _wfopen(candidate.c_str(), L"wx");
#else
        std::FILE* file = std::fopen(candidate.c_str(), "wx");
#endif
        if (file) {
            std::fclose(file);
            return candidate;
        }
        if (errno != EEXIST)
            return candidate;
    }
}

std::string readWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

int run(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const char* lifetime = std::getenv("SCRIPTED_LIFETIME_MS");
    deadline = Clock::now() + std::chrono::milliseconds(lifetime ? std::atol(lifetime) : 60000);

    if (const char* record = std::getenv("SCRIPTED_ARGS"); record && *record) {
        std::string lines;
        for (const std::string& arg : args)
            lines += percentEncode(arg) + "\n";
        const std::string program = fs::u8path(argv[0]).filename().u8string();
        writeFile(argumentRecord(fs::u8path(record), program).u8string(), lines,
                  std::ios::out | std::ios::trunc);
    }

    std::string script;
    if (const char* text = std::getenv("SCRIPTED_SCRIPT")) {
        script = text;
    } else if (const char* file = std::getenv("SCRIPTED_SCRIPT_FILE")) {
        script = readWhole(fs::u8path(file));
    } else {
        const fs::path own = fs::u8path(std::string(argv[0]) + ".script");
        if (fs::exists(own))
            script = readWhole(own);
    }
    return Script(std::move(args)).run(script);
}

} // namespace

PLOTWISE_STANDIN_MAIN(run)
