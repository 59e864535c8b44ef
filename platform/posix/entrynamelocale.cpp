#include "platform/entrynamelocale.h"

#include <locale.h>

namespace platform {

// A UTF-8 locale for this thread alone (uselocale), restored when the scope ends.
struct EntryNameLocale::Saved
{
    locale_t utf8 = static_cast<locale_t>(0);
    locale_t previous = static_cast<locale_t>(0);
};

EntryNameLocale::EntryNameLocale() : m_saved(std::make_unique<Saved>())
{
    m_saved->utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (m_saved->utf8)
        m_saved->previous = ::uselocale(m_saved->utf8);
}

EntryNameLocale::~EntryNameLocale()
{
    if (m_saved->utf8) {
        ::uselocale(m_saved->previous);
        ::freelocale(m_saved->utf8);
    }
}

} // namespace platform
