#include "platform/warmengine.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace platform::warmengine {
namespace {

constexpr const char* kServiceScript = "engineservice.py";
// Loading Python, ezdxf, Qt and the fonts takes about a second; a service that is not up
// well after that is not coming, and the converter goes on without it.
constexpr int kStartTimeLimitMs = 60000;
constexpr std::array kForwardedSignals{SIGTERM, SIGINT, SIGHUP};
constexpr auto kRetryAfterFailure = std::chrono::minutes(1);

class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : descriptor_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ~Descriptor() { reset(); }
    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }
    int release() { return std::exchange(descriptor_, -1); }
    void reset(int descriptor = -1)
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = descriptor;
    }

private:
    int descriptor_;
};

std::string errorText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// One service per interpreter, engine folder and state of its files: an updated program
// folder, or a second one beside it, never reaches a service that loaded other engines.
std::string serviceKey(const Job& job, const std::filesystem::path& engines)
{
    std::uint64_t hash = 14695981039346656037ULL;
    const auto add = [&hash](const std::string& text) {
        for (const unsigned char byte : text) {
            hash = (hash ^ byte) * 1099511628211ULL;
        }
        hash = (hash ^ 0xffU) * 1099511628211ULL;
    };
    for (const auto& word : job.interpreter) {
        add(word);
    }
    add(engines.string());
    // What the loaded engines took from the environment of the converter that started the
    // service: its locale, the fonts, the caches and where programs are found.
    for (const char* name :
         {"LANG", "LC_ALL", "LC_CTYPE", "LC_NUMERIC", "QT_QPA_FONTDIR", "FONTCONFIG_FILE",
          "FONTCONFIG_PATH", "HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS", "PATH", "PYTHONPATH"}) {
        const char* value = std::getenv(name);
        add(std::string(name) + (value != nullptr ? std::string("=") + value : std::string()));
    }
    // A regular file as its name, size and time of change; nothing for anything else.
    std::vector<std::string> files;
    const auto addState = [&files](const std::filesystem::path& path, const std::string& name) {
        struct stat info
        {};
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            files.push_back(name + ":" + std::to_string(info.st_size) + ":" +
                            std::to_string(info.st_mtim.tv_sec) + "." +
                            std::to_string(info.st_mtim.tv_nsec));
        }
    };
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(engines, error)) {
        addState(entry.path(), entry.path().filename().string());
    }
    // The node engines beside the scripts: their installation is made afresh whenever the
    // engine's package or its mend changes, and so is its record.
    addState(engines.parent_path() / "node_modules" / ".package-lock.json", "node_modules");
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        add(file);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool peerIsThisUser(int descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::getuid();
}

// A connection to the service at `path`, or an invalid descriptor with errno set.
Descriptor connectTo(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return Descriptor();
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    Descriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection.valid()) {
        return connection;
    }
    int result = 0;
    do {
        result = ::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address),
                           sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        return Descriptor();
    }
    if (!peerIsThisUser(connection.get())) {
        errno = EACCES; // not our service, whatever listens there
        return Descriptor();
    }
    return connection;
}

// Starts the service and waits until it listens. The caller holds the start lock.
bool startService(const Job& job, const std::filesystem::path& engines,
                  const std::filesystem::path& socketPath, const std::filesystem::path& logPath,
                  std::string& reason)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        reason = errorText("cannot make a pipe");
        return false;
    }
    Descriptor readyRead(ends[0]), readyWrite(ends[1]);
    std::vector<std::string> words = job.interpreter;
    words.push_back((engines / kServiceScript).string());
    words.push_back(socketPath.string());
    words.push_back("3");
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        reason = errorText("cannot start the engine service");
        return false;
    }
    if (pid == 0) {
        // The service outlives this converter: a session of its own, no terminal, none of
        // the converter's streams (whoever reads them would wait for the service too).
        ::setsid();
        for (const int number : kForwardedSignals) {
            std::signal(number, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 ||
            ::dup2(log >= 0 ? log : null, 2) < 0 || ::dup2(readyWrite.get(), 3) < 0) {
            ::_exit(127);
        }
        ::close_range(4, ~0U, 0);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    readyWrite.reset();
    pollfd waiting{readyRead.get(), POLLIN, 0};
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeLimitMs);
    std::string answer;
    while (answer.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        const int ready = ::poll(&waiting, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        char buffer[64];
        const ssize_t got = ready > 0 ? ::read(readyRead.get(), buffer, sizeof buffer) : 0;
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        answer.append(buffer, static_cast<size_t>(got));
    }
    ::waitpid(pid, nullptr, WNOHANG); // reaped now if it already failed
    if (answer.rfind("ready\n", 0) != 0) {
        reason = "the engine service did not start (see " + logPath.string() + ")";
        return false;
    }
    return true;
}

Descriptor reachService(const Job& job, const std::filesystem::path& folder, std::string& reason)
{
    std::error_code error;
    const auto engines = std::filesystem::canonical(job.script, error).parent_path();
    if (error) {
        reason = "cannot find " + job.script.string() + ": " + error.message();
        return Descriptor();
    }
    const std::string key = serviceKey(job, engines);
    const auto socketPath = folder / ("engines-" + key + ".sock");
    Descriptor connection = connectTo(socketPath);
    if (connection.valid()) {
        return connection;
    }
    if (errno != ENOENT && errno != ECONNREFUSED) {
        reason = errorText("cannot reach the engine service at " + socketPath.string());
        return connection;
    }
    // Nobody serves yet. One converter starts the service; the others wait for it here.
    const auto lockPath = folder / ("engines-" + key + ".lock");
    Descriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock.valid()) {
        reason = errorText("cannot open " + lockPath.string());
        return connection;
    }
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            reason = errorText("cannot lock " + lockPath.string());
            return connection;
        }
    }
    connection = connectTo(socketPath);
    if (connection.valid()) {
        return connection;
    }
    // A service that failed to start fails again for a while; the converters of a batch
    // do not each pay for the attempt.
    const auto failedPath = folder / ("engines-" + key + ".failed");
    struct stat failed
    {};
    if (::stat(failedPath.c_str(), &failed) == 0 &&
        std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(failed.st_mtime) <
            kRetryAfterFailure) {
        reason = "the engine service failed to start a moment ago";
        return connection;
    }
    if (startService(job, engines, socketPath, folder / ("engines-" + key + ".log"), reason)) {
        ::unlink(failedPath.c_str());
        connection = connectTo(socketPath);
        if (!connection.valid()) {
            reason = errorText("cannot reach the engine service at " + socketPath.string());
        }
    } else {
        Descriptor mark(::open(failedPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ::utimensat(AT_FDCWD, failedPath.c_str(), nullptr, 0);
    }
    return connection;
}

void appendString(std::string& payload, const std::string& text)
{
    payload += text;
    payload += '\0';
}

bool sendRequest(int connection, const Job& job, int slotDescriptor, std::string& reason)
{
    std::error_code error;
    const auto script = std::filesystem::canonical(job.script, error);
    char* cwd = ::getcwd(nullptr, 0);
    if (error || cwd == nullptr) {
        std::free(cwd);
        reason = "cannot name the script or the working folder";
        return false;
    }
    std::string payload;
    appendString(payload, script.string());
    appendString(payload, cwd);
    std::free(cwd);
    appendString(payload, std::to_string(job.arguments.size()));
    for (const auto& argument : job.arguments) {
        appendString(payload, argument);
    }
    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    appendString(payload, std::to_string(environment.size()));
    for (const auto& entry : environment) {
        appendString(payload, entry);
    }
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::string message = "PWJ1";
    for (int shift = 24; shift >= 0; shift -= 8) {
        message += static_cast<char>((length >> shift) & 0xffU);
    }
    message += payload;

    // The job writes where this converter writes; a stream that is closed here is
    // /dev/null there, as the interpreter would see it.
    Descriptor null(::open("/dev/null", O_RDWR | O_CLOEXEC));
    std::array<int, 4> passed{0, 1, 2, slotDescriptor};
    for (int index = 0; index < 3; ++index) {
        if (::fcntl(index, F_GETFD) < 0) {
            passed[index] = null.get();
        }
    }
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof passed)] = {};
    iovec part{message.data(), message.size()};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* rights = CMSG_FIRSTHDR(&header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof passed);
    std::memcpy(CMSG_DATA(rights), passed.data(), sizeof passed);
    size_t sent = 0;
    while (sent < message.size()) {
        const ssize_t wrote = sent == 0 ? ::sendmsg(connection, &header, MSG_NOSIGNAL)
                                        : ::send(connection, message.data() + sent,
                                                 message.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            reason = errorText("cannot hand the job to the engine service");
            return false;
        }
        sent += static_cast<size_t>(wrote);
    }
    return true;
}

volatile std::sig_atomic_t receivedSignal = 0;

void noteSignal(int number)
{
    receivedSignal = number;
}

// While the job runs, the signals that end a converter are caught and passed on to the
// job, which ends as it would have on its own; they are delivered only inside ppoll, so
// none slips between a check and the wait.
class SignalForwarding
{
public:
    SignalForwarding()
    {
        sigset_t forwarded;
        sigemptyset(&forwarded);
        for (const int number : kForwardedSignals) {
            sigaddset(&forwarded, number);
        }
        ::sigprocmask(SIG_BLOCK, &forwarded, &original_);
        struct sigaction action
        {};
        action.sa_handler = noteSignal;
        sigemptyset(&action.sa_mask);
        for (size_t index = 0; index < kForwardedSignals.size(); ++index) {
            ::sigaction(kForwardedSignals[index], &action, &previous_[index]);
        }
    }
    ~SignalForwarding()
    {
        for (size_t index = 0; index < kForwardedSignals.size(); ++index) {
            ::sigaction(kForwardedSignals[index], &previous_[index], nullptr);
        }
        ::sigprocmask(SIG_SETMASK, &original_, nullptr); // a pending signal lands now
    }
    SignalForwarding(const SignalForwarding&) = delete;
    SignalForwarding& operator=(const SignalForwarding&) = delete;

    const sigset_t* waitMask() const { return &original_; }

private:
    sigset_t original_{};
    std::array<struct sigaction, kForwardedSignals.size()> previous_{};
};

// Reads the service's lines: waits in ppoll, passing on caught signals once `forward` is set.
class ServiceReader
{
public:
    ServiceReader(int connection, const SignalForwarding& signals)
        : connection_(connection), signals_(signals)
    {}

    // The next line without its end, or std::nullopt when the service closed the link.
    std::optional<std::string> nextLine(bool forward)
    {
        for (;;) {
            const auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            if (forward && receivedSignal != 0) {
                const std::string message = "signal " + std::to_string(receivedSignal) + "\n";
                receivedSignal = 0;
                ::send(connection_, message.data(), message.size(), MSG_NOSIGNAL);
            }
            pollfd waiting{connection_, POLLIN, 0};
            if (::ppoll(&waiting, 1, nullptr, signals_.waitMask()) < 0) {
                continue; // a signal: passed on at the top
            }
            char chunk[256];
            const ssize_t got = ::recv(connection_, chunk, sizeof chunk, 0);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return std::nullopt;
            }
            buffer_.append(chunk, static_cast<size_t>(got));
        }
    }

private:
    int connection_;
    const SignalForwarding& signals_;
    std::string buffer_;
};

std::optional<int> numberAfter(const std::string& line, const std::string& word)
{
    if (line.rfind(word + " ", 0) != 0) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long value = std::strtol(line.c_str() + word.size() + 1, &end, 10);
    if (end == line.c_str() + word.size() + 1) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<Ending> runForwarding(const SignalForwarding& signals,
                                    const std::filesystem::path& runtimeFolder, const Job& job,
                                    int slotDescriptor, std::string& reason)
{
    Descriptor connection = reachService(job, runtimeFolder, reason);
    if (!connection.valid() || !sendRequest(connection.get(), job, slotDescriptor, reason)) {
        return std::nullopt;
    }
    ServiceReader reader(connection.get(), signals);
    const auto first = reader.nextLine(false);
    if (!first || first->rfind("started ", 0) != 0) {
        // Refused, or the service went away before the job began: nothing of it ran.
        reason = first ? "the engine service " + *first : "the engine service closed the link";
        return std::nullopt;
    }
    int failureCode = 1;
    {
        const auto space = first->rfind(' ');
        failureCode = std::atoi(first->c_str() + space + 1);
    }
    for (;;) {
        const auto line = reader.nextLine(true);
        if (!line) {
            return Ending{Ending::Kind::ServiceLost, failureCode};
        }
        if (const auto code = numberAfter(*line, "exit")) {
            return Ending{Ending::Kind::Exited, *code};
        }
        if (const auto number = numberAfter(*line, "signal")) {
            return Ending{Ending::Kind::Signalled, *number};
        }
    }
}

} // namespace

std::optional<Ending> run(const std::filesystem::path& runtimeFolder, const Job& job,
                          int slotDescriptor, std::string& reason)
{
    std::optional<Ending> ending;
    {
        SignalForwarding signals;
        ending = runForwarding(signals, runtimeFolder, job, slotDescriptor, reason);
    }
    if (!ending && receivedSignal != 0) {
        ::raise(receivedSignal); // caught before any job began: it ends the converter here
    }
    return ending;
}

bool enabled()
{
    const char* setting = std::getenv("PLOTWISE_WARM_ENGINES");
    return setting == nullptr || std::strcmp(setting, "0") != 0;
}

void endAs(const Ending& ending)
{
    if (ending.kind == Ending::Kind::Signalled) {
        // The job's crash is the converter's crash, without a second core file.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        std::signal(ending.code, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, ending.code);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(ending.code);
        ::_exit(128 + ending.code);
    }
    std::fflush(nullptr);
    ::_exit(ending.code);
}

} // namespace platform::warmengine
