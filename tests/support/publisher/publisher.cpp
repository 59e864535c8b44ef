#include "publisher/publisher.h"

#include "platform/trust.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdio>
#include <stdexcept>

namespace testpublisher {

bool Publisher::sign(const std::filesystem::path& file) const
{
    return platform::trust::signFile(file, certificate, privateKey);
}

Publisher make(const std::filesystem::path& folder, const std::string& name)
{
    std::filesystem::create_directories(folder);
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* certificate = X509_new();
    if (!key || !certificate)
        throw std::runtime_error("cannot make a test publisher");
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600L * 24 * 365);
    X509_set_pubkey(certificate, key);
    X509_NAME* subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    X509_set_issuer_name(certificate, subject);
    X509_sign(certificate, key, EVP_sha256());

    Publisher publisher{folder / (name + ".pem"), folder / (name + ".key")};
    std::FILE* out = std::fopen(publisher.certificate.c_str(), "w");
    PEM_write_X509(out, certificate);
    std::fclose(out);
    out = std::fopen(publisher.privateKey.c_str(), "w");
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return publisher;
}

} // namespace testpublisher
