#pragma once

// PLOTWISE_STANDIN_MAIN(run) defines a stand-in program's entry point, which calls
// `int run(int argc, char** argv)` with the arguments in UTF-8. Windows hands a program its
// arguments in UTF-16, so there they are converted first; elsewhere they are passed on.

#ifdef _WIN32

#include <filesystem>
#include <string>
#include <vector>

namespace standin {

template <typename Run> int runWithUtf8Arguments(int argc, wchar_t** wideArguments, Run run)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(std::filesystem::path(wideArguments[i]).u8string());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return run(argc, argv.data());
}

} // namespace standin

#define PLOTWISE_STANDIN_MAIN(run)                                                                 \
    int wmain(int argc, wchar_t** wideArguments)                                                   \
    {                                                                                              \
        return standin::runWithUtf8Arguments(argc, wideArguments, run);                            \
    }

#else

#define PLOTWISE_STANDIN_MAIN(run)                                                                 \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        return run(argc, argv);                                                                    \
    }

#endif
