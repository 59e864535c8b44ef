#include "platform/entrynamelocale.h"

#include <clocale>
#include <locale.h>
#include <string>

namespace platform {

// On Windows libarchive keeps entry names as UTF-16 and converts them for the narrow and UTF-8
// forms through the code page that the thread's LC_CTYPE names. The thread switches to a
// locale of its own (_configthreadlocale) and takes UTF-8 where the C runtime knows it (the
// universal runtime); the older msvcrt knows no UTF-8 locale, and there the Chinese code page
// holds the names that the programs' archives carry.
struct EntryNameLocale::Saved
{
    int threadMode = -1;
    std::string ctype;
    bool changed = false;
};

EntryNameLocale::EntryNameLocale() : m_saved(std::make_unique<Saved>())
{
    m_saved->threadMode = ::_configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    if (m_saved->threadMode == -1)
        return; // Without a locale of its own the thread would change every other thread's.
    if (const char* current = std::setlocale(LC_CTYPE, nullptr))
        m_saved->ctype = current;
    for (const char* name : {".UTF-8", ".936"}) {
        if (std::setlocale(LC_CTYPE, name)) {
            m_saved->changed = true;
            break;
        }
    }
}

EntryNameLocale::~EntryNameLocale()
{
    if (m_saved->threadMode == -1)
        return;
    if (m_saved->changed)
        std::setlocale(LC_CTYPE, m_saved->ctype.empty() ? "C" : m_saved->ctype.c_str());
    ::_configthreadlocale(m_saved->threadMode);
}

} // namespace platform
