#include "shell/singleinstance.h"

#include "platform/engineslot.h"

#include <QDir>

#include <chrono>
#include <string>

InstanceLock::InstanceLock(const std::optional<QString>& path)
{
    const QString file = path ? *path : defaultPath(&m_error);
    if (file.isEmpty())
        return;
    m_lock = std::make_unique<platform::filelock::FileLock>(
        std::filesystem::u8path(file.toStdString()), std::chrono::milliseconds(0));
}

QString InstanceLock::defaultPath(QString* error)
{
    std::string reason;
    const auto folder = platform::engineslot::runtimeFolder(reason);
    if (!folder) {
        if (error)
            *error = QString::fromStdString(reason);
        return QString();
    }
    return QDir(QString::fromStdString(folder->u8string()))
        .filePath(QStringLiteral("Plotwise.lock"));
}

SingleInstanceApplication::SingleInstanceApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{}
