#pragma once
// Publisher signatures of downloaded files. A signed file carries its signature at its end,
// after the publisher's own bytes (docs/signed-files.md describes the trailer), so that a
// program or an archive stays usable as it is. A file is trusted only when its signature is
// intact over unaltered content and its signer is one of the publisher certificates that the
// caller names, or is issued by one of them. On Windows a file without the trailer may instead
// carry the system's own signature of programs (Authenticode): it is trusted when the system
// accepts the signature and the chain of its signer, and that signer is a named publisher or
// issued by one.

#include <filesystem>
#include <string>
#include <vector>

namespace platform::trust {

enum class Verdict
{
    Trusted,         // intact signature by a named publisher over unaltered content
    Unsigned,        // no signature trailer (on Windows: nor an Authenticode signature)
    Altered,         // a trailer whose signature does not match the content or is damaged
    UntrustedSigner, // an intact signature by someone who is not a named publisher
    NoPublishers,    // no publisher certificate could be loaded: nothing can be trusted
    Unreadable,      // the file cannot be read
};

// A short English description, for logs and messages.
const char* describe(Verdict verdict);

// Checks the signature that `file` carries against the publisher certificates (PEM files;
// each may hold several certificates).
Verdict verifyFile(const std::filesystem::path& file,
                   const std::vector<std::filesystem::path>& publisherCertificates);

// Appends a signature made with the publisher's certificate and private key (PEM files) to
// `file`. A signature the file already carries is replaced. False when the key, the
// certificate or the file cannot be used; the file is then unchanged.
bool signFile(const std::filesystem::path& file, const std::filesystem::path& certificatePem,
              const std::filesystem::path& privateKeyPem);

// Cuts the signature trailer off `file`, leaving the publisher's own bytes. True when the file
// now carries no trailer (also when it never had one).
bool removeSignature(const std::filesystem::path& file);

} // namespace platform::trust
