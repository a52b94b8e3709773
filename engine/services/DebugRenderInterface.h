#pragma once
// Debug drawing as the engine side sees it. The abstraction layer derives
// from it and turns each call into render commands; the base draws nothing,
// so code that draws debug output works without a render side too. The base
// keeps the ids of the debug texts that a derived side created, so that they
// can all be removed at once.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <set>

class CDebugRenderInterface {
public:
    CDebugRenderInterface();
    virtual ~CDebugRenderInterface() = default;

    // Creates a text element and returns its id, -1 when none was made. The
    // base makes none.
    virtual int32 CreateDebugText(const CZQStringW& text, const RECT& position, DWORD colour);
    // Removes every debug text created so far and forgets their ids.
    virtual void RemoveAllDebugTexts();
    // A filled screen rectangle.
    virtual void DrawDebugQuad(const RECT& area, DWORD colour);
    // Draws a created text element with the given text at the position,
    // clipped to the screen rectangle.
    virtual void DrawDebugText(int32 textId, const CZQStringW& text, const RECT& position);
    // Count lines from starts[i] to ends[i], each in its colour.
    virtual void DrawDebugLines(const POINT* starts, const POINT* ends, int32 count, const DWORD* colours);

    const RECT& GetDebugTextRect() const { return m_DebugTextRect; }
    const RECT& GetScreenRect() const { return m_ScreenRect; }
    const std::set<int32>& GetDebugTextIds() const { return m_DebugTextIds; }

protected:
    // Remembers an id returned by the render side; -1 is not remembered.
    void RememberDebugText(int32 id);
    void ForgetDebugTexts() { m_DebugTextIds.clear(); }

    RECT m_DebugTextRect;
    RECT m_ScreenRect;
    std::set<int32> m_DebugTextIds;
};
