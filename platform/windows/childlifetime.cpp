// Children join a job object that ends its processes when its last handle closes: the
// handle belongs to this process, so the system closes it when the process ends.

#include "platform/childlifetime.h"

#include "win.h"

namespace platform::childlifetime {
namespace {

HANDLE endingJob()
{
    static const HANDLE job = [] {
        HANDLE created = ::CreateJobObjectW(nullptr, nullptr);
        if (created) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            ::SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits,
                                      sizeof limits);
        }
        return created;
    }();
    return job;
}

} // namespace

long currentProcess()
{
    return static_cast<long>(::GetCurrentProcessId());
}

void endWithParent(long) {}

void tieToThisProcess(long child)
{
    HANDLE job = endingJob();
    if (!job)
        return;
    const win::Handle process(
        ::OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(child)));
    if (process.valid())
        ::AssignProcessToJobObject(job, process.get());
}

} // namespace platform::childlifetime
