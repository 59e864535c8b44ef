#pragma once
// The parts of an http or https address that the suite's checks need, and the rule for
// addresses whose answer is run as a program. Whoever answers one plain-HTTP leg of such a
// download chooses what runs, so its first address and every redirect must be HTTPS; plain
// HTTP is left only to this machine's own loopback, which nothing on a network can answer.

#include <optional>
#include <string>
#include <string_view>

namespace httpaddress {

struct Address
{
    bool https = false;
    std::string authority; // host and port
    std::string hostName;  // lower case; an IPv6 literal keeps its brackets
    std::string rest;      // path, query and fragment
};

// True when `text` holds a blank, a control character or DEL: never part of an encoded address.
bool hasBlankOrControl(std::string_view text);

// An absolute http or https address without blanks, control characters or a user part;
// nothing otherwise.
std::optional<Address> parse(std::string_view text);

// localhost, 127.0.0.0/8 in dotted form, or [::1].
bool isLoopbackHost(std::string_view hostName);

// An address that a download whose file is run may start from: https, or http to a
// loopback host.
bool isRunnableSource(std::string_view url);

// A redirect of such a download from `from` to `to`: `to` is https, or it is http to a
// loopback host and `from` lies on the loopback as well.
bool isRunnableRedirect(std::string_view from, std::string_view to);

// The log lines that name a refused address or redirect.
std::string sourceRefusal(std::string_view url);
std::string redirectRefusal(std::string_view from, std::string_view to);

} // namespace httpaddress
