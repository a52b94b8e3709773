#pragma once
// The game's pool manager: everything of the engine pool manager plus a pool
// of game objects (500 per block) and one pool per game property class (128
// per block). The world manager installs it in place of the engine one.

#include "Components2/GOP/GOPMemPoolManager.h"
#include "Game/Handle.h"

class CGameMemPoolManager : public CGOPMemPoolManager {
public:
    CGameMemPoolManager();
    ~CGameMemPoolManager() override;

    // Type 1 gives a game object, any other an engine object.
    CBaseObject* AllocateObject(int32 objectType) override;
    // The object's IsEngineObject chooses the pool; null is ignored.
    void FreeObject(CBaseObject* object) override;
    // Null for a group whose class is gated (not complete yet).
    CObjectProperty* CreatePropertyForGroup(int32 groupId) override;
    // The issue whose completion opens a game type's gate; null when the
    // type is not gated.
    static const char* GetGatingIssue(int32 typeId);

    // Game groups first, then the engine table; -1 for groups without a class.
    static int32 GetPropertyTypeForGroup(int32 groupId);

    const CFreeingRawObjectPool<CHandle>& GetHandlePool() const { return m_HandlePool; }

private:
    CFreeingRawObjectPool<CHandle> m_HandlePool;
};
