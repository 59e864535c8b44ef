#pragma once
// The language of the user interface. The forms and the code carry their texts in Chinese;
// English and Japanese come from translations compiled into the program under
// :/translations/, beside Qt's own translations of its dialogs and context menus.
//
// Installing a language sends QEvent::LanguageChange to every widget; a window built from a
// form re-applies its texts on that event with its form's retranslateUi.

#include "configfile.h"

#include <QString>

namespace plotwise {

// The language index as config.ini core/lang stores it.
enum class Language
{
    Chinese = 1,
    English = 2,
    Japanese = 3,
};

// The language that `index` names, if any.
bool isLanguageIndex(int index);

// The stored language: core/lang, Chinese when the key is missing or names no language.
int languageIndex(const ConfigFile& config = ConfigFile());

// Installs the translations of language `index` in place of those installed before, for the
// program's texts and for Qt's own. Chinese installs none of the program's (its texts are
// Chinese already). An index that names no language, or a translation that does not load,
// leaves Chinese in place and returns false. The default locale follows the language, so
// that images loaded from :/images/ afterwards show their captions in it; widgets whose style
// sheets name images take them again.
bool applyLanguage(int index);

// The language whose translations are installed: Chinese until applyLanguage says otherwise.
int appliedLanguage();

// A language chosen by the user: stored as core/lang (false when that fails) and applied.
bool switchLanguage(int index, const ConfigFile& config = ConfigFile());

// The product title of the main window's header in language `index`: ProductName for Chinese,
// ProductNameEN for English, the Japanese title of ProductType for Japanese, empty otherwise.
QString productTitle(int index, const ConfigFile& config = ConfigFile());

// Fonts of the main window's header, tutorial links and drop hint: Japanese texts take
// smaller ones.
struct MainWindowStyles
{
    QString productName;
    QString tutorialLink;
    QString dropHint;
};
MainWindowStyles mainWindowStyles(int index);

} // namespace plotwise
