#include "eventwords.h"

#include <analytics/records.h>

#include <cstdlib>
#include <iostream>
#include <thread>

namespace tallyrun {

using corvex::sensors::tool::SensorsTracker;

Arguments::Arguments(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        m_arguments.emplace_back(argv[i]);
}

const std::string& Arguments::text(std::size_t n) const
{
    static const std::string absent;
    return n >= 1 && n <= m_arguments.size() ? m_arguments[n - 1] : absent;
}

// strtol and strtod skip leading blanks and stop at the first character that does not
// belong to the number. The C locale is never changed here, so the point is the decimal one.
long Arguments::integer(std::size_t n) const
{
    return std::strtol(text(n).c_str(), nullptr, 10);
}

double Arguments::number(std::size_t n) const
{
    return std::strtod(text(n).c_str(), nullptr);
}

namespace {

constexpr int success = 0;
constexpr int fail = 2;

void activity(SensorsTracker& tracker, const Arguments&)
{
    tracker.trackActivity();
}

void launch(SensorsTracker& tracker, const Arguments& arguments)
{
    if (arguments.text(5) == "Activity") {
        tracker.trackActivity();
        std::this_thread::yield();
    }
    tracker.trackLaunch();
}

void login(SensorsTracker& tracker, const Arguments& arguments)
{
    tracker.trackLogin(arguments.text(5));
    tracker.trackTask(arguments.text(6), 0, success);
}

void order(SensorsTracker& tracker, const Arguments& arguments)
{
    tracker.trackOrder(arguments.text(5));
}

void payment(SensorsTracker& tracker, const Arguments& arguments)
{
    using namespace corvex::sensors;
    const int platform = arguments.text(6) == "WechatPay" ? tool::ToolWeChatPay : tool::ToolAlipay;
    tracker.trackPayment(arguments.text(5), platform, CNY, static_cast<float>(arguments.integer(7)),
                         arguments.text(8), true);
}

void uninstall(SensorsTracker& tracker, const Arguments&)
{
    tracker.trackUninstall("");
}

void crash(SensorsTracker& tracker, const Arguments& arguments)
{
    tracker.trackCrash(arguments.text(5));
}

void task(SensorsTracker& tracker, const Arguments& arguments)
{
    tracker.trackTask(arguments.text(5), static_cast<float>(arguments.number(6)),
                      arguments.text(7) == "true" ? success : fail);
}

} // namespace

const std::vector<EventWord>& eventWords()
{
    static const std::vector<EventWord> words = {
        {"Activity", activity}, {"Launch", launch},       {"Login", login}, {"Order", order},
        {"Payment", payment},   {"Uninstall", uninstall}, {"Crash", crash}, {"Task", task},
    };
    return words;
}

TrackCalls findEventWord(const std::string& word)
{
    for (const EventWord& entry : eventWords())
        if (word == entry.word)
            return entry.track;
    return nullptr;
}

int run(const Arguments& arguments)
{
    if (arguments.count() < 3)
        return 0;
    const bool strict = arguments.text(3) == "true";
    int exitCode = 0;
    try {
        SensorsTracker::createInstance("Plotwise", arguments.text(1), arguments.text(2), "", strict,
                                       "");
        if (SensorsTracker* tracker = SensorsTracker::getInstance())
            if (TrackCalls track = findEventWord(arguments.text(4)))
                track(*tracker, arguments);
    } catch (const corvex::sensors::CxException& error) {
        // Strict mode lets the tracker's refusals through: report, then end as usual.
        std::cerr << error;
        exitCode = 1;
    }
    std::this_thread::yield();
    SensorsTracker::destroyInstance(); // uploads what is still queued
    return exitCode;
}

} // namespace tallyrun
