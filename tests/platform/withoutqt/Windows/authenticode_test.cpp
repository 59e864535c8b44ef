// Programs with Authenticode signatures and no trailer: the system's check must accept the
// signature and its chain, and the signer must be a named publisher.

#include "platform/childprocess.h"
#include "platform/folders.h"
#include "platform/guid.h"
#include "platform/trust.h"

#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincrypt.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;
using platform::trust::Verdict;

namespace {

fs::path fixture(const std::string& name)
{
    return platform::folders::executableDir() / "fixtures" / name;
}

std::string derOfPem(const fs::path& pem)
{
    std::ifstream in(pem, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DWORD size = 0;
    if (!::CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()),
                                CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
        return {};
    std::string der(size, '\0');
    if (!::CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()),
                                CRYPT_STRING_BASE64HEADER, reinterpret_cast<BYTE*>(der.data()),
                                &size, nullptr, nullptr))
        return {};
    der.resize(size);
    return der;
}

// A certificate in the current user's root store for as long as this lives. On a real
// machine adding a root asks the user; this test is run in a fresh Wine prefix of its own
// (scripts/test-windows makes one per run), where nothing asks and nothing outlives the run. The
// store is closed after each change, which writes it out for other processes to see.
class TrustedRoot
{
public:
    explicit TrustedRoot(const fs::path& pem) : m_der(derOfPem(pem))
    {
        const HCERTSTORE store = openRootStore();
        m_added = store && !m_der.empty() &&
                  ::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, bytes(),
                                                     static_cast<DWORD>(m_der.size()),
                                                     CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
        if (store)
            ::CertCloseStore(store, 0);
    }
    TrustedRoot(const TrustedRoot&) = delete;
    TrustedRoot& operator=(const TrustedRoot&) = delete;
    ~TrustedRoot()
    {
        if (!m_added)
            return;
        const HCERTSTORE store = openRootStore();
        if (!store)
            return;
        if (PCCERT_CONTEXT ours = ::CertCreateCertificateContext(
                X509_ASN_ENCODING, bytes(), static_cast<DWORD>(m_der.size()))) {
            // Deleting frees the context that was found.
            if (PCCERT_CONTEXT found = ::CertFindCertificateInStore(
                    store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, ours, nullptr))
                ::CertDeleteCertificateFromStore(found);
            ::CertFreeCertificateContext(ours);
        }
        ::CertCloseStore(store, 0);
    }

    bool added() const { return m_added; }

private:
    static HCERTSTORE openRootStore()
    {
        return ::CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0,
                               CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    }
    const BYTE* bytes() const { return reinterpret_cast<const BYTE*>(m_der.data()); }

    std::string m_der;
    bool m_added = false;
};

// What a check in a child process is told in its environment: the folder of the programs and
// the roots that the system trusts.
constexpr wchar_t kFolderVariable[] = L"PLOTWISE_SIGNED_PROGRAMS";
constexpr char kRootsVariable[] = "PLOTWISE_TRUSTED_ROOTS";

struct Case
{
    const char* program;
    const char* publisherPem;
    Verdict expected;
};

// What each program is, by the roots that the system trusts.
const std::map<std::string, std::vector<Case>> kVerdictsByRoots{
    {"none",
     {{"unsigned.exe", "publisher.pem", Verdict::Unsigned},
      {"altered.exe", "publisher.pem", Verdict::Altered},
      {"publisher.exe", "publisher.pem", Verdict::UntrustedSigner},
      {"issued.exe", "publisher.pem", Verdict::UntrustedSigner},
      {"stranger.exe", "publisher.pem", Verdict::UntrustedSigner},
      {"stranger.exe", "stranger.pem", Verdict::UntrustedSigner}}},
    {"publisher",
     {{"unsigned.exe", "publisher.pem", Verdict::Unsigned},
      {"altered.exe", "publisher.pem", Verdict::Altered},
      {"publisher.exe", "publisher.pem", Verdict::Trusted},
      {"issued.exe", "publisher.pem", Verdict::Trusted},
      {"publisher.exe", "missing publisher.pem", Verdict::NoPublishers},
      {"stranger.exe", "publisher.pem", Verdict::UntrustedSigner}}},
    // A signer whom the system trusts is still refused unless it is a named publisher.
    {"publisher and stranger",
     {{"stranger.exe", "publisher.pem", Verdict::UntrustedSigner},
      {"stranger.exe", "stranger.pem", Verdict::Trusted},
      {"publisher.exe", "publisher.pem", Verdict::Trusted}}},
};

// Checks the programs in a fresh child process: under Wine a process's chain engine keeps
// the roots that it first saw, so a change of the root store shows only in a later process.
void expectVerdictsInChild(const fs::path& folder, const std::string& roots)
{
    SCOPED_TRACE("trusted roots: " + roots);
    ::SetEnvironmentVariableW(kFolderVariable, folder.wstring().c_str());
    ::SetEnvironmentVariableA(kRootsVariable, roots.c_str());
    platform::ChildProcess child;
    ASSERT_TRUE(child.start(
        platform::quoteArgument(platform::folders::executablePath().u8string()) +
        " --gtest_also_run_disabled_tests"
        " --gtest_filter=WindowsSignedProgram.DISABLED_VerdictsUnderTheRootsOfItsEnvironment"));
    std::string output;
    char buffer[4096];
    while (const std::size_t got = child.readOutput(buffer, sizeof buffer))
        output.append(buffer, got);
    const platform::ChildProcess::Exit exit = child.wait();
    EXPECT_TRUE(exit.normal && exit.code == 0 &&
                output.find("[  PASSED  ] 1 test") != std::string::npos)
        << output;
}

} // namespace

// Run by the test below in a child process of its own.
TEST(WindowsSignedProgram, DISABLED_VerdictsUnderTheRootsOfItsEnvironment)
{
    const wchar_t* folder = _wgetenv(kFolderVariable);
    const char* roots = std::getenv(kRootsVariable);
    ASSERT_TRUE(folder && roots) << "started only by the test below";
    const auto cases = kVerdictsByRoots.find(roots);
    ASSERT_NE(cases, kVerdictsByRoots.end());
    for (const Case& each : cases->second) {
        SCOPED_TRACE(std::string(each.program) + " against " + each.publisherPem);
        EXPECT_EQ(platform::trust::verifyFile(fs::path(folder) / each.program,
                                              {fixture(each.publisherPem)}),
                  each.expected);
    }
}

TEST(WindowsSignedProgram, AuthenticodeNeedsASystemTrustedChainToANamedPublisher)
{
#ifndef PLOTWISE_HAVE_SIGNED_PROGRAMS
    GTEST_SKIP() << "osslsigncode was not found when this test was built, so there are no "
                    "Authenticode-signed programs to check";
#endif
    const fs::path folder =
        platform::folders::known(platform::folders::Known::Temp) /
        fs::u8path(u8"签名 程序 " + platform::guid::toString(platform::guid::create()));
    fs::create_directories(folder);
    fs::copy(fixture("signed-programs"), folder);

    // One byte of the code changed after signing.
    fs::copy_file(folder / "publisher.exe", folder / "altered.exe");
    {
        const auto middle = static_cast<std::streamoff>(fs::file_size(folder / "unsigned.exe") / 2);
        std::fstream file(folder / "altered.exe", std::ios::binary | std::ios::in | std::ios::out);
        file.seekg(middle);
        const char byte = static_cast<char>(file.get());
        file.seekp(middle);
        file.put(static_cast<char>(byte ^ 0x20));
        ASSERT_TRUE(file.good());
    }

    expectVerdictsInChild(folder, "none");
    {
        const TrustedRoot publisherRoot(fixture("publisher.pem"));
        ASSERT_TRUE(publisherRoot.added());
        expectVerdictsInChild(folder, "publisher");
        {
            const TrustedRoot strangerRoot(fixture("stranger.pem"));
            ASSERT_TRUE(strangerRoot.added());
            expectVerdictsInChild(folder, "publisher and stranger");
        }
    }
    expectVerdictsInChild(folder, "none");

    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
