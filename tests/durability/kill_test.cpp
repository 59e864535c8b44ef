// Programs killed at random moments while they write their settings and identity files:
// afterwards every file still parses, and every key holds its old value or its new one.
// The moments come from a seed that a failure prints; PLOTWISE_KILL_SEED repeats a run.

#include "platform/profile.h"
#include "platform/registry.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// "section/key" to value: everything a file holds.
using Snapshot = std::map<std::string, std::string>;

enum class Format
{
    Profile, // config.ini, set.ini and the identity files: the platform's profile reader
    QtIni,   // convert.ini: QSettings' own format
};

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whole lines only: a file cut short ends inside a line, and a torn one holds a line that
// is neither a section, an entry nor blank.
testing::AssertionResult wellFormed(const fs::path& file)
{
    std::error_code error;
    if (!fs::exists(file, error))
        return testing::AssertionSuccess();
    const std::string content = readBytes(file);
    if (!content.empty() && content.back() != '\n')
        return testing::AssertionFailure() << file << " ends inside a line:\n" << content;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find('\n', start);
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const bool section = !line.empty() && line.front() == '[' && line.back() == ']';
        if (!line.empty() && !section && line.front() != ';' && line.find('=') == std::string::npos)
            return testing::AssertionFailure()
                   << file << " holds a broken line \"" << line << "\":\n"
                   << content;
    }
    return testing::AssertionSuccess();
}

// QSettings keeps what it has parsed for a path and may take a rewrite of the same size made
// within the same moment for the file it knows. A copy under a name of its own is parsed afresh.
class FreshSettings
{
public:
    explicit FreshSettings(const fs::path& file)
        : copy(QString::fromStdString(file.string()) + QStringLiteral(".read-XXXXXX"))
    {
        EXPECT_TRUE(copy.open());
        copy.write(QByteArray::fromStdString(readBytes(file)));
        copy.flush();
        settings = std::make_unique<QSettings>(copy.fileName(), QSettings::IniFormat);
    }
    QSettings* operator->() { return settings.get(); }

private:
    QTemporaryFile copy;
    std::unique_ptr<QSettings> settings;
};

Snapshot snapshotOf(const fs::path& file, Format format)
{
    Snapshot snapshot;
    std::error_code error;
    if (!fs::exists(file, error))
        return snapshot;
    if (format == Format::QtIni) {
        FreshSettings settings(file);
        EXPECT_EQ(settings->status(), QSettings::NoError) << file;
        for (const QString& key : settings->allKeys())
            snapshot[key.toStdString()] = settings->value(key).toString().toStdString();
        return snapshot;
    }
    for (const std::string& section : platform::profile::sections(file))
        for (const std::string& key : platform::profile::keys(file, section))
            snapshot[section + "/" + key] =
                platform::profile::readString(file, section, key).value_or("");
    return snapshot;
}

std::optional<std::string> valueIn(const Snapshot& snapshot, const std::string& key)
{
    const auto found = snapshot.find(key);
    return found == snapshot.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::string describe(const std::optional<std::string>& value)
{
    return value ? "\"" + *value + "\"" : "(none)";
}

std::string sectionOf(const std::string& key)
{
    return key.substr(0, key.find('/'));
}

// One file that a program writes, and what may change in it.
struct WatchedFile
{
    std::string name; // below the case's folder
    Format format = Format::Profile;
    // Keys whose new value is made up afresh at every run (a new visitor id): any value
    // of this form counts as new.
    std::map<std::string, QRegularExpression> renewed;
    // Sections written as one record: after a kill each is wholly old or wholly new.
    std::vector<std::string> records;
};

// Where one key stands after a kill.
enum class Standing
{
    Old,
    New,
    Both, // the run leaves it as it was
    Neither,
};

Standing standingOf(const WatchedFile& watched, const std::string& key, const Snapshot& before,
                    const Snapshot& after, const Snapshot& seen)
{
    const auto old = valueIn(before, key);
    const auto now = valueIn(seen, key);
    const auto renewed = watched.renewed.find(key);
    const bool isNew = now == valueIn(after, key) ||
                       (renewed != watched.renewed.end() && now && now != old &&
                        renewed->second.match(QString::fromStdString(*now)).hasMatch());
    const bool isOld = now == old;
    if (isOld && isNew)
        return Standing::Both;
    return isOld ? Standing::Old : isNew ? Standing::New : Standing::Neither;
}

// Whether a kill fell before, during or after a run's writes, over all its files.
struct Tally
{
    int untouched = 0;
    int partly = 0;
    int complete = 0;
};

struct FileStanding
{
    bool allOld = true;
    bool allNew = true;
};

// Every key old or new, every record wholly one or the other.
FileStanding expectOldOrNew(const WatchedFile& watched, const Snapshot& before,
                            const Snapshot& after, const Snapshot& seen)
{
    std::map<std::string, bool> keys;
    for (const Snapshot* snapshot : {&before, &after, &seen})
        for (const auto& entry : *snapshot)
            keys[entry.first] = true;
    std::map<std::string, std::vector<Standing>> sections;
    bool allOld = true;
    bool allNew = true;
    for (const auto& [key, unused] : keys) {
        const Standing standing = standingOf(watched, key, before, after, seen);
        EXPECT_NE(standing, Standing::Neither)
            << watched.name << " " << key << " is " << describe(valueIn(seen, key))
            << ", neither the old " << describe(valueIn(before, key)) << " nor the new "
            << describe(valueIn(after, key));
        sections[sectionOf(key)].push_back(standing);
        allOld = allOld && (standing == Standing::Old || standing == Standing::Both);
        allNew = allNew && (standing == Standing::New || standing == Standing::Both);
    }
    for (const std::string& record : watched.records) {
        bool old = true;
        bool fresh = true;
        for (Standing standing : sections[record]) {
            old = old && standing != Standing::New;
            fresh = fresh && standing != Standing::Old;
        }
        EXPECT_TRUE(old || fresh) << watched.name << " [" << record
                                  << "] holds old keys beside new ones";
    }
    return {allOld, allNew};
}

struct ProgramCase
{
    const char* program; // in the staged program folder
    QStringList arguments;
    std::vector<WatchedFile> files;
    // Writes the values that a run replaces, before every run.
    std::function<void(const fs::path& folder)> prepare;
    // True once a run that is not killed has made all its writes.
    std::function<bool(const fs::path& folder)> settled;
    int kills;
};

const QRegularExpression freshId(QStringLiteral("^[0-9A-Fa-f-]{32,36}$"));

fs::path identityFile(const fs::path& folder)
{
    return folder / "identity" / "ZOZazurerIreraviza.ini";
}

WatchedFile identity()
{
    return {"identity/ZOZazurerIreraviza.ini",
            Format::Profile,
            {{"Base/DistinctId", freshId}},
            {"Base", "UninstallInfo"}};
}

// A stale collector and a logged-in user: every start resets the identity and writes it.
void staleIdentity(const fs::path& folder)
{
    ASSERT_TRUE(platform::profile::writeStrings(identityFile(folder), "Base",
                                                {{"DistinctId", "stale-visitor"},
                                                 {"UserId", "stale-user"},
                                                 {"URL", "http://stale.invalid/sa"},
                                                 {"isLogined", "OK"}}));
    ASSERT_TRUE(platform::profile::writeStrings(
        identityFile(folder), "UninstallInfo",
        {{"AppStore", "stale"}, {"AppName", "stale"}, {"AppVersion", "stale"}}));
}

bool identityRenewed(const fs::path& folder)
{
    return platform::profile::readString(identityFile(folder), "UninstallInfo", "AppName")
               .value_or("stale") != "stale";
}

// "Plotwise CAD转换器" in GB2312, which a rewrite must keep byte for byte.
const std::string productName = "Plotwise CAD\xD7\xAA\xBB\xBB\xC6\xF7";

// convert.ini as a fresh installation has it: only the output folder, in characters that
// QSettings must escape.
void freshConvertSettings(const fs::path& folder)
{
    QSettings convert(QString::fromStdString((folder / "convert.ini").string()),
                      QSettings::IniFormat);
    convert.clear();
    convert.setValue("core/outputpath", QStringLiteral("D:/输出, 其它; \\x"));
    convert.sync();
    ASSERT_EQ(convert.status(), QSettings::NoError);
}

bool convertSettingsFilled(const fs::path& folder)
{
    FreshSettings convert(folder / "convert.ini");
    // The device id and the mark of the first start are the last keys that a start writes.
    return convert->contains("core/uuid") && convert->contains("core/isinstall");
}

std::vector<ProgramCase> programCases()
{
    return {
        {"Plotwise",
         {},
         {identity(),
          {"config.ini", Format::Profile, {}, {}},
          {"convert.ini", Format::QtIni, {{"core/uuid", freshId}}, {}}},
         [](const fs::path& folder) {
             staleIdentity(folder);
             freshConvertSettings(folder);
         },
         [](const fs::path& folder) {
             return identityRenewed(folder) && convertSettingsFilled(folder);
         },
         20},
        {"installer", {}, {identity()}, staleIdentity, identityRenewed, 25},
        {"Tallyrun",
         {"2.7.3.36", "durability", "false", "Launch", "Activity"},
         {identity()},
         staleIdentity,
         identityRenewed,
         30},
    };
}

void PrintTo(const ProgramCase& programCase, std::ostream* out)
{
    *out << programCase.program;
}

class KilledProgram : public testing::TestWithParam<ProgramCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        folder = fs::path(root.path().toStdString());
        program = folder / GetParam().program;
        fs::create_hard_link(fs::path(PLOTWISE_STAGE_DIR) / GetParam().program, program);
        for (const char* sub : {"home", "tmp", "run", "identity"})
            fs::create_directories(folder / sub);
        fs::permissions(folder / "run", fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(folder / "config.ini", std::ios::binary)
            << "[Install]\r\nProductType=0\r\nProductName=" << productName
            << "\r\n[state]\r\nfirst=102\r\n";
        std::ofstream(folder / "set.ini", std::ios::binary)
            << "[Install]\r\nAPPStore=durability.exe\r\nSetupName=PlotwiseSetup\r\n"
            << "ZOZazurerIreravizaIni=" << identityFile(folder).string() << "\r\n";
        environment = QProcessEnvironment::systemEnvironment();
        const auto path = [this](const char* sub) {
            return QString::fromStdString((folder / sub).string());
        };
        environment.insert("HOME", path("home"));
        environment.insert("XDG_CONFIG_HOME", path("home"));
        environment.insert("XDG_DATA_HOME", path("home"));
        environment.insert("XDG_RUNTIME_DIR", path("run"));
        environment.insert("TMPDIR", path("tmp"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    }

    std::unique_ptr<QProcess> start()
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(QString::fromStdString(folder.string()));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(QString::fromStdString(program.string()), GetParam().arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    static void kill(QProcess& process)
    {
        process.kill(); // SIGKILL: nothing of the program runs after it
        ASSERT_TRUE(process.waitForFinished(10000));
    }

    std::vector<Snapshot> snapshots()
    {
        std::vector<Snapshot> all;
        for (const WatchedFile& watched : GetParam().files) {
            EXPECT_TRUE(wellFormed(folder / watched.name));
            all.push_back(snapshotOf(folder / watched.name, watched.format));
        }
        return all;
    }

    QTemporaryDir root;
    fs::path folder;
    fs::path program;
    QProcessEnvironment environment;
};

unsigned seedOfThisRun()
{
    const QByteArray given = qgetenv("PLOTWISE_KILL_SEED");
    return given.isEmpty() ? std::random_device()() : given.toUInt();
}

} // namespace

TEST_P(KilledProgram, LeavesEveryFileOldOrNew)
{
    const ProgramCase& run = GetParam();
    const unsigned seed = seedOfThisRun();
    SCOPED_TRACE("PLOTWISE_KILL_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);

    // A first start makes the files; a second one, from the prepared values, shows what a
    // run changes and how long its writes take.
    for (int round = 0; round < 2; ++round) {
        run.prepare(folder);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<Snapshot> before = snapshots();
        QElapsedTimer clock;
        clock.start();
        auto process = start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.settled(folder); }, 120000))
            << "round " << round << " never settled; the files hold:\n"
            << testing::PrintToString(snapshots());
        const qint64 writesTook = clock.elapsed();
        // Whatever the run writes later comes soon after.
        std::vector<Snapshot> settled = snapshots();
        for (int quiet = 0, polls = 0; quiet < 10 && polls < 200; ++polls) {
            QTest::qWait(100);
            const std::vector<Snapshot> now = snapshots();
            quiet = now == settled ? quiet + 1 : 0;
            settled = now;
        }
        if (process->state() != QProcess::NotRunning)
            kill(*process);
        if (round == 0)
            continue;
        const std::vector<Snapshot> after = snapshots();
        ASSERT_NE(before, after) << "a run changes nothing: the test would prove nothing";

        std::uniform_int_distribution<int> moment(0, static_cast<int>(writesTook * 5 / 4) + 20);
        Tally tally;
        for (int kill = 0; kill < run.kills; ++kill) {
            run.prepare(folder);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(snapshots(), before);
            auto killed = start();
            const int delay = moment(random);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            KilledProgram::kill(*killed);
            const std::vector<Snapshot> seen = snapshots();
            SCOPED_TRACE("killed after " + std::to_string(delay) + " ms");
            FileStanding all;
            for (std::size_t i = 0; i < run.files.size(); ++i) {
                const FileStanding file =
                    expectOldOrNew(run.files[i], before[i], after[i], seen[i]);
                all.allOld = all.allOld && file.allOld;
                all.allNew = all.allNew && file.allNew;
            }
            ++(all.allOld ? tally.untouched : all.allNew ? tally.complete : tally.partly);
            if (HasFailure())
                return;
        }
        std::cout << run.program << ": writes took " << writesTook << " ms; " << run.kills
                  << " kills, files untouched " << tally.untouched << ", partly written "
                  << tally.partly << ", complete " << tally.complete << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, KilledProgram, testing::ValuesIn(programCases()),
                         [](const testing::TestParamInfo<ProgramCase>& info) {
                             return std::string(info.param.program);
                         });

// One writer rewrites a file as fast as it can and is killed at random moments: the file
// keeps the lines it did not write, and the number it holds is the last one or a later one.
namespace {

struct WriterCase
{
    const char* kind;
    const char* name;
};

void PrintTo(const WriterCase& writerCase, std::ostream* out)
{
    *out << writerCase.name;
}

class KilledWriter : public testing::TestWithParam<WriterCase>
{};

} // namespace

TEST_P(KilledWriter, LeavesTheLastNumberOrALaterOne)
{
    const WriterCase& writer = GetParam();
    const unsigned seed = seedOfThisRun();
    SCOPED_TRACE("PLOTWISE_KILL_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, 40);

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const fs::path folder(root.path().toStdString());
    const std::string kind = writer.kind;
    // The registry lives below the configuration folder, which this process shares.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.string()));
    const std::string registryKey = "Software\\CorvexSoft\\Durability";
    const fs::path file =
        kind == "registry" ? platform::registry::keyFile(registryKey) : folder / "settings.ini";
    // What the writer never touches, in the forms that break naive writers.
    const std::string anchor = productName + " \\ , ; \t\"q\"";
    if (kind == "registry") {
        ASSERT_TRUE(platform::registry::writeString(registryKey, "InstallPath", anchor));
    } else if (kind == "profile") {
        std::ofstream(file, std::ios::binary)
            << "; kept\r\n[Install]\r\nProductName=" << productName << "\r\n\r\n";
    } else {
        QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
        settings.setValue("core/uuid", QStringLiteral("keep, this; \\ 值"));
        settings.sync();
    }
    const std::string keptBytes = kind == "profile" ? readBytes(file) : std::string();

    const auto counterIn = [&]() -> std::optional<long> {
        std::optional<std::string> text;
        if (kind == "registry") {
            EXPECT_EQ(platform::registry::readString(registryKey, "InstallPath"), anchor);
            text = platform::registry::readString(registryKey, "Counter");
        } else if (kind == "profile") {
            EXPECT_TRUE(wellFormed(file));
            EXPECT_EQ(readBytes(file).substr(0, keptBytes.size()), keptBytes);
            text = platform::profile::readString(file, "Base", "Counter");
            EXPECT_EQ(text, platform::profile::readString(file, "Base", "Twin"));
        } else {
            QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
            EXPECT_EQ(settings.status(), QSettings::NoError);
            EXPECT_EQ(settings.value("core/uuid").toString(), QStringLiteral("keep, this; \\ 值"));
            const QString path = settings.value("core/outputpath").toString();
            if (!path.isEmpty()) {
                EXPECT_TRUE(path.startsWith(QStringLiteral("D:/输出/"))) << path.toStdString();
                text = path.mid(6).toStdString();
            }
        }
        if (!text)
            return std::nullopt;
        char* end = nullptr;
        const long number = std::strtol(text->c_str(), &end, 10);
        EXPECT_TRUE(!text->empty() && *end == '\0') << "a torn number: \"" << *text << "\"";
        return number;
    };

    std::optional<long> last;
    int mid = 0;
    for (int kill = 0; kill < 40; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        const long first = last.value_or(0) + 1;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(folder.string()));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(DURABILITY_WRITER,
                      {writer.kind,
                       QString::fromStdString(kind == "registry" ? registryKey : file.string()),
                       QString::number(first)});
        ASSERT_TRUE(process.waitForReadyRead(20000)) << "the writer wrote nothing";
        const int delay = moment(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        process.kill();
        ASSERT_TRUE(process.waitForFinished(10000));
        ASSERT_EQ(process.exitStatus(), QProcess::CrashExit) << "the writer stopped by itself";

        SCOPED_TRACE("killed " + std::to_string(delay) + " ms after its first write");
        const std::optional<long> now = counterIn();
        ASSERT_TRUE(now.has_value()) << "the value is gone";
        EXPECT_GE(*now, first) << "a write that ended is lost";
        mid += *now > first;
        last = now;
        if (HasFailure())
            return;
    }
    std::cout << writer.name << ": 40 kills, " << mid
              << " of them after further writes, last number " << *last << "\n";
}

INSTANTIATE_TEST_SUITE_P(Writers, KilledWriter,
                         testing::Values(WriterCase{"profile", "ProfileFile"},
                                         WriterCase{"registry", "Registry"},
                                         WriterCase{"convert", "ConvertSettings"}),
                         [](const testing::TestParamInfo<WriterCase>& info) {
                             return std::string(info.param.name);
                         });
