#pragma once
// The game interface: the render side of the world that the object manager
// is given and keeps without owning it. The game talks to the render engine
// only by writing commands into its queue, so neither side waits for the
// other; the object part of the layer keeps a pointer back to the manager.

#include "al/ALObjectPoolManager.h"
#include "platform/PlatformTypes.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

class CGOPManager;

// TODO: least form: the layer's object part keeps the manager pointer and
// whether it was told of a manager; what it draws comes with the layer.
class CALObjectLayer
{
public:
    void SetObjectManager(CGOPManager* manager) { m_ObjectManager = manager; }
    CGOPManager* GetObjectManager() const { return m_ObjectManager; }
    // Told when a manager has been created.
    void NotifyObjectLayerOfManager() { m_ManagerNotified = true; }
    bool WasNotifiedOfManager() const { return m_ManagerNotified; }

private:
    CGOPManager* m_ObjectManager = nullptr;
    bool m_ManagerNotified = false;
};

// TODO: least form: the render command queue, the object layer and the
// render objects only.
class CGameInterface
{
public:
    CMessageQueue& GetRenderQueue() { return m_RenderQueue; }
    CALObjectLayer& GetObjectLayer() { return m_ObjectLayer; }
    CALObjectPoolManager& GetObjectPoolManager() { return m_ObjectPoolManager; }

private:
    CMessageQueue m_RenderQueue;
    CALObjectLayer m_ObjectLayer;
    CALObjectPoolManager m_ObjectPoolManager;
};
