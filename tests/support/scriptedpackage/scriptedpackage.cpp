// A program that plays the setup package, the uninstaller of an earlier installation or the
// installed program, as its file name says:
//
//   "Plotwise" (.exe)        appends its arguments to $SCRIPTED_STARTED_FILE and exits 0,
//                            after $SCRIPTED_LINGER_MS milliseconds when that is set;
//   "Ml..._un_asa.exe"       runs the script in $SCRIPTED_UNINSTALLER_SCRIPT;
//   any other name           runs the script in $SCRIPTED_PACKAGE_SCRIPT.
//
// Without a script it prints "State=Success". Script lines, one command each:
//   say TEXT        TEXT and a line feed on standard output ("\r" and "\n" escapes allowed)
//   write TEXT      TEXT without a line feed
//   noise N         N bytes on standard error
//   sleep MS        pause
//   args FILE       one line per argument into FILE
//   install         makes the folder of -instdir= with Plotwise and uninst.ep (copies of
//                   this program) in it
//   reportpaths     says InstPath=, ExePath= and UninstEp= for that folder
//   exit CODE       ends with CODE
//   crash           ends by a signal
// The script ends with exit code 0 when no exit line comes.

#include "standinmain.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
const std::string kProgramName = "Plotwise.exe";
#else
const std::string kProgramName = "Plotwise";
#endif

fs::path ownProgram()
{
#ifdef _WIN32
    std::wstring path(32768, L'\0');
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
#else
    return fs::canonical("/proc/self/exe");
#endif
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'r')) {
            out += text[i + 1] == 'n' ? '\n' : '\r';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string argumentValue(const std::vector<std::string>& arguments, const std::string& prefix)
{
    for (const std::string& argument : arguments)
        if (argument.rfind(prefix, 0) == 0)
            return argument.substr(prefix.size());
    return {};
}

int runScript(const char* scriptVariable, const std::vector<std::string>& arguments)
{
    const char* scriptPath = std::getenv(scriptVariable);
    if (!scriptPath || !*scriptPath) {
        std::cout << "State=Success\n" << std::flush;
        return 0;
    }
    std::ifstream script(scriptPath);
    std::string line;
    while (std::getline(script, line)) {
        const auto space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (command == "say") {
            std::cout << unescape(rest) << '\n' << std::flush;
        } else if (command == "write") {
            std::cout << unescape(rest) << std::flush;
        } else if (command == "noise") {
            const std::string bytes(std::stoul(rest), 'e');
            std::cerr << bytes << std::flush;
        } else if (command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(rest)));
        } else if (command == "args") {
            std::ofstream out(rest);
            for (const std::string& argument : arguments)
                out << argument << '\n';
        } else if (command == "install") {
            const fs::path folder = fs::u8path(argumentValue(arguments, "-instdir="));
            fs::create_directories(folder);
            const fs::path self = ownProgram();
            fs::copy_file(self, folder / kProgramName, fs::copy_options::overwrite_existing);
            fs::copy_file(self, folder / "uninst.ep", fs::copy_options::overwrite_existing);
        } else if (command == "reportpaths") {
            const fs::path folder = fs::u8path(argumentValue(arguments, "-instdir="));
            std::cout << "InstPath=" << folder.u8string() << "\n"
                      << "ExePath=" << (folder / kProgramName).u8string() << "\n"
                      << "UninstEp=" << (folder / "uninst.ep").u8string() << "\n"
                      << std::flush;
        } else if (command == "exit") {
            return std::stoi(rest);
        } else if (command == "crash") {
            std::signal(SIGABRT, SIG_DFL);
            std::abort();
        }
    }
    return 0;
}

int run(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string name = fs::u8path(argv[0]).filename().u8string();
    if (name == kProgramName) {
        if (const char* started = std::getenv("SCRIPTED_STARTED_FILE")) {
            std::ofstream out(started, std::ios::app);
            out << "started";
            for (const std::string& argument : arguments)
                out << ' ' << argument;
            out << '\n';
        }
        if (const char* linger = std::getenv("SCRIPTED_LINGER_MS"))
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(linger)));
        return 0;
    }
    const std::string uninstallerSuffix = "_un_asa.exe";
    if (name.rfind("Ml", 0) == 0 && name.size() > uninstallerSuffix.size() &&
        name.compare(name.size() - uninstallerSuffix.size(), uninstallerSuffix.size(),
                     uninstallerSuffix) == 0)
        return runScript("SCRIPTED_UNINSTALLER_SCRIPT", arguments);
    return runScript("SCRIPTED_PACKAGE_SCRIPT", arguments);
}

} // namespace

PLOTWISE_STANDIN_MAIN(run)
