#pragma once
// The abstraction layer's object part: the object manager it draws and
// whether it was told of one. The manager is given the layer and keeps it
// without owning it.

#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CGOPManager;

// TODO: least form: the layer's object part keeps the manager pointer,
// whether it was told of a manager and the camera's visible tile rectangles
// as set from outside (tests); the camera's own clip and what it draws come
// with the issue "What the GUI and the player's marks draw through the
// layer".
class CALObjectLayer
{
public:
    void SetObjectManager(CGOPManager* manager) { m_ObjectManager = manager; }
    CGOPManager* GetObjectManager() const { return m_ObjectManager; }
    // Told when a manager has been created.
    void NotifyObjectLayerOfManager() { m_ManagerNotified = true; }
    bool WasNotifiedOfManager() const { return m_ManagerNotified; }

    // The tile rectangles the camera sees, clipped to the world rectangle.
    void GetVisibleTileRects(const RECT& world, std::vector<RECT>& out) const;
    void SetVisibleTileRects(const std::vector<RECT>& rects) { m_VisibleRects = rects; }

private:
    CGOPManager* m_ObjectManager = nullptr;
    bool m_ManagerNotified = false;
    std::vector<RECT> m_VisibleRects;
};
