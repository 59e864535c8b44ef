#pragma once
// The application object of Plotwise, which knows whether another instance of the program
// already runs for this user.

#include <QApplication>
#include <QLockFile>

#include <memory>

class SingleInstanceApplication : public QApplication
{
    Q_OBJECT

public:
    SingleInstanceApplication(int& argc, char** argv);
    ~SingleInstanceApplication() override;

    // True when another live instance holds the instance lock. A lock left behind by a
    // killed instance is taken over.
    bool isRunning() const { return !m_lock->isLocked(); }

    // The lock file that marks the running instance: one per user, in the temporary folder.
    static QString lockFilePath();

private:
    std::unique_ptr<QLockFile> m_lock;
};
