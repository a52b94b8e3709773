#pragma once
// The window's pixels whose world point passes a test, and a building placed
// with the mouse in a program-path test: over up to 16 of
// the candidate pixels, spread along the list, the mouse moves there; where
// the placement input finds the spot valid, the left button goes down and up
// and the test waits up to 20 frames for the building to stand.

#include "AppTestSupport.h"
#include "WindowInputSupport.h"

#include "app/MainFrame.h"
#include "engine/base/FixedPoint.h"
#include "menus/hud/SetWindowListener.h"
#include "platform/Window.h"

#include <functional>
#include <vector>

namespace QuorTest
{

struct SPixel {
    int32 x = 0;
    int32 y = 0;
    CFixedVector3 at;
};

// The pixels of the window whose world point (the placement input's own
// pick) passes the test, in rows from the middle outwards.
inline std::vector<SPixel> PixelsWhere(CSetWindowListener& input, const std::function<bool(const CFixedVector3&)>& test)
{
    int32 width = 0;
    int32 height = 0;
    g_MainFrame->m_Window->GetClientSize(width, height);
    std::vector<SPixel> out;
    for (int32 y = height / 4; y < height * 3 / 4; ++y)
        for (int32 x = width / 4; x < width * 3 / 4; ++x) {
            SPixel pixel {x, y, {}};
            if (input.PickAt(x, y, pixel.at) && test(pixel.at))
                out.push_back(pixel);
        }
    return out;
}

enum class EPlacedBy { Nothing, LaterTick, SameTick };

// `frames` runs the program's frames; `until` runs up to n frames until done.
inline EPlacedBy PlaceWithClicks(CSetWindowListener& input, const std::vector<POINT>& pixels,
                                 const std::function<void(int32)>& frames,
                                 const std::function<bool(int32, const std::function<bool()>&)>& until,
                                 const std::function<bool()>& placed)
{
    using Platform::EInputEvent;
    for (size_t i = 0; i < pixels.size(); i += 1 + pixels.size() / 16) {
        const POINT p = pixels[i];
        InjectWindowInput(EInputEvent::MouseMove, 0, p.x, p.y);
        frames(2);
        if (!input.IsValid())
            continue;
        const int32 pressed = CProgramFrames::GameTime();
        InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, p.x, p.y);
        InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, p.x, p.y);
        if (until(20, placed))
            return CProgramFrames::GameTime() <= pressed ? EPlacedBy::SameTick : EPlacedBy::LaterTick;
    }
    return EPlacedBy::Nothing;
}

} // namespace QuorTest
