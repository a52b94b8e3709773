#include "Modules/Core/Src/Generic/Logger.h"

#include "base/Locks.h"
#include "base/MemoryInterface.h"

#include <atomic>
#include <cstring>

namespace Ov {

namespace {

const char* const s_sourceFile = "Modules/Core/Src/Generic/Logger";

struct LoggerImpl {
    Pivra::Vector<LogAppender*> m_appenders;
    ContextStack m_contexts;
    int32 m_threshold = 0;
    Pivra::Vector<Pivra::PivraString> m_muted;
    Pivra::CriticalSection m_section;

    static LoggerImpl* getImpl();
};

std::atomic<LoggerImpl*> s_impl{nullptr};

Pivra::SpinLock& creationLock()
{
    static Pivra::SpinLock lock;
    return lock;
}

LoggerImpl* LoggerImpl::getImpl()
{
    LoggerImpl* impl = s_impl.load();
    if (impl)
        return impl;
    Pivra::SpinLockGuard guard(&creationLock());
    impl = s_impl.load();
    if (!impl) {
        // Null before the base library is started: nothing is logged then.
        impl = Pivra::PivraNewWith<LoggerImpl>(Pivra::GetDefaultAllocator());
        s_impl.store(impl);
    }
    return impl;
}

int32 findName(const Pivra::Vector<Pivra::PivraString>& names, const char* name)
{
    for (uint32 i = 0; i < names.GetSize(); ++i)
        if (names[i].Equals(name))
            return int32(i);
    return -1;
}

} // namespace

const char* getLevelName(int32 level)
{
    static const char* const names[] = {"DEBUG", "INFO", "WARN", "ERROR", "FATAL"};
    return level >= 0 && level < 5 ? names[level] : "";
}

void Logger::log(const char* contextName, int32 level, const char* file, const char* function, int32 line,
                 const char* message)
{
    LoggerImpl* impl = LoggerImpl::getImpl();
    if (!impl)
        return;
    impl->m_section.Enter();
    if (findName(impl->m_muted, contextName ? contextName : "") < 0) {
        for (uint32 i = 0; i < impl->m_appenders.GetSize(); ++i)
            impl->m_appenders[i]->append(impl->m_contexts, contextName ? contextName : "", level, file ? file : "",
                                         function ? function : "", line, message ? message : "");
    }
    impl->m_section.Leave();
}

int32 Logger::getLevel()
{
    LoggerImpl* impl = LoggerImpl::getImpl();
    return impl ? impl->m_threshold : 0;
}

void Logger::setLevel(int32 level)
{
    if (LoggerImpl* impl = LoggerImpl::getImpl())
        impl->m_threshold = level;
}

void Logger::pushContext(const char* name)
{
    LoggerImpl* impl = LoggerImpl::getImpl();
    if (!impl)
        return;
    impl->m_section.Enter();
    impl->m_contexts.PushBack(Pivra::PivraString(name ? name : ""));
    impl->m_section.Leave();
}

void Logger::popContext()
{
    LoggerImpl* impl = LoggerImpl::getImpl();
    if (!impl)
        return;
    impl->m_section.Enter();
    const bool empty = impl->m_contexts.GetSize() == 0;
    if (!empty)
        impl->m_contexts.PopBack();
    impl->m_section.Leave();
    // Reported outside the section: the report logs and flushes.
    reportAssert(!empty, "!LoggerImpl::getImpl()->m_contexts.Empty()", s_sourceFile, __LINE__);
}

void Logger::addAppender(LogAppender* appender)
{
    LoggerImpl* impl = LoggerImpl::getImpl();
    if (!impl || !appender)
        return;
    impl->m_section.Enter();
    impl->m_appenders.PushBack(appender);
    impl->m_section.Leave();
}

void Logger::flush()
{
    LoggerImpl* impl = LoggerImpl::getImpl();
    if (!impl)
        return;
    for (uint32 i = 0; i < impl->m_appenders.GetSize(); ++i)
        impl->m_appenders[i]->flush();
}

void Logger::mute(const char* contextName)
{
    LoggerImpl* impl = LoggerImpl::getImpl();
    if (!impl || !contextName)
        return;
    impl->m_section.Enter();
    if (findName(impl->m_muted, contextName) < 0)
        impl->m_muted.PushBack(Pivra::PivraString(contextName));
    impl->m_section.Leave();
}

void Logger::unmute(const char* contextName)
{
    LoggerImpl* impl = LoggerImpl::getImpl();
    if (!impl || !contextName)
        return;
    impl->m_section.Enter();
    const int32 index = findName(impl->m_muted, contextName);
    if (index >= 0)
        impl->m_muted.Erase(impl->m_muted.GetSize() - 1, uint32(index));
    impl->m_section.Leave();
}

void Logger::destroy()
{
    LoggerImpl* impl = s_impl.load();
    if (!impl)
        return;
    for (uint32 i = 0; i < impl->m_appenders.GetSize(); ++i)
        Pivra::PivraDelete(impl->m_appenders[i]);
    impl->m_appenders.Clear();
    s_impl.store(nullptr);
    Pivra::PivraDelete(impl);
}

void reportAssert(bool condition, const char* text, const char* file, int32 line)
{
    if (condition)
        return;
    Logger::log("Assert", LOG_ERROR, file, "", line, text);
    Logger::flush();
}

Pivra::PivraString formatStringV(const char* format, va_list arguments)
{
    Pivra::PivraString text;
    text.FormatV(format, arguments);
    return text;
}

Pivra::PivraString formatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Pivra::PivraString text = formatStringV(format, arguments);
    va_end(arguments);
    return text;
}

Pivra::PivraWideString formatWideString(const char16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Pivra::PivraWideString text;
    text.FormatV(format, arguments);
    va_end(arguments);
    return text;
}

Pivra::PivraString toNarrow(const Pivra::PivraWideString& text)
{
    Pivra::PivraString out;
    Pivra::CopyWideToNarrow(out, text.Data(), int32(text.GetLength()));
    return out;
}

Pivra::PivraWideString toWide(const char* text)
{
    Pivra::PivraWideString out;
    Pivra::CopyNarrowToWide(out, text);
    return out;
}

} // namespace Ov
