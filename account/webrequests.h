#pragma once
// The account service's requests: how each one is encoded, and the helpers that build the
// requests of the account, statistics and update services.

#include <string>
#include <vector>

namespace webrequests {

enum class Encoding
{
    Signed,        // JSON body of sorted keys plus datasign, "application/json"
    SignedProfile, // the same over its own five keys, "application/json;charset:utf-8"
    Form,          // form pairs in table order, percent-encoded
};

struct RequestSpec
{
    int number;
    const char* path;
    Encoding encoding;
    std::vector<const char*> keys; // in body order; signed keys are in ascending byte order
    bool limituse;                 // form bodies: ends with "limituse=1"
};

// The request with this interface number; null for a number the service does not have.
const RequestSpec* findRequest(int number);

inline constexpr int kUpdateInterface = 52;
inline constexpr int kDownloadInterface = 53;

long long unixSeconds();
std::string md5HexOf(const std::string& text);
// Percent-encodes all but the unreserved characters of RFC 3986; with `spaceAsPlus`, a space
// becomes '+' as in a form body.
std::string percentEncode(const std::string& text, bool spaceAsPlus);
// A service address and a path; empty without a base address, so that the transfer fails at
// once.
std::string join(const std::string& base, const std::string& path);

} // namespace webrequests
