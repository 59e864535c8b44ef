#include "shell/singleinstance.h"

#include "platform/sysinfo.h"

#include <QDir>

InstanceLock::InstanceLock(const QString& path) : m_lock(path)
{
    // The lock's age says nothing about its owner: only a lock whose owner has died is stale.
    m_lock.setStaleLockTime(0);
    m_lock.tryLock(0);
}

QString InstanceLock::defaultPath()
{
    const QString user = QString::fromStdString(platform::sysinfo::userName());
    return QDir(QDir::tempPath()).filePath(QStringLiteral("Plotwise-%1.lock").arg(user));
}

SingleInstanceApplication::SingleInstanceApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{}
