// bench_server: the download server and the analytics collector of scripts/bench, on
// loopback ports.
//
//   bench_server <package file> <record folder>
//
// Serves the package at /files/<md5>/<file name> (HEAD, GET and byte ranges) straight from
// the file, so that the server's memory stays small whatever the package's size, and takes
// the collector's uploads at /sa, writing each body to <record folder>/upload-<n>.body and
// its content type beside it. Prints "files=<url> collector=<url>" once both listen, then
// serves until its standard input closes.

#include <loopback/server.h>

#include <httplib.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

class MappedFile
{
public:
    explicit MappedFile(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return;
        struct stat info
        {};
        if (::fstat(fd, &info) == 0 && info.st_size > 0) {
            void* data =
                ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
            if (data != MAP_FAILED) {
                m_data = static_cast<const char*>(data);
                m_size = static_cast<size_t>(info.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile()
    {
        if (m_data)
            ::munmap(const_cast<char*>(m_data), m_size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    const char* m_data = nullptr;
    size_t m_size = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_server <package file> <record folder>\n");
        return 2;
    }
    const MappedFile package(argv[1]);
    if (!package.data()) {
        std::fprintf(stderr, "bench_server: cannot map %s\n", argv[1]);
        return 2;
    }
    const std::filesystem::path records = argv[2];

    httplib::Server files;
    files.Get(R"(/files/[0-9a-f]{32}/[^/]+)",
              [&package](const httplib::Request& request, httplib::Response& response) {
                  // The library cuts the range out of what the provider writes.
                  if (!request.ranges.empty())
                      response.status = 206;
                  response.set_content_provider(
                      package.size(), "application/octet-stream",
                      [&package](size_t offset, size_t length, httplib::DataSink& sink) {
                          return sink.write(package.data() + offset, length);
                      });
              });
    const int port = files.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "bench_server: cannot listen\n");
        return 2;
    }
    std::thread serving([&files] { files.listen_after_bind(); });

    loopback::Server collector;
    std::atomic<int> uploads{0};
    collector.setHandler("/sa", [&records, &uploads](const loopback::Request& request) {
        const std::string stem = "upload-" + std::to_string(uploads++);
        std::ofstream(records / (stem + ".body"), std::ios::binary) << request.body;
        std::ofstream(records / (stem + ".type")) << request.header("Content-Type");
        return loopback::Reply();
    });

    std::cout << "files=http://127.0.0.1:" << port << " collector=" << collector.baseUrl()
              << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    files.stop();
    serving.join();
    return 0;
}
