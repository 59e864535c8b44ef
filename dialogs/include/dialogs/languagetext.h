#pragma once
// Texts that the dialogs build in code carry their English and Japanese forms beside the
// Chinese one; the language index (1 Chinese, 2 English, 3 Japanese) picks one, and any other
// index gives the Chinese text.

#include <QString>

inline QString byLanguage(int language, const char* chinese, const char* english,
                          const char* japanese)
{
    switch (language) {
    case 2:
        return QString::fromUtf8(english);
    case 3:
        return QString::fromUtf8(japanese);
    default:
        return QString::fromUtf8(chinese);
    }
}
