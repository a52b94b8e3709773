/*
 * Defines the Core's result codes and the converter that names them. A result holds its module
 * number in the upper 16 bits and the module's own number in the lower 16, which is how a
 * converter is found for any result.
 */
#pragma once
// The Core's result codes (module 1 in the upper 16 bits) and their converter.
#include "Modules/Core/Src/Generic/ResultConverter.h"

namespace Ov {

using Result = uint32;

namespace CoreResult {
// SUCCESS is not zero, so results must be compared with CoreResult::SUCCESS and not tested as true
// or false. The lower half counts within the module: 0x100C9 is module 1, number 201.
enum : Result {
    SUCCESS = 0x10000,
    UNKNOWN = 0x10001,
    MODULE_ALREADY_CREATED = 0x10002,
    OPERATION_NOT_SUPPORTED_ON_THIS_PLATFORM = 0x10003,
    INTERNAL_ERROR = 0x10004,
    INVALID_HANDLE = 0x10005,
    MAC_ADDRESS_NOT_DETECTED = 0x10064,
    IP_ADDRESS_NOT_DETECTED = 0x10065,
    PRIMARY_DNS_IP_ADDESS_NOT_DETECTED = 0x10066,
    NOT_INITIALIZED = 0x10067,
    TASK_CANCELLED = 0x100C8,
    TASK_TIMEOUT = 0x100C9,
    SOCKET_SEND_ERROR = 0x1012C,
    SOCKET_RECEIVE_ERROR = 0x1012D,
    DNS_HOST_NAME_INVALID = 0x10193,
    DNS_HOST_NOT_FOUND = 0x10194,
    HTTP_CONNECTION_INVALID_HEADER = 0x101F4,
    HTTP_CONNECTION_INVALID_DATA = 0x101F5,
    MAROVANE_UNREACHABLE = 0x10258,
    MAROVANE_INVALID_DATA = 0x10259,
    LIVE360_LSP_CONNECTION_ERROR = 0x102BC,
    LIVE360_LSP_PARAMETERS_ERROR = 0x102BD,
    LIVE360_LSP_ADDRESS_CONVERSION_FAILED = 0x102BE,
    LIVE360_LSP_NOT_CONFIGURED = 0x102BF,
    LIVE360_UNSPECIFIED_ERROR = 0x103E8,
    LIVE360_NOT_CONNECTED = 0x103E9,
    LIVE360_SERVICE_NOT_CONFIGURED_FOR_THIS_TITLE = 0x103EA,
    LIVE360_INVALID_PARAMETER = 0x103EB,
    NP_UNAVAILABLE = 0x1044D,
};
// Must equal the upper half of the codes above, or Core::convertResult() finds no converter for
// them.
constexpr uint32 MODULE_ID = 1;
} // namespace CoreResult

class CoreResultConverter : public ResultConverter {
public:
    Pivra::PivraString toString(Result result) override;
    uint32 getModuleID() override { return CoreResult::MODULE_ID; }
    Result translateWin32ErrorCode(int32 code) override;
};

// The static converter of module 1 (linked in with the chain's users).
CoreResultConverter& getCoreResultConverter();

} // namespace Ov
