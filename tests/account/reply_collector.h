#pragma once
// Gathers the replies that request objects deliver on their worker threads.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class QObject;

struct DeliveredReply
{
    QObject* owner;
    int interfaceNo;
    int userValue;
    std::string text;
};

class ReplyCollector
{
public:
    static ReplyCollector& instance()
    {
        static ReplyCollector collector;
        return collector;
    }

    static void callback(QObject* owner, int interfaceNo, int userValue, const char* reply)
    {
        instance().add({owner, interfaceNo, userValue, reply});
    }

    void add(DeliveredReply reply)
    {
        {
            std::lock_guard lock(m_mutex);
            m_replies.push_back(std::move(reply));
        }
        m_changed.notify_all();
    }

    bool waitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_replies.size() >= count; });
    }

    std::vector<DeliveredReply> replies()
    {
        std::lock_guard lock(m_mutex);
        return m_replies;
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_replies.clear();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<DeliveredReply> m_replies;
};
