#include "platform/privatefolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kOtherUser = 4321;

std::string read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class PrivateFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "privatefolder-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ::setenv("TMPDIR", root.c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");
        expected = root / ("work-" + std::to_string(::geteuid()));
    }
    void TearDown() override
    {
        ::unsetenv("TMPDIR");
        std::error_code error;
        fs::remove_all(root, error);
    }

    fs::path root;
    fs::path expected; // where the folder "work" lies without a runtime folder
};

TEST_F(PrivateFolderTest, IsMadeClosedAndTakenAgainWhenItIsTheUsersOwn)
{
    std::string error;
    const auto made = platform::privatefolder::make("work", error);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(*made, expected);
    struct stat info
    {};
    ASSERT_EQ(::lstat(made->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    write(*made / "kept", "x");
    EXPECT_EQ(platform::privatefolder::make("work", error), made);
    EXPECT_TRUE(fs::exists(*made / "kept"));
}

TEST_F(PrivateFolderTest, AFolderThatOthersMadeOrCanWriteIsRefused)
{
    struct Case
    {
        const char* name;
        // False when this user cannot set the case up.
        bool (*prepare)(const fs::path& folder, const fs::path& root);
    };
    const Case cases[] = {
        {"open to others",
         [](const fs::path& folder, const fs::path&) {
             return ::mkdir(folder.c_str(), 0700) == 0 && ::chmod(folder.c_str(), 0777) == 0;
         }},
        {"another user's",
         [](const fs::path& folder, const fs::path&) {
             // Giving a folder away needs root.
             return ::mkdir(folder.c_str(), 0700) == 0 &&
                    ::chown(folder.c_str(), kOtherUser, kOtherUser) == 0;
         }},
        {"a link to a closed folder",
         [](const fs::path& folder, const fs::path& root) {
             fs::create_directory_symlink(root / "target", folder);
             return ::mkdir((root / "target").c_str(), 0700) == 0;
         }},
        {"a file",
         [](const fs::path& folder, const fs::path&) {
             write(folder, "x");
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(expected, ignored);
        fs::remove_all(root / "target", ignored);
        if (!c.prepare(expected, root)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": cannot be set up by this user\n";
            continue;
        }
        std::string error;
        EXPECT_FALSE(platform::privatefolder::make("work", error));
        EXPECT_NE(error.find(expected.string()), std::string::npos) << error;
    }
}

TEST_F(PrivateFolderTest, LiesInTheRuntimeFolderOnlyWhenThatIsClosed)
{
    const fs::path runtime = root / "run";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    std::string error;
    EXPECT_EQ(platform::privatefolder::make("work", error), runtime / "work");

    ::chmod(runtime.c_str(), 0777);
    EXPECT_EQ(platform::privatefolder::make("work", error), expected);
    ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(PrivateFolderTest, ACopyReplacesALinkWithoutWritingThroughIt)
{
    const fs::path source = root / "source.exe";
    const fs::path victim = root / "victim";
    const fs::path target = root / "copy.exe";
    write(source, "new program");
    write(victim, "precious");
    fs::create_symlink(victim, target);

    ASSERT_TRUE(platform::privatefolder::copyFresh(source, target));
    EXPECT_EQ(read(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(read(target), "new program");
    EXPECT_NE(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::none);

    // A copy that fails leaves no earlier copy to be run in its place.
    EXPECT_FALSE(platform::privatefolder::copyFresh(root / "missing.exe", target));
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
}

} // namespace
