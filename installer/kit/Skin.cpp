#include "Skin.h"

#include <common/sevenzip.h>

namespace kit {

Skin& Skin::instance()
{
    static Skin skin;
    return skin;
}

Skin::~Skin()
{
    sevenzip::Close7z(static_cast<sevenzip::Handle>(m_archive));
}

bool Skin::openFromMemory(const QByteArray& archive)
{
    if (m_archive)
        return true;
    m_archive =
        sevenzip::Open7zMemory(archive.constData(), static_cast<std::size_t>(archive.size()));
    return m_archive != nullptr;
}

QByteArray Skin::item(const QString& name) const
{
    int index = 0;
    std::uint64_t size = 0;
    auto* archive = static_cast<sevenzip::Handle>(m_archive);
    if (sevenzip::Find7zItem(archive, name.toUtf8().constData(), &index, &size) != sevenzip::kOk)
        return {};
    QByteArray bytes(static_cast<int>(size), Qt::Uninitialized);
    if (sevenzip::Unzip7zItem(archive, index, bytes.data()) != sevenzip::kOk)
        return {};
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

QPixmap Skin::image(const QString& name) const
{
    const QString key = name.toLower().replace('\\', '/');
    auto cached = m_images.constFind(key);
    if (cached != m_images.constEnd())
        return *cached;
    QPixmap pixmap;
    const QByteArray bytes = item(name);
    if (!bytes.isEmpty())
        pixmap.loadFromData(bytes);
    m_images.insert(key, pixmap);
    return pixmap;
}

} // namespace kit
