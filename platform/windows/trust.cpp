// Publisher signatures on Windows. A file that carries the trailer is checked with the
// system's cryptographic messages: the PKCS #7 signature of the trailer against the SHA-256
// digest of the content, and its signer against the publisher certificates that the caller
// names, which are anchors of their own whatever the machine's certificate store holds.
//
// A file without a trailer is checked as the system checks signed programs: WinVerifyTrust
// with the generic verify action, without any window, must find a valid Authenticode signature
// over unaltered content whose chain ends in a root that the system trusts. Its signer must
// also be one of the named publishers or be issued by one of them, so that a program signed
// by anyone else whom the machine happens to trust is still refused.

#include "platform/trust.h"

#include "signaturetrailer.h"
#include "win.h"

#include <bcrypt.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

namespace platform::trust {
namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
using Digest = std::array<unsigned char, trailer::kDigestSize>;

struct CertificateRelease
{
    void operator()(PCCERT_CONTEXT certificate) const { ::CertFreeCertificateContext(certificate); }
};
using Certificate = std::unique_ptr<const CERT_CONTEXT, CertificateRelease>;

std::optional<Digest> digestOf(const std::filesystem::path& file, std::uintmax_t length)
{
    std::ifstream in(file, std::ios::binary);
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!in || ::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
        return std::nullopt;
    std::optional<Digest> result;
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (::BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
        std::array<char, 64 * 1024> block;
        bool read = true;
        while (length > 0 && read) {
            const auto want =
                static_cast<std::streamsize>(std::min<std::uintmax_t>(length, block.size()));
            read = static_cast<bool>(in.read(block.data(), want)) &&
                   ::BCryptHashData(hash, reinterpret_cast<PUCHAR>(block.data()),
                                    static_cast<ULONG>(want), 0) == 0;
            length -= static_cast<std::uintmax_t>(want);
        }
        Digest digest{};
        if (read &&
            ::BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0) == 0)
            result = digest;
        ::BCryptDestroyHash(hash);
    }
    ::BCryptCloseAlgorithmProvider(algorithm, 0);
    return result;
}

// The DER contents of every PEM block with this label ("CERTIFICATE", say) in the file.
std::vector<std::string> pemBlocks(const std::filesystem::path& file, const std::string& label)
{
    std::vector<std::string> blocks;
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string begin = "-----BEGIN " + label + "-----";
    const std::string end = "-----END " + label + "-----";
    for (std::size_t at = text.find(begin); at != std::string::npos; at = text.find(begin, at)) {
        const std::size_t stop = text.find(end, at);
        if (stop == std::string::npos)
            break;
        const std::string block = text.substr(at, stop + end.size() - at);
        DWORD size = 0;
        if (::CryptStringToBinaryA(block.data(), static_cast<DWORD>(block.size()),
                                   CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
            std::string der(size, '\0');
            if (::CryptStringToBinaryA(
                    block.data(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER,
                    reinterpret_cast<BYTE*>(der.data()), &size, nullptr, nullptr)) {
                der.resize(size);
                blocks.push_back(std::move(der));
            }
        }
        at = stop + end.size();
    }
    return blocks;
}

std::vector<Certificate> loadCertificates(const std::filesystem::path& pem)
{
    std::vector<Certificate> certificates;
    for (const std::string& der : pemBlocks(pem, "CERTIFICATE")) {
        if (PCCERT_CONTEXT certificate =
                ::CertCreateCertificateContext(kEncoding, reinterpret_cast<const BYTE*>(der.data()),
                                               static_cast<DWORD>(der.size())))
            certificates.emplace_back(certificate);
    }
    return certificates;
}

bool currentlyValid(PCCERT_CONTEXT certificate)
{
    return ::CertVerifyTimeValidity(nullptr, certificate->pCertInfo) == 0;
}

// The signer is the publisher, or the publisher issued and signed its certificate.
bool vouchesFor(PCCERT_CONTEXT publisher, PCCERT_CONTEXT signer)
{
    if (!currentlyValid(publisher))
        return false;
    if (::CertCompareCertificate(kEncoding, publisher->pCertInfo, signer->pCertInfo))
        return true;
    return ::CertCompareCertificateName(kEncoding, &signer->pCertInfo->Issuer,
                                        &publisher->pCertInfo->Subject) &&
           ::CryptVerifyCertificateSignatureEx(0, kEncoding, CRYPT_VERIFY_CERT_SIGN_SUBJECT_CERT,
                                               const_cast<CERT_CONTEXT*>(signer),
                                               CRYPT_VERIFY_CERT_SIGN_ISSUER_CERT,
                                               const_cast<CERT_CONTEXT*>(publisher), 0, nullptr);
}

// One DER element at the start of `der`: its tag, and its content in `content`. The rest of
// `der` follows in `rest`. False when the element is malformed.
bool derElement(std::string_view der, unsigned char& tag, std::string_view& content,
                std::string_view& rest)
{
    if (der.size() < 2)
        return false;
    tag = static_cast<unsigned char>(der[0]);
    std::size_t length = static_cast<unsigned char>(der[1]);
    std::size_t header = 2;
    if (length & 0x80) {
        const std::size_t bytes = length & 0x7F;
        if (bytes == 0 || bytes > 4 || der.size() < 2 + bytes)
            return false;
        length = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            length = length << 8 | static_cast<unsigned char>(der[2 + i]);
        header += bytes;
    }
    if (der.size() - header < length)
        return false;
    content = der.substr(header, length);
    rest = der.substr(header + length);
    return true;
}

// The PKCS #1 RSA key inside a PKCS #8 key: SEQUENCE { INTEGER version, SEQUENCE { OID
// rsaEncryption, ... }, OCTET STRING key }. Empty for any other kind of key. Parsed here since
// not every system's decoder knows the PKCS #8 structure.
std::string rsaKeyOfPkcs8(std::string_view der)
{
    static const std::string_view rsaEncryption("\x2A\x86\x48\x86\xF7\x0D\x01\x01\x01", 9);
    unsigned char tag = 0;
    std::string_view outer, rest, version, algorithm, oid, key;
    if (!derElement(der, tag, outer, rest) || tag != 0x30 ||
        !derElement(outer, tag, version, rest) || tag != 0x02 ||
        !derElement(rest, tag, algorithm, rest) || tag != 0x30 ||
        !derElement(rest, tag, key, rest) || tag != 0x04)
        return {};
    std::string_view parameters;
    if (!derElement(algorithm, tag, oid, parameters) || tag != 0x06 || oid != rsaEncryption)
        return {};
    return std::string(key);
}

// An RSA private key in PKCS #8 ("PRIVATE KEY") or PKCS #1 ("RSA PRIVATE KEY") form, as the
// key blob that the system's providers import, marked as a signature key.
std::optional<std::string> privateKeyBlob(const std::filesystem::path& pem)
{
    std::string rsaKey;
    if (const auto pkcs1 = pemBlocks(pem, "RSA PRIVATE KEY"); !pkcs1.empty()) {
        rsaKey = pkcs1.front();
    } else if (const auto pkcs8 = pemBlocks(pem, "PRIVATE KEY"); !pkcs8.empty()) {
        rsaKey = rsaKeyOfPkcs8(pkcs8.front());
    }
    if (rsaKey.empty())
        return std::nullopt;
    BYTE* blob = nullptr;
    DWORD size = 0;
    if (!::CryptDecodeObjectEx(
            X509_ASN_ENCODING, PKCS_RSA_PRIVATE_KEY, reinterpret_cast<const BYTE*>(rsaKey.data()),
            static_cast<DWORD>(rsaKey.size()), CRYPT_DECODE_ALLOC_FLAG, nullptr, &blob, &size))
        return std::nullopt;
    std::string result(reinterpret_cast<const char*>(blob), size);
    ::SecureZeroMemory(blob, size);
    ::LocalFree(blob);
    reinterpret_cast<PUBLICKEYSTRUC*>(result.data())->aiKeyAlg = CALG_RSA_SIGN;
    return result;
}

// A detached signature over `digest` by the certificate's key, which `blob` holds.
std::optional<std::string> signDigest(PCCERT_CONTEXT certificate, std::string& blob,
                                      const Digest& digest)
{
    HCRYPTPROV provider = 0;
    if (!::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
        return std::nullopt;
    std::optional<std::string> signature;
    HCRYPTKEY key = 0;
    const bool imported = ::CryptImportKey(provider, reinterpret_cast<const BYTE*>(blob.data()),
                                           static_cast<DWORD>(blob.size()), 0, 0, &key) != FALSE;
    ::SecureZeroMemory(blob.data(), blob.size());
    CERT_KEY_CONTEXT keyContext{sizeof keyContext, {provider}, AT_SIGNATURE};
    if (imported &&
        ::CertSetCertificateContextProperty(certificate, CERT_KEY_CONTEXT_PROP_ID,
                                            CERT_STORE_NO_CRYPT_RELEASE_FLAG, &keyContext)) {
        CRYPT_SIGN_MESSAGE_PARA parameters{};
        parameters.cbSize = sizeof parameters;
        parameters.dwMsgEncodingType = kEncoding;
        parameters.pSigningCert = certificate;
        parameters.HashAlgorithm.pszObjId = const_cast<char*>(szOID_NIST_sha256);
        parameters.cMsgCert = 1;
        parameters.rgpMsgCert = &certificate;
        const BYTE* parts[] = {digest.data()};
        DWORD sizes[] = {static_cast<DWORD>(digest.size())};
        DWORD length = 0;
        if (::CryptSignMessage(&parameters, TRUE, 1, parts, sizes, nullptr, &length)) {
            std::string der(length, '\0');
            if (::CryptSignMessage(&parameters, TRUE, 1, parts, sizes,
                                   reinterpret_cast<BYTE*>(der.data()), &length)) {
                der.resize(length);
                signature = std::move(der);
            }
        }
        ::CertSetCertificateContextProperty(certificate, CERT_KEY_CONTEXT_PROP_ID, 0, nullptr);
    }
    if (key)
        ::CryptDestroyKey(key);
    ::CryptReleaseContext(provider, 0);
    return signature;
}

std::vector<Certificate> loadPublishers(const std::vector<std::filesystem::path>& pems)
{
    std::vector<Certificate> publishers;
    for (const auto& pem : pems) {
        for (auto& certificate : loadCertificates(pem))
            publishers.push_back(std::move(certificate));
    }
    return publishers;
}

bool vouchedForByAny(const std::vector<Certificate>& publishers, PCCERT_CONTEXT signer)
{
    for (const auto& publisher : publishers) {
        if (vouchesFor(publisher.get(), signer))
            return true;
    }
    return false;
}

// What WinVerifyTrust's answer says of a file by itself.
enum class SystemAnswer
{
    Valid, // the system accepts the signature; its chain and signer are checked after
    UntrustedChain,
    Unsigned,
    Altered,
    Unreadable,
};

SystemAnswer systemAnswerOf(LONG status)
{
    switch (static_cast<HRESULT>(status)) {
    case ERROR_SUCCESS:
        return SystemAnswer::Valid;
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
    case TRUST_E_PROVIDER_UNKNOWN:
        return SystemAnswer::Unsigned;
    case CRYPT_E_FILE_ERROR:
    case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED):
    case HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION):
        return SystemAnswer::Unreadable;
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_UNTRUSTEDTESTROOT:
    case CERT_E_UNTRUSTEDCA:
    case CERT_E_CHAINING:
    case CERT_E_EXPIRED:
    case CERT_E_VALIDITYPERIODNESTING:
    case CERT_E_REVOKED:
    case CERT_E_REVOCATION_FAILURE:
    case CERT_E_WRONG_USAGE:
    case CERT_E_PURPOSE:
    case CERT_E_ROLE:
    case CERT_E_CRITICAL:
    case CRYPT_E_REVOKED:
    case CRYPT_E_SECURITY_SETTINGS:
    case TRUST_E_EXPLICIT_DISTRUST:
    case TRUST_E_SUBJECT_NOT_TRUSTED:
    case TRUST_E_CERT_SIGNATURE:
    case TRUST_E_BASIC_CONSTRAINTS:
    case TRUST_E_TIME_STAMP:
    case TRUST_E_COUNTER_SIGNER:
        return SystemAnswer::UntrustedChain;
    default:
        // TRUST_E_BAD_DIGEST, and a signature that cannot be decoded at all.
        return SystemAnswer::Altered;
    }
}

// One check by WinVerifyTrust, whose state stays open for its provider data until this goes.
class SystemTrustCheck
{
public:
    explicit SystemTrustCheck(const std::filesystem::path& file) : m_path(file.wstring())
    {
        m_file.cbStruct = sizeof m_file;
        m_file.pcwszFilePath = m_path.c_str();
        m_data.cbStruct = sizeof m_data;
        m_data.dwUIChoice = WTD_UI_NONE;
        m_data.fdwRevocationChecks = WTD_REVOKE_NONE;
        m_data.dwUnionChoice = WTD_CHOICE_FILE;
        m_data.pFile = &m_file;
        m_data.dwStateAction = WTD_STATEACTION_VERIFY;
        m_status = ::WinVerifyTrust(noWindow(), &m_action, &m_data);
    }
    SystemTrustCheck(const SystemTrustCheck&) = delete;
    SystemTrustCheck& operator=(const SystemTrustCheck&) = delete;
    ~SystemTrustCheck()
    {
        // The state is closed also after a failed check, which may still have made one.
        m_data.dwStateAction = WTD_STATEACTION_CLOSE;
        ::WinVerifyTrust(noWindow(), &m_action, &m_data);
    }

    LONG status() const { return m_status; }

    // The first signer as the provider saw it, with its chain; null when there is none.
    const CRYPT_PROVIDER_SGNR* signer() const
    {
        if (!m_data.hWVTStateData)
            return nullptr;
        CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(m_data.hWVTStateData);
        return provider ? ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    }

private:
    // The documented handle for "no interactive user": nothing is ever asked.
    static HWND noWindow() { return static_cast<HWND>(INVALID_HANDLE_VALUE); }

    std::wstring m_path;
    GUID m_action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_FILE_INFO m_file{};
    WINTRUST_DATA m_data{};
    LONG m_status = ERROR_SUCCESS;
};

Verdict verifyAuthenticode(const std::filesystem::path& file,
                           const std::vector<std::filesystem::path>& publisherCertificates)
{
    const SystemTrustCheck check(file);
    switch (systemAnswerOf(check.status())) {
    case SystemAnswer::Unsigned:
        return Verdict::Unsigned;
    case SystemAnswer::Altered:
        return Verdict::Altered;
    case SystemAnswer::Unreadable:
        return Verdict::Unreadable;
    case SystemAnswer::UntrustedChain:
    case SystemAnswer::Valid:
        break;
    }
    const auto publishers = loadPublishers(publisherCertificates);
    if (publishers.empty())
        return Verdict::NoPublishers;
    if (check.status() != ERROR_SUCCESS)
        return Verdict::UntrustedSigner;

    // Some versions of the system report success for a chain that ends in a root nobody
    // trusts, so the chain's own status must be clear as well.
    const CRYPT_PROVIDER_SGNR* signer = check.signer();
    if (!signer || !signer->pChainContext ||
        signer->pChainContext->TrustStatus.dwErrorStatus != CERT_TRUST_NO_ERROR ||
        signer->csCertChain == 0 || !signer->pasCertChain[0].pCert)
        return Verdict::UntrustedSigner;
    return vouchedForByAny(publishers, signer->pasCertChain[0].pCert) ? Verdict::Trusted
                                                                      : Verdict::UntrustedSigner;
}

} // namespace

Verdict verifyFile(const std::filesystem::path& file,
                   const std::vector<std::filesystem::path>& publisherCertificates)
{
    trailer::Layout layout;
    const trailer::State state = trailer::read(file, layout);
    if (state == trailer::State::Absent)
        return verifyAuthenticode(file, publisherCertificates);
    if (const auto settled = trailer::verdictOf(state))
        return *settled;

    const auto publishers = loadPublishers(publisherCertificates);
    if (publishers.empty())
        return Verdict::NoPublishers;

    const auto digest = digestOf(file, layout.contentSize);
    if (!digest)
        return Verdict::Unreadable;
    CRYPT_VERIFY_MESSAGE_PARA parameters{};
    parameters.cbSize = sizeof parameters;
    parameters.dwMsgAndCertEncodingType = kEncoding;
    const BYTE* parts[] = {digest->data()};
    DWORD sizes[] = {static_cast<DWORD>(digest->size())};
    PCCERT_CONTEXT signerContext = nullptr;
    // The signer's certificate comes from the message itself.
    if (!::CryptVerifyDetachedMessageSignature(
            &parameters, 0, reinterpret_cast<const BYTE*>(layout.signature.data()),
            static_cast<DWORD>(layout.signature.size()), 1, parts, sizes, &signerContext) ||
        !signerContext)
        return Verdict::Altered;
    const Certificate signer(signerContext);
    if (!currentlyValid(signer.get()))
        return Verdict::UntrustedSigner;
    return vouchedForByAny(publishers, signer.get()) ? Verdict::Trusted : Verdict::UntrustedSigner;
}

bool signFile(const std::filesystem::path& file, const std::filesystem::path& certificatePem,
              const std::filesystem::path& privateKeyPem)
{
    auto certificates = loadCertificates(certificatePem);
    auto blob = privateKeyBlob(privateKeyPem);
    if (certificates.empty() || !blob || !removeSignature(file))
        return false;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return false;
    const auto digest = digestOf(file, size);
    if (!digest)
        return false;
    const auto signature = signDigest(certificates.front().get(), *blob, *digest);
    if (!signature)
        return false;

    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(signature->data(), static_cast<std::streamsize>(signature->size()));
    if (!trailer::writeFooter(out, static_cast<std::uint32_t>(signature->size()))) {
        out.close();
        std::filesystem::resize_file(file, size, error);
        return false;
    }
    return true;
}

} // namespace platform::trust
