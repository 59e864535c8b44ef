#include "platform/entrynamelocale.h"

#include <clocale>
#include <initializer_list>
#include <locale.h>
#include <mutex>
#include <string>

namespace platform {
namespace {

// On Windows libarchive keeps entry names as UTF-16 and converts them for the narrow and UTF-8
// forms through the code page that LC_CTYPE names. UTF-8 where the C runtime knows it (the
// universal runtime); the older msvcrt knows no UTF-8 locale, and there the Chinese code page
// holds the names that the programs' archives carry.
bool switchToNameLocale()
{
    for (const char* name : {".UTF-8", ".936"}) {
        if (std::setlocale(LC_CTYPE, name))
            return true;
    }
    return false;
}

void restore(const std::string& saved)
{
    std::setlocale(LC_CTYPE, saved.empty() ? "C" : saved.c_str());
}

std::string currentLocale()
{
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    return current ? current : std::string();
}

// A C runtime without thread locales (Wine's msvcrt, for one) has only the process's: scopes on
// any thread then share one change, made by the first and undone by the last.
std::mutex processLocaleLock;
int processScopes = 0;
std::string processSaved;

} // namespace

struct EntryNameLocale::Saved
{
    int threadMode = -1; // the thread's locale mode before, -1 where it has none of its own
    std::string ctype;   // the thread's LC_CTYPE before
    bool changed = false;
};

EntryNameLocale::EntryNameLocale() : m_saved(std::make_unique<Saved>())
{
    m_saved->threadMode = ::_configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    if (m_saved->threadMode != -1) {
        m_saved->ctype = currentLocale();
        m_saved->changed = switchToNameLocale();
        return;
    }
    const std::lock_guard<std::mutex> guard(processLocaleLock);
    if (processScopes++ == 0) {
        processSaved = currentLocale();
        switchToNameLocale();
    }
}

EntryNameLocale::~EntryNameLocale()
{
    if (m_saved->threadMode != -1) {
        if (m_saved->changed)
            restore(m_saved->ctype);
        ::_configthreadlocale(m_saved->threadMode);
        return;
    }
    const std::lock_guard<std::mutex> guard(processLocaleLock);
    if (--processScopes == 0)
        restore(processSaved);
}

} // namespace platform
