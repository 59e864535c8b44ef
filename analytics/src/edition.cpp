#include "edition.h"

#include <platform/guid.h>

#include <cstdio>
#include <mutex>
#include <random>

namespace corvex::sensors {

namespace {

std::string dotted(const platform::sysinfo::OsVersion& version)
{
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.build);
}

} // namespace

std::string currentOsVersionText(const SystemFacts& facts)
{
    const auto& v = facts.version;
    const unsigned build = v.build & 0xFFFF;
    if (v.major < 5)
        return "XP-";
    if (v.major == 5) {
        switch (v.minor) {
        case 0:
            return "2K";
        case 1:
            return "XP";
        case 2:
            return facts.is64Bit ? "XP64" : facts.serverR2 ? "Server 2003 R2" : "Server 2003";
        default:
            return "XP+";
        }
    }
    if (v.major == 6) {
        switch (v.minor) {
        case 0:
            return facts.is64Bit ? "Vista64" : "Vista";
        case 1:
            return facts.is64Bit ? "7" : "7-32";
        case 2:
            return facts.is64Bit ? "8" : "8-32";
        case 3:
            return "8.1";
        default:
            return "8.1+";
        }
    }
    if (v.major == 10)
        return v.minor == 0 ? (build > 21999 ? "11" : "10") : "11+";
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(build);
}

std::string legacyOsVersionText(const SystemFacts& facts)
{
    const auto& v = facts.version;
    if (v.major == 0 && v.minor == 0 && v.build == 0)
        return "Unknown Version";
    if (v.major == 6 && v.minor == 3)
        return "8.1";
    if (v.major == 10 && v.minor == 0)
        return "10";
    if (v.major > 10)
        return dotted(v);
    if (v.major == 4) {
        if (v.minor == 0)
            return facts.platformNt ? "NT4.0" : "95";
        if (v.minor == 10)
            return "98";
        if (v.minor == 90)
            return "WinMe";
    }
    if (v.major == 5) {
        if (v.minor == 0)
            return "2K";
        if (v.minor == 1)
            return "XP";
        if (v.minor == 2) {
            if (facts.workstation && facts.is64Bit)
                return "XP64";
            return facts.serverR2 ? "Server 2003 R2" : "Server 2003";
        }
    }
    if (v.major == 6) {
        if (v.minor == 0)
            return facts.workstation ? "Vista" : "Server 2008";
        if (v.minor == 1)
            return facts.workstation ? "7" : "Server 2008 R2";
        if (v.minor == 2)
            return facts.workstation ? "8" : "Server 2012";
    }
    return dotted(v);
}

std::string osVersionText(OsTable table, const SystemFacts& facts)
{
    return table == OsTable::Current ? currentOsVersionText(facts) : legacyOsVersionText(facts);
}

bool isWindows64()
{
    // A 64-bit program runs only on a 64-bit system.
    return sizeof(void*) == 8;
}

SystemFacts systemFacts()
{
    SystemFacts facts;
    facts.version = platform::sysinfo::osVersion();
    facts.is64Bit = isWindows64();
    return facts;
}

void osName(OsTable table, std::string& name, std::string& version)
{
    name = "Windows";
    version = osVersionText(table, systemFacts());
}

std::string newUuid()
{
    const platform::guid::Bytes guid = platform::guid::create();
    bool allZero = true;
    for (auto byte : guid)
        allZero = allZero && byte == 0;
    if (!allZero) {
        // The system's "{...}" form without the braces.
        const std::string text = platform::guid::toString(guid);
        if (text.size() == 38)
            return text.substr(1, 36);
    }
    // No GUID from the system: the fallback layout of random numbers.
    static std::minstd_rand engine(1);
    static std::mutex engineMutex;
    std::lock_guard lock(engineMutex);
    std::uniform_int_distribution<unsigned> draw(0, 2147483646);
    unsigned r[9];
    for (int i = 1; i <= 8; ++i)
        r[i] = draw(engine);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%x%x-%x-%x-%x-%x%x%x", r[8], r[7], r[6],
                  (r[5] & 0xfff) | 0x4000, (r[4] % 0x3fff) + 0x8000, r[3], r[2], r[1]);
    return buffer;
}

} // namespace corvex::sensors
