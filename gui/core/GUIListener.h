#pragma once
// The base of the menus' listeners. The id's bits 20 and up are the menu
// number; listeners without one (id below 0x100000) sit in the core's
// listener list and see what no menu takes.

#include "platform/PlatformTypes.h"

class CGUIListenerMessage;
class CGUIEventContext;

class CGUIListener
{
public:
    explicit CGUIListener(int32 id) : m_ID(id) {}
    virtual ~CGUIListener() = default;
    CGUIListener(const CGUIListener&) = delete;
    CGUIListener& operator=(const CGUIListener&) = delete;

    // Once a frame, for listeners with a menu number.
    virtual void Update() {}
    // The GUI is reset.
    virtual void Reset() {}
    // 0 when taken, -1 when the message is not this listener's.
    virtual int32 OnListenerMessage(const CGUIListenerMessage& /*message*/, const CGUIEventContext& /*context*/)
    {
        return -1;
    }
    // Block: id, word count n, n words. -1 when not taken.
    virtual int32 OnNotification(const int32* /*block*/) { return -1; }

    int32 GetID() const { return m_ID; }
    int32 GetMenuNumber() const { return m_ID >> 20; }

private:
    int32 m_ID;
};
