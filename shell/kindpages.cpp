#include "shell/kindpages.h"

const KindPage* kindPage(int kind)
{
    for (const KindPage& page : kKindPages) {
        if (page.kind == kind)
            return &page;
    }
    return nullptr;
}

QString selectedKindStyle(const KindPage& page)
{
    return QStringLiteral(
               "QPushButton#%1{color: rgb(51, 51, 51);background-image: url(:/images/%2-03.png);}")
        .arg(QLatin1String(page.buttonName), QLatin1String(page.imageStem));
}

QString normalKindStyle(const KindPage& page)
{
    return QStringLiteral(
               "QPushButton#%1{color: rgb(51, 51, 51);background-image: url(:/images/%2-01.png);}"
               "QPushButton#%1:hover{background-image: url(:/images/%2-02.png);}")
        .arg(QLatin1String(page.buttonName), QLatin1String(page.imageStem));
}
