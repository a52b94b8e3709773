#pragma once
// A transfer on a thread of its own with its own sender session (and so its
// own multi handle). The owner reads the outcome only once isDone answers
// true; counts cross through the progress callback, which runs on the thread.
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"
#include "base/Thread.h"
#include "platform/http/HttpTransfer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace Ov {
namespace Zabrel {

class TransferThread : public Pivra::Thread {
public:
    using Progress = std::function<void(const Platform::Http::CTransfer& transfer)>;

    TransferThread(Platform::Http::SRequest request, Progress progress);
    void Run() override;

    // Both answer at once; the thread drops its transfer within one socket wait.
    void cancel() { m_cancel.store(true); }
    bool isDone() const { return m_done.load(); }
    // Waits for the thread to end.
    void join();

    // Named after the configuration; empty when the thread did not start.
    static std::unique_ptr<TransferThread> launch(Platform::Http::SRequest request, Progress progress,
                                                  const TransferThreadConfig* config);
    // Cancels, joins and releases the thread; nothing without one.
    static void stop(std::unique_ptr<TransferThread>& thread);
    // Once the thread has ended: joins it, hands its outcome to take and releases it; true then.
    template <typename Take>
    static bool collect(std::unique_ptr<TransferThread>& thread, Take&& take)
    {
        if (!thread->isDone())
            return false;
        thread->join();
        take(thread->getFailure(), thread->getStatus(), thread->getError());
        thread.reset();
        return true;
    }

    Platform::Http::EFailure getFailure() const { return m_failure; }
    int32 getStatus() const { return m_status; }
    const std::string& getError() const { return m_error; }

private:
    Platform::Http::SRequest m_request;
    Progress m_progress;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{false};
    Platform::Http::EFailure m_failure = Platform::Http::EFailure::None;
    int32 m_status = 0;
    std::string m_error;
};

} // namespace Zabrel
} // namespace Ov
