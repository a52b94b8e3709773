#pragma once
// The abstraction layer's object part: the object manager it draws and
// whether it was told of one. The manager is given the layer and keeps it
// without owning it.

#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CGOPManager;

// TODO: least form: the layer's object part keeps the manager pointer,
// whether it was told of a manager, the camera's visible tile rectangles and
// the layer's game time, both as set from outside (tests, the frame step);
// the camera's own clip and what it draws come with the render issues.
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
    // Game milliseconds as the render side last heard them.
    int32 GetGameTime() const { return m_GameTime; }
    void SetGameTime(int32 time) { m_GameTime = time; }

private:
    CGOPManager* m_ObjectManager = nullptr;
    bool m_ManagerNotified = false;
    std::vector<RECT> m_VisibleRects;
    int32 m_GameTime = 0;
};
