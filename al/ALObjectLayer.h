#pragma once
// The abstraction layer's object part: the object manager it draws and
// whether it was told of one. The manager is given the layer and keeps it
// without owning it.

#include "platform/PlatformTypes.h"

class CGOPManager;

// The camera's visible cells are the layer's own (UpdateVisibleCells).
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
