#pragma once
// The upload request of one batch: gzip, Base64 and percent encoding, and the POST.

#include <string>

namespace corvex::sensors::kit {

// gzip (level 9, window bits 31, memory level 8). False with a message on failure.
bool gzipCompress(const std::string& input, std::string& output);
std::string base64Encode(const std::string& bytes);
// Letters, digits and "-._~" stay; every other byte becomes %XX.
std::string percentEncode(const std::string& text);
// "data_list=<encoded gzip of payload>&gzip=1", or nothing when compression fails.
bool encodeUploadBody(const std::string& payload, std::string& body);

// libcurl's global set-up, once per process, before any transfer handle.
void initialiseCurl();

struct UploadOptions
{
    std::string userAgent;
    std::string cookie;               // sent when not empty
    bool statusInFailureText = false; // "[<status>] " before the failure message
};

// POSTs `body` to `url`; true only for the answer 200. Failures are written to stderr.
bool postBatch(const std::string& url, const std::string& body, const UploadOptions& options);

} // namespace corvex::sensors::kit
