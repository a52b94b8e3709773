// The GUI in the running program on its own renderer: a window under the
// desktop draws through the renderer on the render engine into the layer's
// GUI recorder and from there onto the back buffer, the desktop fires none of its bindings, and a modal frame's
// background keeps clicks from the button below and holds the focus.

#include "BackBufferSupport.h"
#include "GUIProgramPathSupport.h"

#include "al/ALGUI.h"
#include "al/ALGUICommands.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/AlphaBitMask.h"
#include "gui/definitions/IconSheet.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/ModalBackground.h"
#include "gui/definitions/WidgetFactory.h"
#include "gui/widgets/GUIWndFrame.h"
#include "menus/hud/GUIRenderer3DEngine.h"
#include "platform/Window.h"
#include "engine/services/PNG.h"

#include "tests/al/GUICommandDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint32 kFill = 0xFF20A040u;
constexpr uint32 kKeyReturn = 40;
constexpr uint32 kKeyEscape = 41;

class CDrawPathListener : public CGUIListener
{
public:
    static constexpr int32 kMenu = 94;
    CDrawPathListener() : CGUIListener(kMenu << 20) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext&) override
    {
        m_Names.push_back(message.m_EventName + "(" + message.m_Parameters + ")");
        return 0;
    }
    std::vector<std::string> m_Names;
};

// Fills its pixel rectangle in one colour.
class CFilledWindow : public CGUIWnd
{
public:
    explicit CFilledWindow(const char* accessId) : CGUIWnd(accessId) {}
    void DrawContent(const RECT& /*pixelClip*/) override
    {
        if (GUIRenderer* renderer = GetGUIRenderer())
            renderer->DrawRect(GetPixelRect(), 0, kFill, SGUIRectF{0, 0, 1, 1}, 0, 256);
    }
};

// Fills its pixel rectangle the GUI's flat way: the colour is the batch's.
constexpr uint32 kFlat = 0xFF3060C0u;
class CFlatWindow : public CGUIWnd
{
public:
    explicit CFlatWindow(const char* accessId) : CGUIWnd(accessId) {}
    void DrawContent(const RECT& /*pixelClip*/) override
    {
        if (GUIRenderer* renderer = GetGUIRenderer())
            renderer->DrawRect(GetPixelRect(), 0, kFlat, SGUIRectF{0, 0, 1, 1}, 2, 256);
    }
};

// Pixels of the rectangle that are not the colour, and pixels of the ring of
// width 2 around it that are; -1 without a back buffer.
int32 FillMisses(CALImplementation& layer, const RECT& rect, uint32 colour)
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadBackBuffer(layer, bytes, width, height))
        return -1;
    const auto b = static_cast<uint8>(colour & 0xFF);
    const auto g = static_cast<uint8>((colour >> 8) & 0xFF);
    const auto r = static_cast<uint8>((colour >> 16) & 0xFF);
    int32 misses = 0;
    for (int32 y = rect.top - 2; y < rect.bottom + 2; ++y)
        for (int32 x = rect.left - 2; x < rect.right + 2; ++x) {
            if (x < 0 || y < 0 || x >= static_cast<int32>(width) || y >= static_cast<int32>(height))
                continue;
            const uint8* pixel = &bytes[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
            const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            const bool coloured = pixel[0] == b && pixel[1] == g && pixel[2] == r;
            misses += inside != coloured;
        }
    return misses;
}

void Inject(Platform::EInputEvent kind, int32 button, int32 x, int32 y, uint32 scancode = 0)
{
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = button;
    event.m_X = x;
    event.m_Y = y;
    event.m_Scancode = scancode;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

void Click(int32 x, int32 y)
{
    using namespace Platform;
    Inject(EInputEvent::MouseMove, 0, x, y);
    Inject(EInputEvent::MouseButtonDown, kMouseLeft, x, y);
    Inject(EInputEvent::MouseButtonUp, kMouseLeft, x, y);
}

void Press(uint32 scancode)
{
    Inject(Platform::EInputEvent::KeyDown, 0, 0, 0, scancode);
    Inject(Platform::EInputEvent::KeyUp, 0, 0, 0, scancode);
}

// The written side of the screen channel holds an untextured quad of the
// colour whose first corner is the rectangle's top-left.
bool RecordedFill(CALGUI& gui, const RECT& rect)
{
    std::vector<QuorTest::SGUICommand> commands;
    if (!QuorTest::DecodeGUICommands(gui.GetWriteChannel(CALGUI::kScreenChannel), commands))
        return false;
    for (const QuorTest::SGUICommand& command : commands) {
        if (command.m_Code != ALGUI::kQuad)
            continue;
        ALGUI::SVertex vertices[4];
        std::memcpy(vertices, command.m_Payload.data(), sizeof(vertices));
        if (vertices[0].m_Colour == kFill && vertices[0].m_X == static_cast<float>(rect.left) &&
            vertices[0].m_Y == static_cast<float>(rect.top) && vertices[3].m_X == static_cast<float>(rect.right) &&
            vertices[3].m_Y == static_cast<float>(rect.bottom))
            return true;
    }
    return false;
}

const char* const kModalDialog =
    "<FRAME><ACCESSID>DP_MODAL</ACCESSID><FRAME_MODAL>1</FRAME_MODAL><HIDDEN>1</HIDDEN>"
    "<EXTENT><LEFT>600</LEFT><TOP>400</TOP><WIDTH>200</WIDTH><HEIGHT>100</HEIGHT></EXTENT>"
    "<EVENTHANDLER><EVENT>OnCancel</EVENT><DRAW_PATH_ACTION>cancel</DRAW_PATH_ACTION></EVENTHANDLER></FRAME>";

int32 RunDrawPath()
{
    using namespace Platform;
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, SW_SHOWNORMAL))
        return 3;
    CGUICore* core = CGUICore::GetInstance();
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    if (core == nullptr || g_MainFrame == nullptr || g_MainControl == nullptr || renderer == nullptr ||
        renderer->GetAL() != g_MainControl->m_AL || renderer->GetAL()->GetGUI() == nullptr)
        return 4;
    CALGUI& gui = *renderer->GetAL()->GetGUI();
    CDrawPathListener listener;
    core->RegisterListener(&listener);
    core->RegisterEvent("DRAW_PATH_ACTION", (CDrawPathListener::kMenu << 20) + 1, false);
    app.BeginFrameLoop();
    app.RunFrame();

    // A window under the desktop draws into the recorder in the GUI frame.
    auto* window = new CFilledWindow("DP_FILLED");
    window->SetRect(16, 16, 48, 48);
    core->GetDesktop()->AddChild(window);
    auto* flat = new CFlatWindow("DP_FLAT");
    flat->SetRect(64, 16, 96, 48);
    core->GetDesktop()->AddChild(flat);
    app.RunFrame();
    app.RunFrame();
    const RECT pixels = window->GetPixelRect();
    if (!RecordedFill(gui, pixels)) {
        std::fprintf(stderr, "no fill at %d,%d,%d,%d\n", pixels.left, pixels.top, pixels.right, pixels.bottom);
        return 5;
    }
    // The main thread played the last GUI frame onto the back buffer.
    if (const int32 misses = FillMisses(*renderer->GetAL(), flat->GetPixelRect(), kFlat); misses != 0) {
        std::fprintf(stderr, "%d pixels of the flat window wrong\n", misses);
        return 13;
    }

    // Bindings on the desktop never fire: a click and a Return on an empty spot.
    core->GetDesktop()->AddEventMessage("OnLeftClick", "DRAW_PATH_ACTION", "desktop click");
    core->GetDesktop()->AddEventMessage("OnAccept", "DRAW_PATH_ACTION", "desktop accept");
    Click(900, 900);
    Press(kKeyReturn);
    app.RunFrame();
    app.RunFrame();
    if (!listener.m_Names.empty())
        return 6;

    // A modal frame over the button: the click outside it ends at the background.
    auto* button = new CGUIWnd("DP_BUTTON");
    button->SetRect(100, 100, 300, 200);
    core->GetDesktop()->AddChild(button);
    button->AddEventMessage("OnLeftClick", "DRAW_PATH_ACTION", "button");
    CConfigDoc document;
    CConfigDocTemplate view("drawpath.dlg", &document);
    const std::string text = kModalDialog;
    if (!view.LoadFromMemory("drawpath.dlg", text.data(), text.size()))
        return 7;
    const std::vector<CGUIWnd*> made = CreateWindowsFromNodes(view, core->GetDesktop());
    auto* frame = made.size() == 1 ? dynamic_cast<CGUIWndFrame*>(made[0]) : nullptr;
    if (frame == nullptr || dynamic_cast<CGUIWndModalBackground*>(frame->GetModalBackground()) == nullptr)
        return 8;
    app.RunFrame();
    const RECT buttonPixels = button->GetPixelRect();
    const int32 bx = (buttonPixels.left + buttonPixels.right) / 2;
    const int32 by = (buttonPixels.top + buttonPixels.bottom) / 2;
    // Without the frame the click reaches the button.
    Click(bx, by);
    app.RunFrame();
    app.RunFrame();
    if (listener.m_Names != std::vector<std::string>{"DRAW_PATH_ACTION(button)"})
        return 9;
    listener.m_Names.clear();
    frame->SetVisible(true);
    app.RunFrame();
    Click(bx, by);
    app.RunFrame();
    app.RunFrame();
    if (!listener.m_Names.empty())
        return 10;
    if (CGUIWnd::GetFocusWindow() != frame->GetModalBackground())
        return 11;
    Press(kKeyEscape);
    app.RunFrame();
    app.RunFrame();
    if (listener.m_Names != std::vector<std::string>{"DRAW_PATH_ACTION(cancel)"}) {
        for (const std::string& name : listener.m_Names)
            std::fprintf(stderr, "%s\n", name.c_str());
        return 12;
    }
    core->UnregisterListener(&listener);
    return 0;
}

// A 128 x 64 sheet of 32 x 32 cells in flat colours; cell 5's top-left
// quarter is transparent.
constexpr const char* kCellSheet = "data/graphics/ui/icons/test_cells.png";
uint32 CellColour(int32 cell)
{
    return 0xFF000000u | static_cast<uint32>((40 + cell * 25) << 16) | static_cast<uint32>((200 - cell * 20) << 8) |
           static_cast<uint32>(60 + cell * 17);
}
bool CellTransparent(int32 cell, int32 x, int32 y) { return cell == 5 && x < 16 && y < 16; }

bool WriteCellSheet()
{
    std::vector<BYTE> pixels(128u * 64u * 4u, 0);
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 128; ++x) {
            const int32 cell = (y / 32) * 4 + x / 32;
            if (CellTransparent(cell, x % 32, y % 32))
                continue;
            const uint32 colour = CellColour(cell);
            BYTE* pixel = &pixels[static_cast<size_t>((y * 128 + x) * 4)];
            pixel[0] = static_cast<BYTE>((colour >> 16) & 0xFF);
            pixel[1] = static_cast<BYTE>((colour >> 8) & 0xFF);
            pixel[2] = static_cast<BYTE>(colour & 0xFF);
            pixel[3] = 255;
        }
    CAlphaBitMask mask;
    return WritePNGFile(kCellSheet, 128, 64, 4, pixels.data(), 0) && mask.MakeFromPicture(kCellSheet) &&
           mask.Write(kCellSheet, 0);
}

// Draws one cell of the sheet stretched over its pixel rectangle.
class CCellWindow : public CGUIWnd
{
public:
    explicit CCellWindow(C3DIconContainer* sheet) : CGUIWnd("DP_CELL"), m_Sheet(sheet) {}
    void DrawContent(const RECT& pixelClip) override
    {
        const RECT r = GetScreenRect(false);
        m_Sheet->DrawCell(SGUIRectF{static_cast<float>(r.left), static_cast<float>(r.top),
                                    static_cast<float>(r.right), static_cast<float>(r.bottom)},
                          SGUIRectF{static_cast<float>(pixelClip.left), static_cast<float>(pixelClip.top),
                                    static_cast<float>(pixelClip.right), static_cast<float>(pixelClip.bottom)},
                          5, 0xFFFFFFFFu, 1, 256, SGUIPointF{1.0f, 1.0f}, SGUIPointF{}, false, false, 1, 1, 0);
    }
    C3DIconContainer* m_Sheet;
};

// Pixels of the window's pixel rectangle and of a ring of 2 around it that
// differ from cell 5 stretched over it: the transparent quarter and the ring
// show the colour the back buffer holds outside. Pixels next to an edge of
// the cell's colour are filtered and left out; -1 without a back buffer.
int32 CellMisses(CALImplementation& layer, const RECT& r)
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadBackBuffer(layer, bytes, width, height) || r.left < 4 || r.top < 4 ||
        r.right + 4 > static_cast<int32>(width) || r.bottom + 4 > static_cast<int32>(height))
        return -1;
    const auto at = [&](int32 x, int32 y) { return &bytes[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4]; };
    const uint8* ground = at(r.left - 3, r.top - 3);
    const int32 w = r.right - r.left;
    const int32 h = r.bottom - r.top;
    const uint32 c = CellColour(5);
    int32 misses = 0;
    for (int32 y = r.top - 2; y < r.bottom + 2; ++y)
        for (int32 x = r.left - 2; x < r.right + 2; ++x) {
            // The pixel's centre in the cell's texels.
            const float u = (static_cast<float>(x - r.left) + 0.5f) * 32.0f / static_cast<float>(w);
            const float v = (static_cast<float>(y - r.top) + 0.5f) * 32.0f / static_cast<float>(h);
            const float margin = 32.0f / static_cast<float>(std::min(w, h)) + 0.5f;
            const auto near = [margin](float a, float edge) { return a > edge - margin && a < edge + margin; };
            if (near(u, 0) || near(u, 32) || near(v, 0) || near(v, 32) || (near(u, 16) && v < 16 + margin) ||
                (near(v, 16) && u < 16 + margin))
                continue;
            const bool inside = u > 0 && u < 32 && v > 0 && v < 32;
            const uint8* pixel = at(x, y);
            if (inside && !CellTransparent(5, static_cast<int32>(u), static_cast<int32>(v)))
                misses += pixel[0] != (c & 0xFF) || pixel[1] != ((c >> 8) & 0xFF) || pixel[2] != ((c >> 16) & 0xFF);
            else
                misses += std::memcmp(pixel, ground, 3) != 0;
        }
    return misses;
}

int32 RunCellPixels()
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    if (!WriteCellSheet())
        return 2;
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CGUICore* core = CGUICore::GetInstance();
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    if (core == nullptr || renderer == nullptr || renderer->GetAL() == nullptr)
        return 4;
    C3DIconContainer sheet;
    if (!sheet.Init(kCellSheet, 32, 32, true, false))
        return 5;
    app.BeginFrameLoop();
    app.RunFrame();
    auto* window = new CCellWindow(&sheet);
    window->SetRect(40, 40, 120, 120);
    core->GetDesktop()->AddChild(window);
    // The sheet's texture size comes back from the render side a frame or two later.
    int32 misses = -1;
    for (int32 frame = 0; frame < 20 && misses != 0; ++frame) {
        app.RunFrame();
        misses = CellMisses(*renderer->GetAL(), window->GetPixelRect());
    }
    if (misses != 0) {
        const SGUISize size = renderer->GetTextureInfo(sheet.GetTexture());
        std::fprintf(stderr, "%d pixels of the cell wrong; texture %u of %dx%d, %d cells\n", misses,
                     sheet.GetTexture(), size.m_Width, size.m_Height, sheet.GetIconCount());
        return 6;
    }
    // The mask answers for the masked cell's transparent and opaque pixels.
    if (sheet.HitTest(5, 4, 4) != 0 || sheet.HitTest(5, 20, 20) != 255 || sheet.HitTest(5, 20, 4) != 255)
        return 7;
    core->GetDesktop()->RemoveChild(window, true);
    return 0;
}

using GUIDrawPathTest = GUIProgramPathTest;

TEST_F(GUIDrawPathTest, WindowsDrawIntoTheLayerTheDesktopFiresNothingAndAModalFrameHoldsInput)
{
    RunInChild([](CManualClock& /*clock*/) { return RunDrawPath(); });
}
TEST_F(GUIDrawPathTest, AnIconSheetCellReachesTheBackBufferAndItsMaskAnswersTheHitTest)
{
    RunInChild([](CManualClock& /*clock*/) { return RunCellPixels(); });
}
} // namespace
