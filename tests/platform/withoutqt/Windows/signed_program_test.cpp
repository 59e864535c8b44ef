// Signatures on real Windows programs: the trailer leaves a program startable, and only the
// publisher's intact signature is trusted.

#include "platform/childprocess.h"
#include "platform/folders.h"
#include "platform/guid.h"
#include "platform/trust.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using platform::trust::Verdict;

namespace {

fs::path fixture(const std::string& name)
{
    return platform::folders::executableDir() / "fixtures" / name;
}

// Runs the program and tells whether it listed its tests and ended with 0.
bool starts(const fs::path& program)
{
    platform::ChildProcess child;
    if (!child.start(platform::quoteArgument(program.u8string()) +
                     " --gtest_list_tests --gtest_filter=WindowsSignedProgram.*"))
        return false;
    std::string output;
    char buffer[4096];
    while (const std::size_t got = child.readOutput(buffer, sizeof buffer))
        output.append(buffer, got);
    const platform::ChildProcess::Exit exit = child.wait();
    return exit.normal && exit.code == 0 &&
           output.find("OnlyThePublishersIntactProgramIsTrusted") != std::string::npos;
}

} // namespace

TEST(WindowsSignedProgram, OnlyThePublishersIntactProgramIsTrusted)
{
    const fs::path folder =
        platform::folders::known(platform::folders::Known::Temp) /
        fs::u8path(u8"签名 程序 " + platform::guid::toString(platform::guid::create()));
    fs::create_directories(folder);
    const fs::path self = platform::folders::executablePath();
    const std::vector<fs::path> publisher{fixture("publisher.pem")};

    const fs::path plain = folder / fs::u8path(u8"未签名 程序.exe");
    fs::copy_file(self, plain);
    EXPECT_EQ(platform::trust::verifyFile(plain, publisher), Verdict::Unsigned);

    const fs::path stranger = folder / fs::u8path(u8"陌生人 程序.exe");
    fs::copy_file(self, stranger);
    ASSERT_TRUE(
        platform::trust::signFile(stranger, fixture("stranger.pem"), fixture("stranger.key")));
    EXPECT_EQ(platform::trust::verifyFile(stranger, publisher), Verdict::UntrustedSigner);

    const fs::path trusted = folder / fs::u8path(u8"已签名 程序.exe");
    fs::copy_file(self, trusted);
    ASSERT_TRUE(
        platform::trust::signFile(trusted, fixture("publisher.pem"), fixture("publisher.key")));
    EXPECT_EQ(platform::trust::verifyFile(trusted, publisher), Verdict::Trusted);
    EXPECT_TRUE(starts(trusted)) << "the signature trailer keeps the program startable";

    // One byte of the code changed after signing.
    const fs::path altered = folder / fs::u8path(u8"改动 程序.exe");
    fs::copy_file(trusted, altered);
    {
        std::fstream file(altered, std::ios::binary | std::ios::in | std::ios::out);
        file.seekg(static_cast<std::streamoff>(fs::file_size(self) / 2));
        const char byte = static_cast<char>(file.get());
        file.seekp(static_cast<std::streamoff>(fs::file_size(self) / 2));
        file.put(static_cast<char>(byte ^ 0x20));
    }
    EXPECT_EQ(platform::trust::verifyFile(altered, publisher), Verdict::Altered);

    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
