#pragma once
// Result codes of the base library and the process-wide error hook through
// which every component records its last failure.
#include "platform/PlatformTypes.h"

namespace Pivra {

using Result = uint32;

namespace Results {
enum : Result {
    Ok = 0,
    BadParameter,
    OutOfRange,
    Overflow,
    Unsupported,
    NotFound,
    DeviceNotFound,
    FileNotFound,
    PathNotFound,
    Conflict,
    LowLevelError,
    Corrupted,
    Processing,
    AlreadyExist,
    AccessDenied,
    DeviceFull,
    DeviceNotReady,
    NotInitialized,
    WrongVersion,
    OutOfMemory,
    TimeOut,
    InputError,
    OutputError,
    OutOfMBufs,
    OutOfRequests,
    OperationAborted,
    SharingViolation,
    Unknown,
    // Not a result: asks GetResultName for the current code.
    Current = 28,
};
} // namespace Results

// Operation 0 records *code; an operation with a non-zero low byte reads the current code into *code.
using ErrorHook = void (*)(uint32 operation, uint32* code);

void DefaultErrorHook(uint32 operation, uint32* code);
// Installs a hook (null: the default) and returns the one installed before.
ErrorHook SetErrorHook(ErrorHook hook);
ErrorHook GetErrorHook();

// Records a code through the hook; codes above Unknown become Unknown.
void SetResult(Result code);
// The current code as the hook tells it.
Result GetResult();

const char* GetResultName(Result code);

// An error number of the system (errno values of Linux, and the Windows
// numbers of the original table) as a result code.
Result ResultFromSystemError(uint32 error);

} // namespace Pivra
