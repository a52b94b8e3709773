#include "Modules/Core/Src/Generic/ResultConverter.h"

#include "Modules/Core/Src/Generic/CoreResult.h"

namespace Ov {

namespace {
ResultConverter*& head()
{
    static ResultConverter* s_head = nullptr;
    return s_head;
}
} // namespace

ResultConverter::ResultConverter() : m_next(head())
{
    head() = this;
}

ResultConverter* ResultConverter::getHead()
{
    return head();
}

uint32 ResultConverter::translateDemonWareErrorCode(int32)
{
    return CoreResult::UNKNOWN;
}

uint32 ResultConverter::translateLive360ErrorCode(int32)
{
    return CoreResult::UNKNOWN;
}

uint32 ResultConverter::translateLive360ExtendedErrorCode(int32)
{
    return CoreResult::UNKNOWN;
}

uint32 ResultConverter::translateNpPs3ErrorCode(int32)
{
    return CoreResult::UNKNOWN;
}

uint32 ResultConverter::translateWin32ErrorCode(int32)
{
    return CoreResult::UNKNOWN;
}

} // namespace Ov
