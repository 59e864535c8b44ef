#include "platform/trust.h"

#include "publisher/publisher.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;
using platform::trust::Verdict;

namespace {

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class TrustTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        publisher = testpublisher::make(folder, "publisher");
        stranger = testpublisher::make(folder, "stranger");
    }

    fs::path signedFile(const std::string& content, const testpublisher::Publisher& by)
    {
        const fs::path file = folder / "setup.exe";
        writeAll(file, content);
        EXPECT_TRUE(by.sign(file));
        return file;
    }

    QTemporaryDir dir;
    fs::path folder;
    testpublisher::Publisher publisher;
    testpublisher::Publisher stranger;
};

TEST_F(TrustTest, VerdictsOverSignedUnsignedAlteredAndForeignFiles)
{
    const std::string content(200000, 'x');
    struct Case
    {
        const char* what;
        std::function<fs::path()> make;
        Verdict expected;
    };
    const Case cases[] = {
        {"signed by the publisher", [&] { return signedFile(content, publisher); },
         Verdict::Trusted},
        {"an empty file signed", [&] { return signedFile("", publisher); }, Verdict::Trusted},
        {"not signed",
         [&] {
             writeAll(folder / "plain.exe", content);
             return folder / "plain.exe";
         },
         Verdict::Unsigned},
        {"a content byte changed",
         [&] {
             const fs::path file = signedFile(content, publisher);
             std::string bytes = readAll(file);
             bytes[1000] = 'y';
             writeAll(file, bytes);
             return file;
         },
         Verdict::Altered},
        {"bytes added before the trailer",
         [&] {
             const fs::path file = signedFile(content, publisher);
             std::string bytes = readAll(file);
             bytes.insert(0, "MZ");
             writeAll(file, bytes);
             return file;
         },
         Verdict::Altered},
        {"a signature byte changed",
         [&] {
             const fs::path file = signedFile(content, publisher);
             std::string bytes = readAll(file);
             bytes[content.size() + 40] ^= 0x55;
             writeAll(file, bytes);
             return file;
         },
         Verdict::Altered},
        {"a length beyond the file",
         [&] {
             const fs::path file = signedFile("abc", publisher);
             std::string bytes = readAll(file);
             bytes[bytes.size() - 10] = '\x7f';
             writeAll(file, bytes);
             return file;
         },
         Verdict::Altered},
        {"signed by a stranger", [&] { return signedFile(content, stranger); },
         Verdict::UntrustedSigner},
        {"a missing file", [&] { return folder / "none.exe"; }, Verdict::Unreadable},
    };
    for (const Case& c : cases) {
        const fs::path file = c.make();
        EXPECT_EQ(platform::trust::verifyFile(file, {publisher.certificate}), c.expected) << c.what;
    }
}

TEST_F(TrustTest, NothingIsTrustedWithoutAPublisher)
{
    const fs::path file = signedFile("payload", publisher);
    EXPECT_EQ(platform::trust::verifyFile(file, {}), Verdict::NoPublishers);
    EXPECT_EQ(platform::trust::verifyFile(file, {folder / "missing.pem"}), Verdict::NoPublishers);
    // Any one of several named publishers will do.
    EXPECT_EQ(platform::trust::verifyFile(file, {stranger.certificate, publisher.certificate}),
              Verdict::Trusted);
}

TEST_F(TrustTest, RemovingTheSignatureGivesBackTheContentAndResigningReplacesIt)
{
    const std::string content = "#!/bin/sh\necho hello\n";
    const fs::path file = signedFile(content, stranger);
    ASSERT_TRUE(publisher.sign(file)); // replaces the stranger's trailer
    EXPECT_EQ(platform::trust::verifyFile(file, {publisher.certificate}), Verdict::Trusted);
    EXPECT_TRUE(platform::trust::removeSignature(file));
    EXPECT_EQ(readAll(file), content);
    EXPECT_TRUE(platform::trust::removeSignature(file));
    EXPECT_EQ(readAll(file), content);
}

TEST_F(TrustTest, SigningWithAMissingKeyLeavesTheFile)
{
    writeAll(folder / "a.bin", "content");
    EXPECT_FALSE(
        platform::trust::signFile(folder / "a.bin", publisher.certificate, folder / "missing.key"));
    EXPECT_EQ(readAll(folder / "a.bin"), "content");
}

} // namespace
