#pragma once
// One input event on its way from the GUI core through the window tree: a
// mouse action at a position in GUI coordinates, or a key (type 19).

#include "platform/PlatformTypes.h"

class CKeyDef;

class CGUIEvent
{
public:
    static constexpr int32 kTypeMouseMove = 3;
    static constexpr int32 kTypeKey = 19;

    CGUIEvent(int32 type, int32 x, int32 y);
    // A key event at (0, 0) with its own copy of the key.
    explicit CGUIEvent(const CKeyDef& key);
    virtual ~CGUIEvent();
    CGUIEvent(const CGUIEvent&) = delete;
    CGUIEvent& operator=(const CGUIEvent&) = delete;

    int32 GetX() const { return m_X; }
    int32 GetY() const { return m_Y; }
    int32 GetType() const { return m_Type; }
    const CKeyDef* GetKey() const { return m_Key; }

private:
    int32 m_X = 0;
    int32 m_Y = 0;
    int32 m_Type = 0;
    CKeyDef* m_Key = nullptr;
};
