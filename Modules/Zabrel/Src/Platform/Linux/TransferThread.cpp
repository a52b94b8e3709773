/*
 * Runs one HTTP transfer to its end on a thread of its own, reporting progress and looking for a
 * cancel after each pump. The outcome lands in plain members that the owner reads after m_done
 * turns true and the thread is joined.
 */
#include "Modules/Zabrel/Src/Platform/Linux/TransferThread.h"

namespace Ov {
namespace Zabrel {

namespace {

// How long the thread sleeps on its sockets before it looks at a cancel again.
constexpr uint32 kSocketWaitMs = 20;

} // namespace

TransferThread::TransferThread(Platform::Http::SRequest request, Progress progress)
    : m_request(std::move(request)), m_progress(std::move(progress))
{
}

void TransferThread::Run()
{
    Platform::Http::CSession session;
    Platform::Http::CTransfer transfer;
    if (!session.Open(m_error) || !transfer.Start(session, std::move(m_request), m_error)) {
        m_failure = Platform::Http::EFailure::Internal;
        m_done.store(true);
        return;
    }
    while (!transfer.Pump()) {
        if (m_progress)
            m_progress(transfer);
        if (m_cancel.load()) {
            transfer.Cancel();
            break;
        }
        transfer.Wait(kSocketWaitMs);
    }
    // The loop ends without a report when Pump answers true, so the final counts are passed on
    // here.
    if (m_progress)
        m_progress(transfer);
    m_failure = transfer.GetFailure();
    m_status = transfer.GetStatus();
    m_error = transfer.GetError();
    // Stored last: the members above are not atomic, so they must be complete before isDone can
    // answer true.
    m_done.store(true);
}

std::unique_ptr<TransferThread> TransferThread::launch(Platform::Http::SRequest request, Progress progress,
                                                      const TransferThreadConfig* config)
{
    auto thread = std::make_unique<TransferThread>(std::move(request), std::move(progress));
    thread->SetName(config != nullptr && config->threadName != nullptr ? config->threadName
                                                                       : TransferThreadConfig().threadName);
    // An empty pointer tells the caller that no thread runs.
    if (!thread->Start())
        thread.reset();
    return thread;
}

void TransferThread::stop(std::unique_ptr<TransferThread>& thread)
{
    if (!thread)
        return;
    thread->cancel();
    thread->join();
    thread.reset();
}

void TransferThread::join()
{
    Wait(Platform::kInfinite);
}

} // namespace Zabrel
} // namespace Ov
