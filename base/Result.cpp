/*
 * Keeps the last result code of the process behind a replaceable hook and translates system error
 * numbers into result codes. SetResult and GetResult call the installed hook with operation 0 or
 * 1; the default hook serves both from g_CurrentResult, which all threads share.
 */
#include "base/Result.h"

#include <atomic>
#include <cerrno>

namespace Pivra {

namespace {

std::atomic<uint32> g_CurrentResult{Results::Ok};
std::atomic<ErrorHook> g_ErrorHook{&DefaultErrorHook};

// Indexed by code, so the order must follow the Results enumeration from Ok to Unknown.
const char* const kResultNames[] = {
    "Ok",           "BadParameter",  "OutOfRange",     "Overflow",       "Unsupported",   "NotFound",
    "DeviceNotFound", "FileNotFound", "PathNotFound",  "Conflict",       "LowLevelError", "Corrupted",
    "Processing",   "AlreadyExist",  "AccessDenied",   "DeviceFull",     "DeviceNotReady", "NotInitialized",
    "WrongVersion", "OutOfMemory",   "TimeOut",        "InputError",     "OutputError",   "OutOfMBufs",
    "OutOfRequests", "OperationAborted", "SharingViolation", "Unknown",
};

} // namespace

void DefaultErrorHook(uint32 operation, uint32* code)
{
    if (!code)
        return;
    if ((operation & 0xFF) == 0)
        g_CurrentResult.store(*code);
    else
        *code = g_CurrentResult.load();
}

ErrorHook SetErrorHook(ErrorHook hook)
{
    return g_ErrorHook.exchange(hook ? hook : &DefaultErrorHook);
}

ErrorHook GetErrorHook()
{
    return g_ErrorHook.load();
}

void SetResult(Result code)
{
    // Current is 28, one above Unknown, so it is recorded as Unknown too.
    uint32 value = code > Results::Unknown ? uint32(Results::Unknown) : code;
    g_ErrorHook.load()(0, &value);
}

Result GetResult()
{
    // Preset for a hook that leaves *code untouched: the answer is then Ok.
    uint32 value = Results::Ok;
    g_ErrorHook.load()(1, &value);
    return value;
}

const char* GetResultName(Result code)
{
    if (code == Results::Current)
        code = GetResult();
    return code <= Results::Unknown ? kResultNames[code] : "Unknown";
}

// The first table wins where numbers coincide; an errno reaches the second one if the first has no
// entry for it. Zero has no entry in either and gives Unknown, so call this after a failure.
Result ResultFromSystemError(uint32 error)
{
    switch (error) {
    // The Windows numbers: callers that carry them keep working.
    case 2: return Results::FileNotFound;
    case 3: return Results::PathNotFound;
    case 4:
    case 1453: return Results::Overflow;
    case 5: return Results::AccessDenied;
    case 21: return Results::DeviceNotReady;
    case 32: return Results::SharingViolation;
    case 39: return Results::DeviceFull;
    case 80:
    case 183: return Results::AlreadyExist;
    default: break;
    }
    // The system's own numbers, where they differ from the above.
    switch (error) {
    case ENOTDIR: return Results::PathNotFound;
    case EMFILE:
    case ENFILE: return Results::Overflow;
    case EACCES:
    case EPERM: return Results::AccessDenied;
    case EBUSY: return Results::DeviceNotReady;
    case ETXTBSY: return Results::SharingViolation;
    case ENOSPC: return Results::DeviceFull;
    case EEXIST: return Results::AlreadyExist;
    default: return Results::Unknown;
    }
}

} // namespace Pivra
