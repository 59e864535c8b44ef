#pragma once
// The skin of the installer's windows: one 7z archive of layouts and images, opened once
// and kept for the whole run. Names use "\" or "/" and ignore letter case.

#include <QByteArray>
#include <QHash>
#include <QPixmap>
#include <QString>

namespace kit {

class Skin
{
public:
    static Skin& instance();
    ~Skin();

    // Opens the archive from its bytes; a second call with an archive already open does
    // nothing. False when the archive cannot be read.
    bool openFromMemory(const QByteArray& archive);
    bool isOpen() const { return m_archive != nullptr; }

    // The item's bytes, or nothing (null) when the archive lacks it.
    QByteArray item(const QString& name) const;
    // The image, loaded once; a null pixmap when it is missing or no image.
    QPixmap image(const QString& name) const;

private:
    Skin() = default;
    void* m_archive = nullptr;
    mutable QHash<QString, QPixmap> m_images;
};

} // namespace kit
