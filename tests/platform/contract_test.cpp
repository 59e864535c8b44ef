// What the platform layer promises alike on every system, checked through its headers alone
// (no Qt), so that the same tests run against each system's sources. Scratch files live in a
// folder whose name holds blanks and Chinese.

#include "platform/childprocess.h"
#include "platform/codepage.h"
#include "platform/crash.h"
#include "platform/diskspace.h"
#include "platform/entrynamelocale.h"
#include "platform/filelock.h"
#include "platform/folders.h"
#include "platform/guid.h"
#include "platform/namedmutex.h"
#include "platform/processlist.h"
#include "platform/profile.h"
#include "platform/sharedblock.h"
#include "platform/stdiofile.h"
#include "platform/trust.h"
#include "platform/urldownload.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name = u8"plotwise contract 测试 ")
        : m_path(platform::folders::known(platform::folders::Known::Temp) /
                 fs::u8path(name + platform::guid::toString(platform::guid::create())))
    {
        fs::create_directories(m_path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / fs::u8path(name); }

private:
    fs::path m_path;
};

fs::path fixture(const std::string& name)
{
    return platform::folders::executableDir() / "fixtures" / name;
}

// This test program, copied into `folder`, so that a child runs from a path with blanks and
// Chinese in it.
fs::path copyOfThisProgram(const ScratchFolder& folder)
{
    const fs::path copy = folder / platform::folders::executablePath().filename().u8string();
    fs::copy_file(platform::folders::executablePath(), copy);
    return copy;
}

struct ChildResult
{
    std::string output;
    platform::ChildProcess::Exit exit;
};

ChildResult run(const std::string& commandLine)
{
    platform::ChildProcess child;
    EXPECT_TRUE(child.start(commandLine)) << commandLine;
    ChildResult result;
    char buffer[4096];
    while (const std::size_t got = child.readOutput(buffer, sizeof buffer))
        result.output.append(buffer, got);
    result.exit = child.wait();
    return result;
}

} // namespace

TEST(ContractProfile, ChangesOnlyTheLineItNamesAndFindsNamesWithoutCase)
{
    ScratchFolder folder;
    const fs::path file = folder / u8"配置 file.ini";
    // A GBK value (not UTF-8) and a comment must come back byte for byte.
    writeBytes(file,
               "; kept\r\n[Main]\r\nName=old\r\nLabel=\xB2\xE2\xCA\xD4\r\n\r\n[Other]\r\nA=1");
    ASSERT_TRUE(platform::profile::writeString(file, "main", "NAME", "new"));
    ASSERT_TRUE(platform::profile::writeString(file, "Other", "B", "2"));
    ASSERT_TRUE(platform::profile::writeString(file, "Added", "C", "\"quoted\""));
    EXPECT_EQ(readBytes(file), "; kept\r\n[Main]\r\nName=new\r\nLabel=\xB2\xE2\xCA\xD4\r\n\r\n"
                               "[Other]\r\nA=1\r\nB=2\r\n[Added]\r\nC=\"quoted\"\r\n");
    EXPECT_EQ(platform::profile::readString(file, "MAIN", "name"), "new");
    EXPECT_EQ(platform::profile::readString(file, "added", "c"), "quoted");
    EXPECT_EQ(platform::profile::readString(file, "Main", "missing"), std::nullopt);
    EXPECT_EQ(platform::profile::sections(file),
              (std::vector<std::string>{"Main", "Other", "Added"}));
    EXPECT_EQ(platform::profile::keys(file, "main"), (std::vector<std::string>{"Name", "Label"}));

    ASSERT_TRUE(platform::profile::removeKey(file, "Main", "label"));
    EXPECT_EQ(platform::profile::readString(file, "Main", "Label"), std::nullopt);
    EXPECT_EQ(platform::profile::readString(file, "Main", "Name"), "new");
}

TEST(ContractProfile, RefusesWhatWouldBreakTheLinesAndLeavesTheFile)
{
    ScratchFolder folder;
    const fs::path file = folder / "broken.ini";
    writeBytes(file, "[S]\nK=v\n");
    const struct
    {
        const char* section;
        const char* key;
        std::string value;
    } refused[] = {
        {"S", "K", "two\nlines"}, {"S", "K", std::string("nul\0byte", 8)},
        {"S", "a=b", "v"},        {"a]b", "K", "v"},
        {"", "K", "v"},           {"S", "", "v"},
    };
    for (const auto& write : refused) {
        EXPECT_FALSE(platform::profile::writeString(file, write.section, write.key, write.value))
            << write.section << " / " << write.key;
    }
    EXPECT_EQ(readBytes(file), "[S]\nK=v\n");
}

TEST(ContractProfile, WritersAtTheSameTimeKeepEachOthersKeys)
{
    ScratchFolder folder;
    const fs::path file = folder / "shared.ini";
    const int perWriter = 40;
    const auto writer = [&](const std::string& prefix) {
        for (int i = 0; i < perWriter; ++i)
            ASSERT_TRUE(platform::profile::writeString(file, "S", prefix + std::to_string(i), "v"));
    };
    std::thread first(writer, "a");
    std::thread second(writer, "b");
    first.join();
    second.join();
    EXPECT_EQ(platform::profile::keys(file, "S").size(), 2u * perWriter);
}

TEST(ContractCodepage, ConvertsGbkAndReplacesWhatItCannotHold)
{
    const std::string chinese = u8"中文";
    EXPECT_EQ(platform::codepage::toUtf8(936, "\xD6\xD0\xCE\xC4"), chinese);
    EXPECT_EQ(platform::codepage::fromUtf8(936, chinese), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(platform::codepage::toUtf8(936, "a\xFF"
                                              "b"),
              u8"a\uFFFDb");
    EXPECT_EQ(platform::codepage::fromUtf8(936, u8"x\U0001F600y"), "x?y");
    EXPECT_EQ(platform::codepage::toUtf8(1252, "\xE9"), u8"é");
    EXPECT_EQ(platform::codepage::toUtf8(65001, "ok"), "ok");
    EXPECT_EQ(platform::codepage::toUtf8(12345, "text"), "");

    const struct
    {
        std::string text;
        bool valid;
    } utf8[] = {{u8"中文 and ASCII", true},
                {"\xC0\xAF", false},
                {"\xED\xA0\x80", false},
                {"\xE4\xB8", false},
                {"", true}};
    for (const auto& sample : utf8)
        EXPECT_EQ(platform::codepage::isValidUtf8(sample.text), sample.valid) << sample.text;
}

TEST(ContractTrust, VerdictsOnSignedUnsignedAndAlteredFiles)
{
    ScratchFolder folder;
    const std::vector<fs::path> publisher{fixture("publisher.pem")};
    const std::vector<fs::path> stranger{fixture("stranger.pem")};
    using platform::trust::Verdict;
    using platform::trust::verifyFile;

    // Signed on another system with the command line: every verifier must accept it.
    const fs::path signedFile = folder / u8"已签名 file.bin";
    fs::copy_file(fixture("signed.bin"), signedFile);
    EXPECT_EQ(verifyFile(signedFile, publisher), Verdict::Trusted);
    EXPECT_EQ(verifyFile(signedFile, stranger), Verdict::UntrustedSigner);
    EXPECT_EQ(verifyFile(signedFile, {}), Verdict::NoPublishers);
    EXPECT_EQ(verifyFile(signedFile, {folder / "missing.pem"}), Verdict::NoPublishers);

    std::string bytes = readBytes(signedFile);
    bytes[0] ^= 0x01;
    const fs::path altered = folder / "altered.bin";
    writeBytes(altered, bytes);
    EXPECT_EQ(verifyFile(altered, publisher), Verdict::Altered);

    const fs::path plain = folder / "plain.bin";
    writeBytes(plain, "no trailer here");
    EXPECT_EQ(verifyFile(plain, publisher), Verdict::Unsigned);
    EXPECT_EQ(verifyFile(folder / "missing.bin", publisher), Verdict::Unreadable);
}

TEST(ContractTrust, SignsSoThatOnlyTheNamedPublisherIsTrusted)
{
    ScratchFolder folder;
    const std::string content = "publisher bytes\x00\x01\x02 end";
    const struct
    {
        const char* signer;
        platform::trust::Verdict verdict;
    } signers[] = {
        {"publisher", platform::trust::Verdict::Trusted},
        {"issued", platform::trust::Verdict::Trusted}, // issued by the publisher
        {"stranger", platform::trust::Verdict::UntrustedSigner},
    };
    for (const auto& signer : signers) {
        const fs::path file = folder / (std::string(signer.signer) + u8" 签名.exe");
        writeBytes(file, content);
        ASSERT_TRUE(platform::trust::signFile(file, fixture(std::string(signer.signer) + ".pem"),
                                              fixture(std::string(signer.signer) + ".key")));
        EXPECT_EQ(platform::trust::verifyFile(file, {fixture("publisher.pem")}), signer.verdict)
            << signer.signer;
        // Signing again replaces the signature, and removing it gives the content back.
        ASSERT_TRUE(platform::trust::signFile(file, fixture(std::string(signer.signer) + ".pem"),
                                              fixture(std::string(signer.signer) + ".key")));
        EXPECT_EQ(platform::trust::verifyFile(file, {fixture("publisher.pem")}), signer.verdict);
        ASSERT_TRUE(platform::trust::removeSignature(file));
        EXPECT_EQ(readBytes(file), content);
    }
    const fs::path file = folder / "unchanged.bin";
    writeBytes(file, content);
    EXPECT_FALSE(platform::trust::signFile(file, fixture("publisher.pem"), folder / "none.key"));
    EXPECT_EQ(readBytes(file), content);
}

TEST(ContractLocks, NamedMutexHasOneHolderAtATime)
{
    const std::string name =
        "PlotwiseContract_" + platform::guid::toString(platform::guid::create());
    platform::NamedMutex first(name);
    platform::NamedMutex second(name);
    ASSERT_TRUE(first.tryAcquire());
    EXPECT_FALSE(second.tryAcquire());
    first.release();
    EXPECT_TRUE(second.tryAcquire());
}

TEST(ContractLocks, FileLockWaitsAtMostItsTime)
{
    ScratchFolder folder;
    const fs::path file = folder / u8"锁 file";
    platform::filelock::FileLock first(file, std::chrono::milliseconds(0));
    ASSERT_TRUE(first.locked());
    const auto start = std::chrono::steady_clock::now();
    platform::filelock::FileLock second(file, std::chrono::milliseconds(100));
    EXPECT_FALSE(second.locked());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
}

TEST(ContractLocks, SharedBlockIsSeenByEveryOpenerUntilItsNameGoes)
{
    using platform::SharedBlock;
    const std::string name =
        "PlotwiseContract_" + platform::guid::toString(platform::guid::create());
    std::string error;
    SharedBlock attached;
    EXPECT_EQ(attached.open(name, 64, SharedBlock::Open::Attach, error),
              SharedBlock::Result::Missing);

    SharedBlock made;
    ASSERT_EQ(made.open(name, 64, SharedBlock::Open::Create, error), SharedBlock::Result::Opened)
        << error;
    EXPECT_EQ(made.data()[63], '\0');
    ASSERT_EQ(attached.open(name, 64, SharedBlock::Open::Attach, error),
              SharedBlock::Result::Opened)
        << error;
    ASSERT_TRUE(attached.lock());
    std::memcpy(attached.data(), "2,/a.dwg", 9);
    attached.unlock();
    ASSERT_TRUE(made.lock());
    EXPECT_STREQ(made.data(), "2,/a.dwg");
    made.unlock();

    made.removeName();
    SharedBlock later;
    EXPECT_EQ(later.open(name, 64, SharedBlock::Open::Attach, error), SharedBlock::Result::Missing);
}

TEST(ContractProcesses, ChildFromAFolderWithBlanksAndChineseReportsOutputAndExit)
{
    ScratchFolder folder;
    const fs::path program = copyOfThisProgram(folder);
    const std::string quoted = platform::quoteArgument(program.u8string());
    const ChildResult listed = run(quoted + " --gtest_list_tests --gtest_filter=ContractLocks.*");
    EXPECT_TRUE(listed.exit.normal);
    EXPECT_EQ(listed.exit.code, 0);
    EXPECT_NE(listed.output.find("NamedMutexHasOneHolderAtATime"), std::string::npos)
        << listed.output;

    const ChildResult failed = run(
        quoted + " --gtest_also_run_disabled_tests --gtest_filter=DISABLED_ContractChild.Fails");
    EXPECT_TRUE(failed.exit.normal);
    EXPECT_EQ(failed.exit.code, 1);

    platform::ChildProcess missing;
    EXPECT_FALSE(missing.start(platform::quoteArgument((folder / "missing program").u8string())));
    EXPECT_FALSE(missing.start(""));
}

TEST(ContractProcesses, FindsARunningProgramByItsFileName)
{
    const std::string self = platform::folders::executablePath().filename().u8string();
    EXPECT_NE(platform::processlist::findByExecutableName(self), 0);
    EXPECT_EQ(platform::processlist::findByExecutableName(
                  platform::processlist::executableFileName("no such plotwise program")),
              0);
}

TEST(ContractProcesses, CrashFilterReportsOnceAndTheProcessStillDies)
{
#if defined(__SANITIZE_THREAD__)
    // A crash filter writes its report with ordinary file calls, which are not safe in a
    // signal handler; the thread sanitizer stops the child at the first of them.
    GTEST_SKIP() << "the thread sanitizer ends a crashing child before its filter reports";
#endif
    ScratchFolder folder;
    const fs::path program = copyOfThisProgram(folder);
    const ChildResult crashed = run(platform::quoteArgument(program.u8string()) +
                                    " --gtest_also_run_disabled_tests"
                                    " --gtest_filter=DISABLED_ContractChild.Crashes");
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's own fault handler runs after the filter and ends the process with its
    // report and an error exit instead of the signal.
    EXPECT_FALSE(crashed.exit.normal && crashed.exit.code == 0);
#else
    EXPECT_FALSE(crashed.exit.normal);
#endif
    const std::string report = readBytes(folder / "crash report.txt");
    EXPECT_FALSE(report.empty()) << crashed.output;
    EXPECT_EQ(report.find('\n'), report.size() - 1) << report; // exactly one line
}

// Run only as a child of the tests above.
TEST(DISABLED_ContractChild, Fails)
{
    FAIL() << "as asked";
}

TEST(DISABLED_ContractChild, Crashes)
{
    static const fs::path report = platform::folders::executableDir() / "crash report.txt";
    platform::crash::setFilter([](const char* fault) {
        std::ofstream(report, std::ios::binary | std::ios::app) << fault << '\n';
    });
    // An address in the first page, which no process may touch. It is not null, so that the
    // undefined-behaviour checker of a sanitizer build lets the store reach the processor.
    // Read back from a volatile, so that no compiler sees the address as a constant.
    volatile std::uintptr_t firstPage = 16;
    *reinterpret_cast<volatile int*>(firstPage) = 1;
}

TEST(ContractFiles, DownloadOfAFileAddressReplacesTheTargetWhole)
{
    ScratchFolder source("plotwise-contract-source-");
    ScratchFolder target;
    const fs::path origin = source / "package.bin";
    writeBytes(origin, std::string(200000, 'p'));
    const fs::path saved = target / u8"下载 package.bin";
    writeBytes(saved, "old");
    const std::string address =
        "file://" + std::string(origin.has_root_name() ? "/" : "") + origin.generic_u8string();
    platform::urldownload::Observer observer;
    std::uint64_t reported = 0;
    observer.progress = [&](std::uint64_t received, std::uint64_t) {
        reported = received;
        return true;
    };
    ASSERT_EQ(platform::urldownload::toFile(address, saved, observer), platform::urldownload::Ok);
    EXPECT_EQ(readBytes(saved), readBytes(origin));
    EXPECT_FALSE(fs::exists(target / u8"下载 package.bin.download"));
    EXPECT_GT(reported, 0u);

    platform::urldownload::Observer stopping;
    stopping.progress = [](std::uint64_t, std::uint64_t) { return false; };
    EXPECT_NE(platform::urldownload::toFile(address, target / "aborted.bin", stopping),
              platform::urldownload::Ok);
    EXPECT_FALSE(fs::exists(target / "aborted.bin"));
}

TEST(ContractFiles, FoldersSpaceAndIdentifiers)
{
    EXPECT_TRUE(fs::is_regular_file(platform::folders::executablePath()));
    EXPECT_TRUE(fs::is_directory(platform::folders::known(platform::folders::Known::Temp)));
    ScratchFolder folder;
    const auto space = platform::diskspace::query(folder / "not yet" / "made");
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(space->total, 0u);
    EXPECT_LE(space->free, space->total);
    EXPECT_TRUE(platform::diskspace::query(platform::folders::executablePath()).has_value());

    std::set<std::string> seen;
    const std::regex form("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    for (int i = 0; i < 100; ++i) {
        const std::string text = platform::guid::toString(platform::guid::create());
        EXPECT_TRUE(std::regex_match(text, form)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(ContractFiles, StdioFilesOpenByNamesOfAnyScript)
{
    ScratchFolder folder;
    const fs::path file = folder / u8"图纸 清单.txt";
    std::FILE* out = platform::stdiofile::open(file, "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("first", out);
    std::FILE* reopened = platform::stdiofile::reopen(file, "ab", out);
    ASSERT_NE(reopened, nullptr);
    std::fputs(" second", reopened);
    std::fclose(reopened);
    EXPECT_EQ(readBytes(file), "first second");
    EXPECT_EQ(platform::stdiofile::open(folder / u8"没有.txt", "rb"), nullptr);
}

// Whether this thread's C library turns the character 图 into multibyte text.
bool convertsChinese()
{
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    return std::wcrtomb(bytes, L'\u56fe', &state) != static_cast<std::size_t>(-1);
}

TEST(ContractFiles, EntryNameLocaleHoldsChineseForItsScope)
{
    // From the "C" locale, in which the Windows programs run; on Linux a Qt application takes
    // the environment's.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    ASSERT_FALSE(convertsChinese());
    {
        const platform::EntryNameLocale outer;
        EXPECT_TRUE(convertsChinese());
        {
            const platform::EntryNameLocale inner;
            EXPECT_TRUE(convertsChinese());
        }
        EXPECT_TRUE(convertsChinese());
    }
    EXPECT_FALSE(convertsChinese());
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    std::setlocale(LC_CTYPE, before.c_str());
}
