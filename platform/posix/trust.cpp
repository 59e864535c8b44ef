#include "platform/trust.h"

#include "signaturetrailer.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

namespace platform::trust {
namespace {

void freeOpenSsl(unsigned char* p)
{
    OPENSSL_free(p);
}

template <typename T, void (*Free)(T*)> struct Deleter
{
    void operator()(T* p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Pkcs7Ptr = std::unique_ptr<PKCS7, Deleter<PKCS7, PKCS7_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using StorePtr = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using DigestPtr = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;

// SHA-256 of the first `length` bytes of the file, read in blocks.
std::optional<std::array<unsigned char, trailer::kDigestSize>>
digestOf(const std::filesystem::path& file, std::uintmax_t length)
{
    std::ifstream in(file, std::ios::binary);
    DigestPtr context(EVP_MD_CTX_new());
    if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    std::array<char, 64 * 1024> block;
    while (length > 0) {
        const auto want =
            static_cast<std::streamsize>(std::min<std::uintmax_t>(length, block.size()));
        if (!in.read(block.data(), want))
            return std::nullopt;
        EVP_DigestUpdate(context.get(), block.data(), static_cast<std::size_t>(want));
        length -= static_cast<std::uintmax_t>(want);
    }
    std::array<unsigned char, trailer::kDigestSize> digest{};
    unsigned int written = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &written) != 1 ||
        written != trailer::kDigestSize)
        return std::nullopt;
    return digest;
}

std::vector<X509Ptr> loadCertificates(const std::filesystem::path& pem)
{
    std::vector<X509Ptr> certificates;
    BioPtr bio(BIO_new_file(pem.c_str(), "r"));
    if (!bio)
        return certificates;
    while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
        certificates.emplace_back(certificate);
    return certificates;
}

} // namespace

Verdict verifyFile(const std::filesystem::path& file,
                   const std::vector<std::filesystem::path>& publisherCertificates)
{
    trailer::Layout layout;
    if (const auto settled = trailer::verdictOf(trailer::read(file, layout)))
        return *settled;

    StorePtr store(X509_STORE_new());
    int publishers = 0;
    for (const auto& pem : publisherCertificates) {
        for (const auto& certificate : loadCertificates(pem)) {
            if (X509_STORE_add_cert(store.get(), certificate.get()) == 1)
                ++publishers;
        }
    }
    if (publishers == 0)
        return Verdict::NoPublishers;
    // A publisher certificate is an anchor of its own, whether or not it is self-issued, and
    // it need not carry an e-mail signing purpose.
    X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN);
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);

    const auto* der = reinterpret_cast<const unsigned char*>(layout.signature.data());
    Pkcs7Ptr signature(d2i_PKCS7(nullptr, &der, static_cast<long>(layout.signature.size())));
    if (!signature || !PKCS7_type_is_signed(signature.get()))
        return Verdict::Altered;
    const auto digest = digestOf(file, layout.contentSize);
    if (!digest)
        return Verdict::Unreadable;

    const auto verify = [&](int flags) {
        BioPtr content(BIO_new_mem_buf(digest->data(), static_cast<int>(digest->size())));
        return PKCS7_verify(signature.get(), nullptr, store.get(), content.get(), nullptr,
                            flags | PKCS7_BINARY) == 1;
    };
    // First the signature over the content alone, then the signer against the publishers.
    if (!verify(PKCS7_NOVERIFY))
        return Verdict::Altered;
    if (!verify(0))
        return Verdict::UntrustedSigner;
    return Verdict::Trusted;
}

bool signFile(const std::filesystem::path& file, const std::filesystem::path& certificatePem,
              const std::filesystem::path& privateKeyPem)
{
    const auto certificates = loadCertificates(certificatePem);
    BioPtr keyBio(BIO_new_file(privateKeyPem.c_str(), "r"));
    KeyPtr key(keyBio ? PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (certificates.empty() || !key || !removeSignature(file))
        return false;

    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return false;
    const auto digest = digestOf(file, size);
    if (!digest)
        return false;
    BioPtr content(BIO_new_mem_buf(digest->data(), static_cast<int>(digest->size())));
    Pkcs7Ptr signature(PKCS7_sign(certificates.front().get(), key.get(), nullptr, content.get(),
                                  PKCS7_BINARY | PKCS7_DETACHED));
    if (!signature)
        return false;
    unsigned char* der = nullptr;
    const int length = i2d_PKCS7(signature.get(), &der);
    if (length <= 0)
        return false;
    std::unique_ptr<unsigned char, Deleter<unsigned char, freeOpenSsl>> owned(der);

    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(der), length);
    if (!trailer::writeFooter(out, static_cast<std::uint32_t>(length))) {
        out.close();
        std::filesystem::resize_file(file, size, error);
        return false;
    }
    return true;
}

} // namespace platform::trust
