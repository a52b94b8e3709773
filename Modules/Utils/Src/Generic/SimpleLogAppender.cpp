#include "Modules/Utils/Src/Generic/SimpleLogAppender.h"

#include "base/Format.h"
#include "base/MemoryInterface.h"
#include "platform/Clock.h"
#include "platform/LocalTime.h"

namespace Ov {

namespace {

const char* const s_sourceFile = "Modules/Utils/Src/Generic/SimpleLogAppender";
constexpr uint32 kBufferSize = 2048;

struct UtcTime {
    int32 year, month, day, hour, minute, second;
};

// The civil date of the runtime's clock in UTC.
UtcTime currentUtc()
{
    const int64 seconds = Platform::GetCalendarSeconds();
    int64 days = seconds / 86400;
    int64 rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const int64 era = (days >= 0 ? days : days - 146096) / 146097;
    const int64 dayOfEra = days - era * 146097;
    const int64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64 mp = (5 * dayOfYear + 2) / 153;
    const int64 day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int64 month = mp < 10 ? mp + 3 : mp - 9;
    const int64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {int32(year), int32(month), int32(day), int32(rest / 3600), int32(rest / 60 % 60), int32(rest % 60)};
}

// The assertion lines of append go through append again; a path that is too
// long would be reported without end.
thread_local bool t_reporting = false;

void reportOnce(bool condition, const char* text, int32 line)
{
    if (condition || t_reporting)
        return;
    t_reporting = true;
    reportAssert(false, text, s_sourceFile, line);
    t_reporting = false;
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

} // namespace

const char* stripPrefix(const char* file, const char* prefix)
{
    if (!file)
        return "";
    while (prefix && *prefix && *file && upper(*file) == upper(*prefix)) {
        ++file;
        ++prefix;
    }
    return file;
}

AppenderWriter::AppenderWriter(OutputStream* stream) : m_stream(stream) {}

AppenderWriter::~AppenderWriter()
{
    m_running.store(false);
    // The writer ends after its current pass and one more.
    Wait(Platform::kInfinite);
    Pivra::PivraDelete(m_stream);
}

void AppenderWriter::append(const char* text)
{
    m_pendingSection.Enter();
    m_pending.Append(text);
    m_pendingSection.Leave();
}

bool AppenderWriter::writePass()
{
    m_pendingSection.Enter();
    if (m_pending.IsEmpty()) {
        m_pendingSection.Leave();
        return false;
    }
    Pivra::PivraString taken = m_pending;
    m_pending = Pivra::PivraString();
    // The stream section is taken before the pending one is left, so passes write in the order they took text.
    m_streamSection.Enter();
    m_pendingSection.Leave();
    if (m_stream) {
        m_stream->write(taken.Data(), taken.GetLength());
        m_stream->flush();
    }
    m_streamSection.Leave();
    return true;
}

void AppenderWriter::writeOutNow()
{
    if (writePass())
        return;
    // A pass that took the text first holds the stream section until it has written.
    m_streamSection.Enter();
    m_streamSection.Leave();
}

void AppenderWriter::Run()
{
    // The pass follows the machine's time: a replaced program clock (a
    // manual one) must neither be moved by the writer nor stall it.
    while (m_running.load())
        if (!writePass())
            Platform::GetSystemClock().Sleep(50);
    writePass();
}

SimpleLogAppender::SimpleLogAppender(OutputStream* stream, const char* prefix)
    : m_writer(Pivra::PivraNewWith<AppenderWriter>(Pivra::GetDefaultAllocator(), stream)), m_prefix(prefix ? prefix : "")
{
    if (!m_writer) {
        Pivra::PivraDelete(stream);
        return;
    }
    m_writer->SetPriority(0);
    m_writer->Start();
    const UtcTime now = currentUtc();
    m_writer->append(formatString("%02dh%02d:%02d  %u/%02u/%02u - Ov Log File\r\n\r\n", now.hour, now.minute,
                                  now.second, uint32(now.year), uint32(now.month), uint32(now.day))
                         .CStr());
}

SimpleLogAppender::~SimpleLogAppender()
{
    if (!m_writer)
        return;
    const UtcTime now = currentUtc();
    m_writer->append(formatString("\r\n%02dh%02d:%02d  %u/%02u/%02u - End", now.hour, now.minute, now.second,
                                  uint32(now.year), uint32(now.month), uint32(now.day))
                         .CStr());
    Pivra::PivraDelete(m_writer);
}

void SimpleLogAppender::append(const ContextStack& contexts, const char* contextName, int32 level, const char* file,
                               const char* /*function*/, int32 line, const char* message)
{
    if (!m_writer)
        return;
    char path[kBufferSize];
    uint32 contextIndex = 0;
    for (uint32 i = 0; i < contexts.GetSize() && contextIndex < kBufferSize; ++i) {
        const char* name = contexts[i].Data() ? contexts[i].Data() : "";
        contextIndex += Pivra::PrintText(path + contextIndex, kBufferSize - contextIndex, ", %s", name);
    }
    // A longer path is cut to the buffer.
    reportOnce(contextIndex < kBufferSize, "contextIndex < 2048", __LINE__);
    path[contextIndex < kBufferSize ? contextIndex : kBufferSize - 1] = '\0';

    char stripped[kBufferSize];
    const uint32 length = Pivra::PrintText(stripped, kBufferSize, "%s", stripPrefix(file, m_prefix.Data()));
    reportOnce(length < kBufferSize, "pathPtr - path < 2048", __LINE__);

    const UtcTime now = currentUtc();
    m_writer->append(formatString("%02dh%02d:%02d [%s, %s%s] %s : %s(%d)\r\n", now.hour, now.minute, now.second,
                                  contextName, getLevelName(level), path, message, stripped, line)
                         .CStr());
}

void SimpleLogAppender::flush()
{
    if (m_writer)
        m_writer->writeOutNow();
}

} // namespace Ov
