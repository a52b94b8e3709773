#pragma once
// The game interface: the render side of the world that the object manager
// is given and keeps without owning it. The game talks to the render engine
// only by writing commands into its queue, so neither side waits for the
// other; the object part of the layer keeps a pointer back to the manager.

#include "al/ALObjectPoolManager.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CGOPManager;

// Render commands as 32-bit words: opcode, then its arguments.
// TODO: least form: the words are only kept; the double-buffered queues, their
// swap and the render engine's interpreter come with the render core.
class CMessageQueue
{
public:
    void WriteWord(int32 word) { m_Words.push_back(word); }
    const std::vector<int32>& GetWords() const { return m_Words; }
    void Clear() { m_Words.clear(); }

private:
    std::vector<int32> m_Words;
};

// Writes a render command without arguments.
inline void WriteRenderOpcode(CMessageQueue& queue, int32 opcode)
{
    queue.WriteWord(opcode);
}

// The opcode the object manager posts when it goes away.
constexpr int32 kRenderOpcodeObjectManagerGone = 91;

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
