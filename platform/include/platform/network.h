#pragma once
// Whether this machine is connected, as the system's network list reports it.

#include <cstdint>

namespace platform::network {

enum class Status : std::uint16_t
{
    Internet = 0,     // connected to the internet
    NoConnection = 1, // no usable network at all
    LocalOnly = 2,    // a network, but no way to the internet
};

// The connectivity bits use the values of the Windows network list.
enum ConnectivityFlag : std::uint16_t
{
    Ipv4Subnet = 0x10,
    Ipv4Internet = 0x40,
    Ipv6Subnet = 0x100,
    Ipv6Internet = 0x400,
};

struct Connectivity
{
    std::uint16_t flags = 0;
    Status status = Status::NoConnection;
};

// On Linux: an interface that is up and not the loopback gives the subnet flag, a default
// route gives the internet flag.
Connectivity check();

} // namespace platform::network
