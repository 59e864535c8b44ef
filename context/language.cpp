#include "context/language.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QPixmapCache>
#include <QPointer>
#include <QStyle>
#include <QTranslator>
#include <QWidget>

#include <array>
#include <utility>

namespace plotwise {

namespace {

struct Catalogues
{
    const char* program; // empty: the program's own texts stay as written
    const char* qt;      // empty: Qt's source texts are English
};

// The locale that picks the images of a language from the resources: images whose caption is
// drawn in them come in an English and a Japanese variant beside the Chinese default.
QLocale localeOf(Language language)
{
    switch (language) {
    case Language::English:
        return QLocale(QLocale::English);
    case Language::Japanese:
        return QLocale(QLocale::Japanese, QLocale::Japan);
    case Language::Chinese:
        break;
    }
    return QLocale(QLocale::Chinese, QLocale::China);
}

// Images are looked up in the resources as they are loaded, but a loaded image outlives the
// lookup twice: in the pixmap cache, under a key made of the path, and in the rules that a
// style sheet resolved when it polished a widget. Both are dropped so that every image is
// looked up again for the new language.
void reloadImages()
{
    QPixmapCache::clear();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->styleSheet().contains(QLatin1String("url(")))
            widget->setStyleSheet(widget->styleSheet());
    }
}

Catalogues cataloguesOf(Language language)
{
    switch (language) {
    case Language::English:
        return {":/translations/plotwise_en.qm", ""};
    case Language::Japanese:
        return {":/translations/plotwise_ja.qm", ":/translations/qtbase_ja.qm"};
    case Language::Chinese:
        break;
    }
    return {"", ":/translations/qtbase_zh_CN.qm"};
}

// The installed translators, owned by the application object. Everything here runs on the
// GUI thread, as installing a translator must.
struct Installed
{
    QPointer<QTranslator> program;
    QPointer<QTranslator> qt;
    int language = static_cast<int>(Language::Chinese);
};

Installed& installed()
{
    static Installed state;
    return state;
}

void uninstall(QPointer<QTranslator>& translator)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator.data();
    }
    translator.clear();
}

// A loaded translator for `file`; null when no file is named or it does not load, the latter
// also clearing `loaded`.
QTranslator* load(const char* file, bool& loaded)
{
    if (*file == '\0')
        return nullptr;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QString::fromLatin1(file)))
        return translator;
    delete translator;
    loaded = false;
    return nullptr;
}

void install(QPointer<QTranslator>& slot, QTranslator* translator)
{
    slot = translator;
    if (translator)
        QCoreApplication::installTranslator(translator);
}

} // namespace

bool isLanguageIndex(int index)
{
    return index >= static_cast<int>(Language::Chinese) &&
           index <= static_cast<int>(Language::Japanese);
}

int languageIndex(const ConfigFile& config)
{
    const int stored = config.language(static_cast<int>(Language::Chinese));
    return isLanguageIndex(stored) ? stored : static_cast<int>(Language::Chinese);
}

bool applyLanguage(int index)
{
    bool loaded = isLanguageIndex(index);
    Language language = loaded ? static_cast<Language>(index) : Language::Chinese;

    // Nothing of the language before stays: a translator left behind would keep its texts in
    // every window that it knows and the new one does not.
    Installed& state = installed();
    uninstall(state.program);
    uninstall(state.qt);

    QTranslator* program = load(cataloguesOf(language).program, loaded);
    if (!loaded)
        language = Language::Chinese; // without its own texts, a language is not shown at all
    QTranslator* qt = load(cataloguesOf(language).qt, loaded);

    // Each change of the translators sends QEvent::LanguageChange, which QApplication passes
    // on to every window as one posted event.
    install(state.program, program);
    install(state.qt, qt);
    QLocale::setDefault(localeOf(language));
    if (state.language != static_cast<int>(language))
        reloadImages();
    state.language = static_cast<int>(language);
    return loaded;
}

int appliedLanguage()
{
    return installed().language;
}

bool switchLanguage(int index, const ConfigFile& config)
{
    if (!isLanguageIndex(index))
        return false;
    const bool stored = config.setLanguage(index);
    return applyLanguage(index) && stored;
}

QString productTitle(int index, const ConfigFile& config)
{
    switch (index) {
    case static_cast<int>(Language::Chinese):
        return config.productName();
    case static_cast<int>(Language::English):
        return config.productNameEn();
    case static_cast<int>(Language::Japanese):
        break;
    default:
        return {};
    }
    static constexpr std::array<std::pair<std::array<int, 3>, const char*>, 11> kJapaneseTitles{{
        {{0, -1, -1}, "VelmoraCADコンバーター"},
        {{1, -1, -1}, "VelmoraCADバージョンコンバーター"},
        {{2, 5, -1}, "VelmoraCADからJPGに変換コンバーター"},
        {{3, 4, 6}, "VelmoraCADからPDFに変換コンバーター"},
        {{7, -1, -1}, "VelmoraCADから写真に変換ソフトウェア"},
        {{8, -1, -1}, "VelmoraDWGからDXFに変換ソフトウェア"},
        {{9, 11, -1}, "VelmoraDWGからJPGに変換コンバーター"},
        {{10, 12, -1}, "VelmoraDWGからPDFに変換コンバーター"},
        {{13, 15, -1}, "VelmoraPDFからCADに変換コンバーター"},
        {{14, 16, -1}, "VelmoraPDFからDWGに変換コンバーター"},
        {{17, -1, -1}, "VelmoraCADハイバージョンからローバージョンに変換コンバーター"},
    }};
    const int productType = config.productType();
    for (const auto& [types, title] : kJapaneseTitles) {
        for (int type : types) {
            if (type >= 0 && type == productType)
                return QString::fromUtf8(title);
        }
    }
    return {};
}

MainWindowStyles mainWindowStyles(int index)
{
    const bool japanese = index == static_cast<int>(Language::Japanese);
    const QString font = QStringLiteral("font: %1pt \"微软雅黑\";");
    return {
        font.arg(japanese ? 11 : 17) + QStringLiteral(" color: rgb(255, 255, 255);"),
        font.arg(japanese ? 7 : 10) +
            QStringLiteral(" color: rgb(102, 102, 102); border: 0px; text-align: left;"),
        font.arg(japanese ? 7 : 12) +
            QStringLiteral(" color: rgb(51, 51, 51); background: transparent;"),
    };
}

} // namespace plotwise
