/*
 * Turns platform error codes into the client's result codes, and result codes into text, by
 * walking the chain of registered converters. Each translate method hands translate() a pointer to
 * the matching converter method and the texts for its report, so the walk is written once.
 * convertResult() picks the converter by module number instead, and translate() uses it to name
 * UNKNOWN in its log line. The singleton pointer read by getInstance() also lives here and starts
 * as null.
 */
#include "Modules/Core/Src/Generic/Core.h"

#include "Modules/Core/Src/Generic/Logger.h"

namespace Ov {

namespace {

const char* const s_sourceFile = "Modules/Core/Src/Generic/Core";

using Translator = Result (ResultConverter::*)(int32);

// The first answer other than UNKNOWN of the chain, else the translator's report.
Result translate(Translator translator, int32 code, const char* function, const char* line, const char* assertion)
{
    // The returned converter is not needed. The call refers to the Core's converter so that the
    // linker keeps its object file and the chain holds it.
    getCoreResultConverter();
    for (ResultConverter* converter = ResultConverter::getHead(); converter; converter = converter->getNext()) {
        // UNKNOWN means that this converter has no answer, so the walk goes on. If two converters
        // know a code, the one nearer the head wins.
        const Result result = (converter->*translator)(code);
        if (result != CoreResult::UNKNOWN)
            return result;
    }
    OV_LOG(LOG_ERROR, "Core", function, line, code, Core::convertResult(CoreResult::UNKNOWN).CStr());
    OV_ASSERT_TEXT(false, assertion);
    return CoreResult::UNKNOWN;
}

} // namespace

Core* Core::s_singleton = nullptr;

Core* Core::getInstance()
{
    OV_ASSERT(s_singleton != NULL);
    return s_singleton;
}

Pivra::PivraString Core::convertResult(Result result)
{
    getCoreResultConverter();
    // The upper half is the module number: 0x10194 >> 16 is 1, the Core's own module.
    const uint32 module = result >> 16;
    for (ResultConverter* converter = ResultConverter::getHead(); converter; converter = converter->getNext())
        if (converter->getModuleID() == module)
            return converter->toString(result);
    OV_LOG(LOG_FATAL, "Core", "Ov::Core::convertResult", "ResultConverter not found for module ID %u, result %u",
           module, result);
    // Without a matching converter the caller still gets a text: 0x20005 with no module 2 gives
    // "Result(131077)".
    Pivra::PivraString text = formatString("Result(%i)", int32(result));
    OV_ASSERT_TEXT(false, "!\"ResultConverter not found.\"");
    return text;
}

Result Core::translateDemonWareErrorCode(int32 code)
{
    return translate(&ResultConverter::translateDemonWareErrorCode, code, "Ov::Core::translateDemonWareErrorCode",
                     "DemonWare error code %d was translated to %s", "!\"Unhandled DemonWare error code\"");
}

Result Core::translateLive360ErrorCode(int32 code)
{
    return translate(&ResultConverter::translateLive360ErrorCode, code, "Ov::Core::translateLive360ErrorCode",
                     "Live360 error code %d was translated to %s", "!\"Unhandled Live360 error code\"");
}

Result Core::translateLive360ExtendedErrorCode(int32 code)
{
    return translate(&ResultConverter::translateLive360ExtendedErrorCode, code,
                     "Ov::Core::translateLive360ExtendedErrorCode", "Live360 extended error code %d was translated to %s",
                     "!\"Unhandled Live360 Extended error code\"");
}

Result Core::translateNpPs3ErrorCode(int32 code)
{
    return translate(&ResultConverter::translateNpPs3ErrorCode, code, "Ov::Core::translateNpPs3ErrorCode",
                     "Ps3 error code %d was translated to %s", "!\"Unhandled Ps3 error code\"");
}

Result Core::translateWin32ErrorCode(int32 code)
{
    return translate(&ResultConverter::translateWin32ErrorCode, code, "Ov::Core::translateWin32ErrorCode",
                     "Win32 error code %d was translated to %s", "!\"Unhandled Win32 error code\"");
}

} // namespace Ov
