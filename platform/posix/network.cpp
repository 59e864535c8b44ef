#include "platform/network.h"

#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sstream>
#include <string>

namespace platform::network {
namespace {

bool hasIpv4DefaultRoute()
{
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line); // header
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string interfaceName, destination;
        fields >> interfaceName >> destination;
        if (destination == "00000000" && interfaceName != "lo")
            return true;
    }
    return false;
}

bool hasIpv6DefaultRoute()
{
    std::ifstream routes("/proc/net/ipv6_route");
    std::string line;
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, rest, interfaceName;
        fields >> destination >> prefix;
        for (int i = 0; i < 7 && fields >> rest;)
            ++i, interfaceName = rest;
        if (destination == std::string(32, '0') && prefix == "00" && interfaceName != "lo")
            return true;
    }
    return false;
}

} // namespace

Connectivity check()
{
    Connectivity result;
    ifaddrs* addresses = nullptr;
    if (::getifaddrs(&addresses) == 0) {
        for (const ifaddrs* a = addresses; a; a = a->ifa_next) {
            if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) ||
                !(a->ifa_flags & IFF_RUNNING))
                continue;
            if (a->ifa_addr->sa_family == AF_INET)
                result.flags |= Ipv4Subnet;
            else if (a->ifa_addr->sa_family == AF_INET6)
                result.flags |= Ipv6Subnet;
        }
        ::freeifaddrs(addresses);
    }
    if ((result.flags & Ipv4Subnet) && hasIpv4DefaultRoute())
        result.flags |= Ipv4Internet;
    if ((result.flags & Ipv6Subnet) && hasIpv6DefaultRoute())
        result.flags |= Ipv6Internet;
    if (result.flags == 0)
        result.status = Status::NoConnection;
    else if (result.flags & (Ipv4Internet | Ipv6Internet))
        result.status = Status::Internet;
    else
        result.status = Status::LocalOnly;
    return result;
}

} // namespace platform::network
