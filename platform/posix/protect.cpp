// Per-user data protection on POSIX: AES-256-GCM under a random key that lives in a file
// only the user can read, under the user's data folder.
//
// Sealed form: version byte (1), 12-byte nonce, ciphertext, 16-byte tag. The version byte
// is authenticated too, so no part of the sealed bytes can change unnoticed.

#include "platform/protect.h"

#include "platform/folders.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::protect {
namespace {

namespace fs = std::filesystem;

constexpr unsigned char formatVersion = 1;
constexpr std::size_t keySize = 32;
constexpr std::size_t nonceSize = 12;
constexpr std::size_t tagSize = 16;

using Key = std::array<unsigned char, keySize>;

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

fs::path keyFilePath()
{
    return folders::known(folders::Known::LocalAppData) / "Plotwise" / "protection.key";
}

// Reads the key when the file is the user's own, a regular file and closed to everyone else;
// a key that others could read protects nothing.
std::optional<Key> readKey(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    struct stat info
    {};
    Key key{};
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    info.st_uid == ::geteuid() && (info.st_mode & 077) == 0 &&
                    info.st_size == static_cast<off_t>(keySize) &&
                    ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return key;
}

bool makePrivateFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return fs::is_directory(folder, error);
}

// Creates the key file atomically: the key is written to a private temporary and then linked
// to its name, which fails when another process got there first; that process's key wins.
bool createKey(const fs::path& path)
{
    if (!makePrivateFolder(path.parent_path()))
        return false;
    Key key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        return false;
    std::string pattern = (path.parent_path() / ".protection.key.XXXXXX").string();
    const int fd = ::mkstemp(pattern.data()); // mode 0600
    if (fd < 0)
        return false;
    const bool written = ::fchmod(fd, 0600) == 0 &&
                         ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                         ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && (::link(pattern.c_str(), path.c_str()) == 0 || errno == EEXIST);
    ::unlink(pattern.c_str());
    return linked;
}

std::optional<Key> loadKey(bool create)
{
    const fs::path path = keyFilePath();
    if (auto key = readKey(path))
        return key;
    std::error_code error;
    if (!create || fs::exists(fs::symlink_status(path, error)))
        return std::nullopt; // absent, or present but unusable: never replace a key silently
    if (!createKey(path))
        return std::nullopt;
    return readKey(path);
}

} // namespace

std::optional<std::string> protect(std::string_view plain)
{
    const auto key = loadKey(true);
    if (!key)
        return std::nullopt;
    std::string sealed(1 + nonceSize + plain.size() + tagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    out[0] = formatVersion;
    unsigned char* nonce = out + 1;
    unsigned char* cipherText = nonce + nonceSize;
    unsigned char* tag = cipherText + plain.size();
    if (RAND_bytes(nonce, static_cast<int>(nonceSize)) != 1)
        return std::nullopt;

    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, out, 1) != 1 ||
        EVP_EncryptUpdate(context.get(), cipherText, &length,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), cipherText + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize), tag) !=
            1)
        return std::nullopt;
    return sealed;
}

std::optional<std::string> unprotect(std::string_view sealed)
{
    if (sealed.size() < 1 + nonceSize + tagSize ||
        static_cast<unsigned char>(sealed[0]) != formatVersion)
        return std::nullopt;
    const auto key = loadKey(false);
    if (!key)
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
    const unsigned char* nonce = in + 1;
    const unsigned char* cipherText = nonce + nonceSize;
    const std::size_t cipherSize = sealed.size() - 1 - nonceSize - tagSize;
    std::array<unsigned char, tagSize> tag{};
    std::copy(cipherText + cipherSize, cipherText + cipherSize + tagSize, tag.begin());

    std::string plain(cipherSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &length, in, 1) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &length, cipherText, static_cast<int>(cipherSize)) !=
            1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize),
                            tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + length, &length) != 1)
        return std::nullopt;
    return plain;
}

} // namespace platform::protect
