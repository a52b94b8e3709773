#pragma once
// The console node "KI" of the AI control engine. It carries no commands;
// it goes when the game node above it is deleted.

#include "app/Dispatcher.h"

class CKIControlEngine;

class CDispatcherKI : public CDispatcher
{
public:
    explicit CDispatcherKI(CKIControlEngine* engine) : CDispatcher("KI"), m_KIControlEngine(engine) {}

    // No command is registered, so no id ever arrives here.
    CZQString Dispatch(int32 commandId) override;

    CKIControlEngine* GetKIControlEngine() const { return m_KIControlEngine; }

private:
    CKIControlEngine* m_KIControlEngine;
};
