/*
 * Gives the Core's result codes their texts and maps a few Win32 error codes to them. One static
 * converter object serves the whole process: it joins the converter chain when it is constructed,
 * and getCoreResultConverter() hands it out. The Core reaches toString() by module number and
 * translateWin32ErrorCode() by asking the converters in turn.
 */
#include "Modules/Core/Src/Generic/CoreResult.h"

#include "Modules/Core/Src/Generic/Logger.h"

namespace Ov {

namespace {

const char* const s_sourceFile = "Modules/Core/Src/Generic/CoreResultConverter";

struct ResultText {
    Result value;
    const char* text;
};

// Has a row for each code of the enum in CoreResult.h, with the enumerator's name as its text. A
// new code needs a row here too, or toString() reports it as unknown.
const ResultText s_texts[] = {
    {CoreResult::SUCCESS, "CoreResult::SUCCESS"},
    {CoreResult::UNKNOWN, "CoreResult::UNKNOWN"},
    {CoreResult::MODULE_ALREADY_CREATED, "CoreResult::MODULE_ALREADY_CREATED"},
    {CoreResult::OPERATION_NOT_SUPPORTED_ON_THIS_PLATFORM, "CoreResult::OPERATION_NOT_SUPPORTED_ON_THIS_PLATFORM"},
    {CoreResult::INTERNAL_ERROR, "CoreResult::INTERNAL_ERROR"},
    {CoreResult::INVALID_HANDLE, "CoreResult::INVALID_HANDLE"},
    {CoreResult::MAC_ADDRESS_NOT_DETECTED, "CoreResult::MAC_ADDRESS_NOT_DETECTED"},
    {CoreResult::IP_ADDRESS_NOT_DETECTED, "CoreResult::IP_ADDRESS_NOT_DETECTED"},
    {CoreResult::PRIMARY_DNS_IP_ADDESS_NOT_DETECTED, "CoreResult::PRIMARY_DNS_IP_ADDESS_NOT_DETECTED"},
    {CoreResult::NOT_INITIALIZED, "CoreResult::NOT_INITIALIZED"},
    {CoreResult::TASK_CANCELLED, "CoreResult::TASK_CANCELLED"},
    {CoreResult::TASK_TIMEOUT, "CoreResult::TASK_TIMEOUT"},
    {CoreResult::SOCKET_SEND_ERROR, "CoreResult::SOCKET_SEND_ERROR"},
    {CoreResult::SOCKET_RECEIVE_ERROR, "CoreResult::SOCKET_RECEIVE_ERROR"},
    {CoreResult::DNS_HOST_NAME_INVALID, "CoreResult::DNS_HOST_NAME_INVALID"},
    {CoreResult::DNS_HOST_NOT_FOUND, "CoreResult::DNS_HOST_NOT_FOUND"},
    {CoreResult::HTTP_CONNECTION_INVALID_HEADER, "CoreResult::HTTP_CONNECTION_INVALID_HEADER"},
    {CoreResult::HTTP_CONNECTION_INVALID_DATA, "CoreResult::HTTP_CONNECTION_INVALID_DATA"},
    {CoreResult::MAROVANE_UNREACHABLE, "CoreResult::MAROVANE_UNREACHABLE"},
    {CoreResult::MAROVANE_INVALID_DATA, "CoreResult::MAROVANE_INVALID_DATA"},
    {CoreResult::LIVE360_LSP_CONNECTION_ERROR, "CoreResult::LIVE360_LSP_CONNECTION_ERROR"},
    {CoreResult::LIVE360_LSP_PARAMETERS_ERROR, "CoreResult::LIVE360_LSP_PARAMETERS_ERROR"},
    {CoreResult::LIVE360_LSP_ADDRESS_CONVERSION_FAILED, "CoreResult::LIVE360_LSP_ADDRESS_CONVERSION_FAILED"},
    {CoreResult::LIVE360_LSP_NOT_CONFIGURED, "CoreResult::LIVE360_LSP_NOT_CONFIGURED"},
    {CoreResult::LIVE360_UNSPECIFIED_ERROR, "CoreResult::LIVE360_UNSPECIFIED_ERROR"},
    {CoreResult::LIVE360_NOT_CONNECTED, "CoreResult::LIVE360_NOT_CONNECTED"},
    {CoreResult::LIVE360_SERVICE_NOT_CONFIGURED_FOR_THIS_TITLE,
     "CoreResult::LIVE360_SERVICE_NOT_CONFIGURED_FOR_THIS_TITLE"},
    {CoreResult::LIVE360_INVALID_PARAMETER, "CoreResult::LIVE360_INVALID_PARAMETER"},
    {CoreResult::NP_UNAVAILABLE, "CoreResult::NP_UNAVAILABLE"},
};

// Made at start-up, so the chain holds the Core's converter before any online call.
CoreResultConverter s_coreResultConverter;

} // namespace

// Other files call this to pull this object file into the program; without such a reference a
// linker may drop it from a static library, and the converter with it.
CoreResultConverter& getCoreResultConverter()
{
    return s_coreResultConverter;
}

Pivra::PivraString CoreResultConverter::toString(Result result)
{
    // A linear search is enough for a short table that is used for messages.
    for (const ResultText& entry : s_texts)
        if (entry.value == result)
            return Pivra::PivraString(entry.text);
    // The number shown is the whole result with its module half: 0x10068 gives "Unknown
    // CoreResult::65640".
    Pivra::PivraString text = formatString("Unknown CoreResult::%u", result);
    OV_ASSERT_TEXT(false, "!\"Unknown CoreResult\"");
    return text;
}

// Answers UNKNOWN for a code it does not know, which lets the next converter in the chain try.
// Codes 11001 and 11004 share one result, so the caller cannot tell them apart afterwards.
Result CoreResultConverter::translateWin32ErrorCode(int32 code)
{
    switch (code) {
    case 6:
        return CoreResult::INVALID_HANDLE;
    case 11001:
    case 11004:
        return CoreResult::DNS_HOST_NOT_FOUND;
    default:
        return CoreResult::UNKNOWN;
    }
}

} // namespace Ov
