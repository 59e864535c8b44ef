// Rewrites one settings file for ever, each time with the next number, the way the programs
// write it: the kill test ends it at random moments and reads what is left.
// usage: durability_writer profile|registry|convert <file or registry key> <first number>

#include "options/convertsettings.h"
#include "platform/profile.h"
#include "platform/registry.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace {

using Writer = std::function<bool(const std::string& target, long number)>;

const std::map<std::string, Writer>& writers()
{
    static const std::map<std::string, Writer> table{
        {"profile",
         [](const std::string& file, long number) {
             const std::string text = std::to_string(number);
             return platform::profile::writeStrings(file, "Base",
                                                    {{"Counter", text}, {"Twin", text}});
         }},
        {"registry",
         [](const std::string& key, long number) {
             return platform::registry::writeString(key, "Counter", std::to_string(number));
         }},
        {"convert",
         [](const std::string& file, long number) {
             return ConvertSettings(QString::fromStdString(file))
                 .setText(ConvertText::OutputPath, QStringLiteral("D:/输出/%1").arg(number));
         }},
    };
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4 || writers().count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: durability_writer profile|registry|convert TARGET FIRST\n");
        return 2;
    }
    const Writer& write = writers().at(argv[1]);
    for (long number = std::atol(argv[3]);; ++number) {
        if (!write(argv[2], number)) {
            std::fprintf(stderr, "write %ld failed\n", number);
            return 1;
        }
        // The parent knows from this line that at least one write has ended.
        if (number == std::atol(argv[3])) {
            std::fputs("written\n", stdout);
            std::fflush(stdout);
        }
    }
}
