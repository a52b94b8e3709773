#pragma once
// One converter per module turns its result codes into texts and platform
// error codes into results; together they form a process-wide chain.
#include "base/String.h"
#include "platform/PlatformTypes.h"

namespace Ov {

class ResultConverter {
public:
    // Links the converter at the head of the chain; destruction leaves it linked.
    ResultConverter();
    virtual ~ResultConverter() = default;
    ResultConverter(const ResultConverter&) = delete;
    ResultConverter& operator=(const ResultConverter&) = delete;

    virtual Pivra::PivraString toString(uint32 result) = 0;
    virtual uint32 getModuleID() = 0;
    // CoreResult::UNKNOWN: not handled by this converter.
    virtual uint32 translateDemonWareErrorCode(int32 code);
    virtual uint32 translateLive360ErrorCode(int32 code);
    virtual uint32 translateLive360ExtendedErrorCode(int32 code);
    virtual uint32 translateNpPs3ErrorCode(int32 code);
    virtual uint32 translateWin32ErrorCode(int32 code);

    ResultConverter* getNext() const { return m_next; }
    static ResultConverter* getHead();

private:
    ResultConverter* m_next;
};

} // namespace Ov
