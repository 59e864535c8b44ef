#pragma once
// A mutex that processes of the same user find by its name, held until released or until
// the holding process ends (also when it is killed).

#include <string>

namespace platform {

class NamedMutex
{
public:
    explicit NamedMutex(std::string name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Takes the mutex without waiting. False when another holder has it or it cannot be made.
    bool tryAcquire();
    void release();
    bool held() const { return m_fd >= 0; }

private:
    std::string m_name;
    int m_fd = -1;
};

} // namespace platform
