#pragma once
// The three builds of the tracker (main program, installer, event-reporting tool) are one
// code base; everything in which they differ stands in this record.

#include <platform/sysinfo.h>

#include <cstddef>
#include <string>

namespace corvex::sensors {

enum class OsTable
{
    Current, // the main program's and the installer's version names
    Legacy,  // the event-reporting tool's older table
};

struct EditionTraits
{
    const char* trackerVersion;  // value of cx_sdk_version; null: not sent
    const char* kitVersion;      // "$lib_version" of records and the upload's user agent
    std::size_t queueLimit;      // records the kit keeps
    bool trackIdInRecords;       // records carry "_track_id"
    bool downloaderMode;         // no location client, no background thread, no [Local]
    bool primaryDistinctId;      // [Base] PrimaryDistinctId is kept and fallen back to
    bool vipLevelInIdentity;     // [Base] UserVipLevel is kept
    bool labelProperty;          // the "cxc_label" context property exists
    bool fullSuperProperties;    // $app_id, cx_sdk_version, cx_edition and locale are sent
    unsigned dataFolderMinMajor; // from this NT version on the data folder is the user's
    unsigned dataFolderMinMinor; //   local application data, before it the common documents
    OsTable osTable;
    bool logWaitsForLock;     // the event log waits for its lock instead of trying it
    bool statusInFailureText; // upload failures name the HTTP status
};

inline constexpr EditionTraits mainEdition{"3.3.8", "0.9", 1024, true, false, true,
                                           true,    true,  true, 6,    1,     OsTable::Current,
                                           false,   false};

inline constexpr EditionTraits installerEdition{"3.3.4", "0.7", 1024, false, true, false,
                                                true,    false, true, 6,     1,    OsTable::Current,
                                                true,    false};

inline constexpr EditionTraits toolEdition{nullptr, "0.3",           500,   false, true,
                                           false,   false,           false, false, 6,
                                           0,       OsTable::Legacy, true,  true};

// Facts of the system that the version tables read; on Windows they come from the kernel's
// version numbers and a few system metrics, elsewhere from the platform layer.
struct SystemFacts
{
    platform::sysinfo::OsVersion version;
    bool is64Bit = true;
    bool serverR2 = false;
    bool workstation = true;
    bool platformNt = true;
};

// "$os_version" of the main program's and the installer's builds.
std::string currentOsVersionText(const SystemFacts& facts);
// "$os_version" of the event-reporting tool's build.
std::string legacyOsVersionText(const SystemFacts& facts);
std::string osVersionText(OsTable table, const SystemFacts& facts);

SystemFacts systemFacts();
bool isWindows64();

// The system's name, always "Windows", and its version text from the edition's table.
void osName(OsTable table, std::string& name, std::string& version);

// A new identity: 36 upper-case characters in the GUID layout.
std::string newUuid();

} // namespace corvex::sensors
