#pragma once
// The one place that says how HTTPS connections are trusted. Every libcurl handle of the
// suite goes through applyTo(): the server's certificate chain and host name are always
// verified. An extra CA file (a company's own, or a test authority) may be named; it
// replaces the system's trust store for the process.

#include <string>

#include <curl/curl.h>

namespace plotwise::tls {

void setCaFile(std::string path);
std::string caFile();

// Turns on peer and host verification and applies the CA file, if one is set.
void applyTo(CURL* handle);

} // namespace plotwise::tls
