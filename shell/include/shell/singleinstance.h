#pragma once
// One running instance of Plotwise per user.

#include <QApplication>
#include <QLockFile>
#include <QString>

// The lock that marks the running instance: a lock file in the temporary folder, held for the
// whole run. A lock whose owner has died is taken over; a live owner keeps it however long it
// has run.
class InstanceLock
{
public:
    explicit InstanceLock(const QString& path = defaultPath());

    // True when this process holds the lock, false when another live instance does.
    bool isHeld() const { return m_lock.isLocked(); }

    // One per user.
    static QString defaultPath();

private:
    QLockFile m_lock;
};

// The application object, which knows whether another instance already runs.
class SingleInstanceApplication : public QApplication
{
public:
    SingleInstanceApplication(int& argc, char** argv);

    bool isRunning() const { return !m_lock.isHeld(); }

private:
    InstanceLock m_lock;
};
