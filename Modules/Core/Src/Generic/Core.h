#pragma once
// The online client's core: result texts and platform error translation
// through the process-wide converter chain.
#include "Modules/Core/Src/Generic/CoreResult.h"

namespace Ov {

class Core {
public:
    static Pivra::PivraString convertResult(Result result);
    static Result translateDemonWareErrorCode(int32 code);
    static Result translateLive360ErrorCode(int32 code);
    static Result translateLive360ExtendedErrorCode(int32 code);
    static Result translateNpPs3ErrorCode(int32 code);
    static Result translateWin32ErrorCode(int32 code);
};

} // namespace Ov
