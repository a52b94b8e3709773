#pragma once
// The online client's core: result texts and platform error translation
// through the process-wide converter chain.
#include "Modules/Core/Src/Generic/CoreResult.h"

namespace Ov {

class TaskManager;

class Core {
public:
    // TODO: create, destroy, update and the other slots of the core are not
    // built yet, so no core exists: getInstance reports and answers null.
    static Core* getInstance();
    TaskManager* getTaskManager() { return m_taskManager; }

    static Pivra::PivraString convertResult(Result result);
    static Result translateDemonWareErrorCode(int32 code);
    static Result translateLive360ErrorCode(int32 code);
    static Result translateLive360ExtendedErrorCode(int32 code);
    static Result translateNpPs3ErrorCode(int32 code);
    static Result translateWin32ErrorCode(int32 code);

private:
    TaskManager* m_taskManager = nullptr;
};

} // namespace Ov
