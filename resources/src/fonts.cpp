#include "resources/artwork.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

#include <mutex>

static void registerArtworkResources()
{
    Q_INIT_RESOURCE(plotwise_artwork);
}

namespace plotwise {

void initArtwork()
{
    static std::once_flag once;
    std::call_once(once, registerArtworkResources);
}

QString cjkFallbackFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
}

void installFonts()
{
    initArtwork();
    const QStringList installed = QFontDatabase().families();
    auto present = [&installed](const QString& family) {
        return installed.contains(family, Qt::CaseInsensitive);
    };
    // Each group names one font under its Chinese and its English family name; Windows
    // resolves either, so a system that has one of them needs no stand-in.
    const QStringList groups[] = {
        {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")},
        {QStringLiteral("黑体"), QStringLiteral("SimHei")},
    };
    const QStringList standIns = {cjkFallbackFamily(), QStringLiteral("Noto Sans SC"),
                                  QStringLiteral("Noto Sans CJK JP")};
    for (const QStringList& group : groups) {
        if (std::any_of(group.begin(), group.end(), present))
            continue;
        for (const QString& family : group)
            QFont::insertSubstitutions(family, standIns);
    }
}

QString loadIconFont()
{
    initArtwork();
    static const QString family = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

} // namespace plotwise
