#pragma once
// The log file appender: callers format lines into a pending text, a writer
// thread writes it out to an output stream every 50 ms.
#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Utils/Src/Generic/Streams.h"
#include "base/Locks.h"
#include "base/String.h"
#include "base/Thread.h"

#include <atomic>

namespace Ov {

class AppenderWriter : public Pivra::Thread {
public:
    // Owns the stream.
    explicit AppenderWriter(OutputStream* stream);
    ~AppenderWriter() override;
    void append(const char* text);
    // One write-out pass; false when there was nothing to write.
    bool writePass();
    // A pass on the calling thread that also waits for a pass the writer thread is in.
    void writeOutNow();
    void Run() override;

private:
    Pivra::PivraString m_pending;
    OutputStream* m_stream;
    Pivra::CriticalSection m_pendingSection;
    Pivra::CriticalSection m_streamSection;
    std::atomic<bool> m_running{true};
};

class SimpleLogAppender : public LogAppender {
public:
    // Owns the stream; the prefix is cut from the front of source file names.
    SimpleLogAppender(OutputStream* stream, const char* prefix);
    ~SimpleLogAppender() override;
    void append(const ContextStack& contexts, const char* contextName, int32 level, const char* file,
                const char* function, int32 line, const char* message) override;
    // Writes everything pending on the calling thread.
    void flush() override;

private:
    AppenderWriter* m_writer;
    Pivra::PivraString m_prefix;
};

// What is left of the file name once the prefix's matching start (any case) is cut.
const char* stripPrefix(const char* file, const char* prefix);

} // namespace Ov
