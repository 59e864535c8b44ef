#pragma once
// One running instance of Plotwise per user.

#include "platform/filelock.h"

#include <QApplication>
#include <QString>

#include <memory>
#include <optional>

// The lock that marks the running instance: a lock on a file in the user's private runtime
// folder, held for the whole run. The system drops it when its holder ends in any way, so a
// lock is held exactly while its owner lives, whatever process id a later start gets.
class InstanceLock
{
public:
    // Locks `path`, or the user's own lock file when none is given.
    explicit InstanceLock(const std::optional<QString>& path = std::nullopt);

    // True when this process holds the lock, false when another live instance does or when
    // the lock file cannot be had safely (see error()).
    bool isHeld() const { return m_lock && m_lock->locked(); }
    // Why no lock could be tried at all: the runtime folder is not private to this user.
    const QString& error() const { return m_error; }

    // The user's lock file; empty, with the reason in `error`, when the runtime folder cannot
    // be used.
    static QString defaultPath(QString* error = nullptr);

private:
    std::unique_ptr<platform::filelock::FileLock> m_lock;
    QString m_error;
};

// The application object, which knows whether another instance already runs.
class SingleInstanceApplication : public QApplication
{
public:
    SingleInstanceApplication(int& argc, char** argv);

    bool isRunning() const { return !m_lock.isHeld(); }
    // Set when neither this nor another instance can be told to run: the lock was never tried.
    const QString& lockError() const { return m_lock.error(); }

private:
    InstanceLock m_lock;
};
