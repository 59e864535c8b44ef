#pragma once
// Bodies for replies sent with "Content-Encoding: gzip". The server compresses text types of
// its own accord when the client accepts gzip: such a reply takes a type that it leaves alone,
// such as application/octet-stream.

#include <cstddef>
#include <string>

namespace loopback {

std::string gzipped(const std::string& data);

// A small body that decodes to `megabytes` megabytes of zero bytes (about a thousandth of
// that on the wire).
std::string gzippedZeros(std::size_t megabytes);

// A valid PNG of `width` × `height` black pixels, about a thousandth of their size.
std::string blackPng(unsigned width, unsigned height);

} // namespace loopback
