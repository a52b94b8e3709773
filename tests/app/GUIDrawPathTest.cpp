// The GUI in the running program on its own renderer: a window under the
// desktop draws through the renderer on the render engine into the layer's
// GUI recorder and from there onto the back buffer, flat, untextured and as
// the placeholder of a missing background; the desktop fires none of its
// bindings, and a modal frame's background keeps clicks from the button
// below and holds the focus. A start on a missing map shows the popup with
// its frame, button and text.

#include "BackBufferPixels.h"
#include "BackBufferSupport.h"
#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "al/ALGUI.h"
#include "al/ALGUICommands.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/AlphaBitMask.h"
#include "gui/definitions/IconSheet.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/ModalBackground.h"
#include "gui/definitions/WidgetFactory.h"
#include "gui/widgets/GUIWndFrame.h"
#include "menus/hud/GUIRenderer3DEngine.h"
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "engine/services/PNG.h"

#include "tests/al/GUICommandDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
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

// Pixels of the rectangle's one-pixel border that are not the colour; -1
// without a back buffer.
int32 FrameMisses(CALImplementation& layer, const RECT& rect, uint32 colour)
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadBackBuffer(layer, bytes, width, height))
        return -1;
    int32 misses = 0;
    for (int32 y = rect.top; y < rect.bottom; ++y)
        for (int32 x = rect.left; x < rect.right; ++x) {
            if (x != rect.left && x != rect.right - 1 && y != rect.top && y != rect.bottom - 1)
                continue;
            if (x < 0 || y < 0 || x >= static_cast<int32>(width) || y >= static_cast<int32>(height)) {
                ++misses;
                continue;
            }
            const uint8* pixel = &bytes[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
            misses += pixel[0] != (colour & 0xFF) || pixel[1] != ((colour >> 8) & 0xFF) ||
                      pixel[2] != ((colour >> 16) & 0xFF);
        }
    return misses;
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
    SkipStartUpScreen();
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
    // An untextured quad of mode 0 shows its vertices' colour.
    if (const int32 misses = FillMisses(*renderer->GetAL(), pixels, kFill); misses != 0) {
        std::fprintf(stderr, "%d pixels of the filled window wrong\n", misses);
        return 14;
    }
    // A background that names no layout file leaves the placeholder: a grey
    // box in a black frame, here over the flat window.
    auto* missing = new CGUIWnd("DP_MISSING");
    missing->SetRect(60, 12, 100, 52);
    core->GetDesktop()->AddChild(missing);
    missing->SetBackground("frame");
    app.RunFrame();
    app.RunFrame();
    const RECT box = missing->GetPixelRect();
    if (!missing->IsBackgroundMissing())
        return 15;
    if (const int32 misses = FillMisses(*renderer->GetAL(), RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                                        0xFFC0C0C0u);
        misses != 0) {
        std::fprintf(stderr, "%d pixels of the placeholder's grey wrong\n", misses);
        return 16;
    }
    if (const int32 misses = FrameMisses(*renderer->GetAL(), box, 0xFF000000u); misses != 0) {
        std::fprintf(stderr, "%d pixels of the placeholder's frame wrong\n", misses);
        return 17;
    }
    core->GetDesktop()->RemoveChild(missing, true);

    // Bindings on the desktop never fire: a click and a Return on an empty spot.
    core->GetDesktop()->AddEventMessage("OnLeftClick", "DRAW_PATH_ACTION", "desktop click");
    core->GetDesktop()->AddEventMessage("OnAccept", "DRAW_PATH_ACTION", "desktop accept");
    QuorTest::ClickWindowAt(900, 900);
    QuorTest::PressWindowKey(kKeyReturn);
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
    QuorTest::ClickWindowAt(bx, by);
    app.RunFrame();
    app.RunFrame();
    if (listener.m_Names != std::vector<std::string>{"DRAW_PATH_ACTION(button)"})
        return 9;
    listener.m_Names.clear();
    frame->SetVisible(true);
    app.RunFrame();
    QuorTest::ClickWindowAt(bx, by);
    app.RunFrame();
    app.RunFrame();
    if (!listener.m_Names.empty())
        return 10;
    if (CGUIWnd::GetFocusWindow() != frame->GetModalBackground())
        return 11;
    QuorTest::PressWindowKey(kKeyEscape);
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

// What the sheet shows at a point of its texels: false where it is
// transparent or outside it.
bool SheetTexel(float u, float v, uint32& colour)
{
    if (!(u >= 0.0f && v >= 0.0f && u < 128.0f && v < 64.0f))
        return false;
    const auto tu = static_cast<int32>(u);
    const auto tv = static_cast<int32>(v);
    const int32 cell = (tv / 32) * 4 + tu / 32;
    if (CellTransparent(cell, tu % 32, tv % 32))
        return false;
    colour = CellColour(cell);
    return true;
}

// One way of drawing the sheet: the drawing in the case window's pixel
// area (GUI units are pixels here), and what a point of that area, relative
// to its top-left, then shows: false for what lies below.
struct SSheetCase
{
    const char* m_Name;
    std::function<void(C3DIconContainer& sheet, float left, float top)> m_Draw;
    std::function<bool(float x, float y, uint32& colour)> m_Expected;
};

constexpr SGUIPointF kUnscaled{1.0f, 1.0f};

// Draws the current case; nothing without one.
class CSheetCaseWindow : public CGUIWnd
{
public:
    explicit CSheetCaseWindow(C3DIconContainer* sheet) : CGUIWnd("DP_CELL"), m_Sheet(sheet) {}
    void DrawContent(const RECT& /*pixelClip*/) override
    {
        const RECT r = GetPixelRect();
        if (m_Case != nullptr)
            m_Case->m_Draw(*m_Sheet, static_cast<float>(r.left), static_cast<float>(r.top));
    }
    C3DIconContainer* m_Sheet;
    const SSheetCase* m_Case = nullptr;
};

// The cases drawn in a 160 x 160 area; the sheet's cells are 32 x 32 in a
// 128 x 64 texture, cell 5's top-left quarter transparent.
std::vector<SSheetCase> SheetCases(SGUIRotation& rotation)
{
    const auto whole = [](float left, float top) { return SGUIRectF{left, top, left + 160.0f, top + 160.0f}; };
    const auto rect = [](float left, float top, float w, float h) { return SGUIRectF{left, top, left + w, top + h}; };
    constexpr float kPi = 3.14159265f;
    const auto sector = [](float x, float y, float turns) {
        // The angle from straight up, clockwise on screen, in turns.
        const float dx = x - 32.0f;
        const float dy = y - 32.0f;
        float angle = std::atan2(dx, -dy) / (2.0f * kPi);
        if (angle < 0.0f)
            angle += 1.0f;
        return angle < turns;
    };
    return {
        {"a cell stretched, with its transparent quarter",
         [=](C3DIconContainer& sheet, float l, float t) {
             sheet.DrawCell(rect(l, t, 80, 80), whole(l, t), 5, 0xFFFFFFFFu, 1, 256, kUnscaled, SGUIPointF{}, false,
                            false, 1, 1, 0);
         },
         [](float x, float y, uint32& c) {
             return x < 80 && y < 80 && SheetTexel(32 + x * 32 / 80, 32 + y * 32 / 80, c);
         }},
        {"natural size, cut by a smaller rectangle",
         [=](C3DIconContainer& sheet, float l, float t) {
             sheet.DrawCell(rect(l, t, 48, 48), rect(l, t, 20, 24), 6, 0xFFFFFFFFu, 0, 256, kUnscaled, SGUIPointF{},
                            false, false, 1, 1, 0);
         },
         [](float x, float y, uint32& c) { return x < 20 && y < 24 && SheetTexel(64 + x, 32 + y, c); }},
        {"tiled over two and a half tiles, the third cut",
         [=](C3DIconContainer& sheet, float l, float t) {
             sheet.DrawCell(rect(l, t, 80, 32), whole(l, t), 2, 0xFFFFFFFFu, 2, 256, kUnscaled, SGUIPointF{}, false,
                            false, 1, 1, 0);
         },
         [](float x, float y, uint32& c) { return x < 80 && y < 32 && SheetTexel(64 + std::fmod(x, 32.0f), y, c); }},
        {"both flips with repeat 2",
         [=](C3DIconContainer& sheet, float l, float t) {
             sheet.DrawCell(rect(l, t, 64, 64), whole(l, t), 6, 0xFFFFFFFFu, 0, 256, kUnscaled, SGUIPointF{}, true,
                            true, 2, 2, 0);
         },
         [](float x, float y, uint32& c) { return x < 64 && y < 64 && SheetTexel(96 - x, 64 - y, c); }},
        {"a clip rectangle through the middle of the cell",
         [=](C3DIconContainer& sheet, float l, float t) {
             sheet.DrawCell(rect(l, t, 64, 64), SGUIRectF{l + 16, t, l + 64, t + 40}, 1, 0xFFFFFFFFu, 1, 256,
                            kUnscaled, SGUIPointF{}, false, false, 1, 1, 0);
         },
         [](float x, float y, uint32& c) { return x >= 16 && x < 64 && y < 40 && SheetTexel(32 + x / 2, y / 2, c); }},
        {"a pie slice of a quarter",
         [=](C3DIconContainer& sheet, float l, float t) {
             sheet.DrawIconSector(rect(l, t, 64, 64), 2, 0.0f, kPi / 2, 0xFFFFFFFFu, 0);
         },
         [=](float x, float y, uint32& c) {
             return x < 64 && y < 64 && sector(x, y, 0.25f) && SheetTexel(64 + x / 2, y / 2, c);
         }},
        {"a pie slice of a half",
         [=](C3DIconContainer& sheet, float l, float t) {
             sheet.DrawIconSector(rect(l, t, 64, 64), 2, 0.0f, kPi, 0xFFFFFFFFu, 0);
         },
         [=](float x, float y, uint32& c) {
             return x < 64 && y < 64 && sector(x, y, 0.5f) && SheetTexel(64 + x / 2, y / 2, c);
         }},
        {"a second layer drawn over the first",
         [=](C3DIconContainer& sheet, float l, float t) {
             CIconCellUV second;
             if (sheet.GetCellUV(3, second))
                 sheet.DrawCell(rect(l, t, 64, 64), whole(l, t), 0, 0xFFFFFFFFu, 1, 256, kUnscaled, SGUIPointF{},
                                false, false, 1, 1, 1, nullptr, &second);
         },
         [](float x, float y, uint32& c) {
             uint32 first = 0;
             uint32 layer = 0;
             if (!(x < 64 && y < 64 && SheetTexel(x / 2, y / 2, first) && SheetTexel(96 + x / 2, y / 2, layer)))
                 return false;
             c = 0xFF000000u;
             for (int32 shift = 0; shift < 24; shift += 8)
                 c |= (((first >> shift) & 0xFF) * ((layer >> shift) & 0xFF) / 255) << shift;
             return true;
         }},
        // Compared frame against frame; its expectation is not used.
        {"a frozen rotation",
         [&rotation, rect, whole](C3DIconContainer& sheet, float l, float t) {
             rotation.m_CenterX = static_cast<int32>(l) + 32;
             rotation.m_CenterY = static_cast<int32>(t) + 32;
             SGUIRenderExtras extras;
             extras.m_Rotation = &rotation;
             sheet.DrawCell(rect(l, t, 64, 64), whole(l, t), 5, 0xFFFFFFFFu, 1, 256, kUnscaled, SGUIPointF{}, false,
                            false, 1, 1, 0, &extras);
         },
         nullptr},
    };
}

// Pixels of the 160 x 160 area at the point that differ from what the case
// expects; what lies below must be as the ground frame had it. A pixel whose
// surroundings (1.5 pixels each way) expect more than one colour is filtered
// and left out. -1 without a back buffer.
int32 CaseMisses(CALImplementation& layer, const std::vector<uint8>& ground, const POINT& at,
                 const SSheetCase& sheetCase)
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadBackBuffer(layer, bytes, width, height) || bytes.size() != ground.size() ||
        at.x + 160 > static_cast<int32>(width) || at.y + 160 > static_cast<int32>(height))
        return -1;
    int32 misses = 0;
    for (int32 y = 0; y < 160; ++y)
        for (int32 x = 0; x < 160; ++x) {
            uint32 colour = 0;
            const float cx = static_cast<float>(x) + 0.5f;
            const float cy = static_cast<float>(y) + 0.5f;
            const bool drawn = sheetCase.m_Expected(cx, cy, colour);
            bool uniform = true;
            for (const float dy : {-1.5f, 0.0f, 1.5f})
                for (const float dx : {-1.5f, 0.0f, 1.5f}) {
                    uint32 near = 0;
                    const bool nearDrawn = sheetCase.m_Expected(cx + dx, cy + dy, near);
                    uniform = uniform && nearDrawn == drawn && (!drawn || near == colour);
                }
            if (!uniform)
                continue;
            const size_t offset = (static_cast<size_t>(at.y + y) * width + static_cast<size_t>(at.x + x)) * 4;
            const uint8* pixel = &bytes[offset];
            bool good = true;
            if (drawn) {
                for (int32 channel = 0; channel < 3; ++channel)
                    good = good && std::abs(pixel[channel] - static_cast<int32>((colour >> (8 * channel)) & 0xFF)) <= 2;
            } else {
                good = std::memcmp(pixel, &ground[offset], 3) == 0;
            }
            if (!good && misses++ < 3)
                std::fprintf(stderr, "%s: pixel %d,%d is %d %d %d, expected %s %08x\n", sheetCase.m_Name, x, y,
                             pixel[0], pixel[1], pixel[2], drawn ? "drawn" : "the ground", colour);
        }
    return misses;
}

bool ReadFrame(CALImplementation& layer, std::vector<uint8>& bytes)
{
    UINT width = 0;
    UINT height = 0;
    return QuorTest::ReadBackBuffer(layer, bytes, width, height);
}

// The 160 x 160 area at the point, rows from the top; empty without a back buffer.
std::vector<uint8> ReadArea(CALImplementation& layer, const POINT& at)
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    std::vector<uint8> area;
    if (!QuorTest::ReadBackBuffer(layer, bytes, width, height) || at.x + 160 > static_cast<int32>(width) ||
        at.y + 160 > static_cast<int32>(height))
        return area;
    for (int32 y = 0; y < 160; ++y) {
        const auto row = bytes.begin() + static_cast<std::ptrdiff_t>(
                                              ((static_cast<size_t>(at.y + y) * width) + static_cast<size_t>(at.x)) * 4);
        area.insert(area.end(), row, row + 160 * 4);
    }
    return area;
}

// The engine file of the game folder: a 1280 x 1024 window, where the GUI
// screen's scale leaves GUI units equal to pixels.
void WriteLargeWindowSettings()
{
    std::ofstream out("engine.ini", std::ios::trunc);
    out << "<InitFile><ScreenXSize>1280</ScreenXSize><ScreenYSize>1024</ScreenYSize>"
           "<ScreenFormat>1</ScreenFormat></InitFile>\n";
}

int32 RunCellPixels(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    WriteLargeWindowSettings();
    if (!WriteCellSheet())
        return 2;
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    SkipStartUpScreen();
    CGUICore* core = CGUICore::GetInstance();
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    if (core == nullptr || renderer == nullptr || renderer->GetAL() == nullptr || g_MainControl == nullptr)
        return 4;
    CALImplementation& layer = *renderer->GetAL();
    C3DIconContainer sheet;
    if (!sheet.Init(kCellSheet, 32, 32, true, false))
        return 5;
    app.BeginFrameLoop();
    app.RunFrame();
    auto* window = new CSheetCaseWindow(&sheet);
    window->SetRect(40, 40, 200, 200);
    core->GetDesktop()->AddChild(window);
    app.RunFrame();
    app.RunFrame();
    const RECT area = window->GetPixelRect();
    if (area.left != 40 || area.top != 40 || area.right != 200 || area.bottom != 200) {
        std::fprintf(stderr, "the window is at %d,%d,%d,%d pixels\n", area.left, area.top, area.right, area.bottom);
        return 14;
    }
    const POINT at{area.left, area.top};
    std::vector<uint8> ground;
    if (!ReadFrame(layer, ground))
        return 15;

    SGUIRotation rotation;
    rotation.m_Function = 0;
    rotation.m_Period = 1000;
    const std::vector<SSheetCase> cases = SheetCases(rotation);
    // The sheet's texture size comes back from the render side a frame or two later.
    window->m_Case = &cases[0];
    int32 misses = -1;
    for (int32 frame = 0; frame < 20 && misses != 0; ++frame) {
        app.RunFrame();
        misses = CaseMisses(layer, ground, at, cases[0]);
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

    // The same frames with the GUI job on its own thread give the same bytes.
    std::vector<uint8> inlineFrame;
    if (!ReadFrame(layer, inlineFrame))
        return 16;
    g_MainControl->m_GUIJob->SetInline(false);
    for (int32 frame = 0; frame < 3; ++frame)
        app.RunFrame();
    std::vector<uint8> threadedFrame;
    const bool threaded = g_GUIThreadId.load() != Platform::GetCurrentThreadId();
    const bool read = ReadFrame(layer, threadedFrame);
    g_MainControl->m_GUIJob->SetInline(true);
    app.RunFrame();
    if (!threaded)
        return 17;
    if (!read || threadedFrame != inlineFrame)
        return 18;

    int32 failed = 0;
    for (size_t i = 1; i + 1 < cases.size(); ++i) {
        window->m_Case = &cases[i];
        for (int32 frame = 0; frame < 3; ++frame)
            app.RunFrame();
        if (const int32 wrong = CaseMisses(layer, ground, at, cases[i]); wrong != 0) {
            std::fprintf(stderr, "%s: %d pixels wrong\n", cases[i].m_Name, wrong);
            ++failed;
        }
    }
    if (failed != 0)
        return 8;

    // A quarter turn frozen by its offset tick: the clock moves on between
    // the two frames, the picture does not, and it is not the unturned cell.
    window->m_Case = &cases.back();
    rotation.m_Period = 0;
    for (int32 frame = 0; frame < 3; ++frame)
        app.RunFrame();
    const std::vector<uint8> unturned = ReadArea(layer, at);
    if (unturned.empty())
        return 19;
    rotation.m_Period = 1000;
    clock.Advance(10000);
    rotation.m_StartTick = Platform::GetTickCount() - 250;
    rotation.m_OffsetTick = Platform::GetTickCount();
    for (int32 frame = 0; frame < 3; ++frame)
        app.RunFrame();
    const std::vector<uint8> first = ReadArea(layer, at);
    clock.Advance(300);
    for (int32 frame = 0; frame < 3; ++frame)
        app.RunFrame();
    if (first.empty() || ReadArea(layer, at) != first)
        return 9;
    if (first == unturned)
        return 10;
    core->GetDesktop()->RemoveChild(window, true);
    return 0;
}

// The colour at the centre of a cell of one of the generator's sheets of
// square cells; false without the sheet.
bool CellCentre(const char* file, int32 size, int32 cell, uint32& colour)
{
    uint8 rgb[3] = {};
    if (!QuorTest::IconSheetCellColour(file, size, cell, rgb))
        return false;
    colour = 0xFF000000u | (static_cast<uint32>(rgb[0]) << 16) | (static_cast<uint32>(rgb[1]) << 8) | rgb[2];
    return true;
}

// Whether the back buffer's pixel (B, G, R, A bytes) is the colour, within 2
// per channel for the texture filter's rounding.
bool PixelIs(const std::vector<uint8>& bytes, UINT width, int32 x, int32 y, uint32 colour)
{
    const size_t at = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
    if (x < 0 || y < 0 || at + 3 >= bytes.size())
        return false;
    for (int32 channel = 0; channel < 3; ++channel)
        if (std::abs(static_cast<int32>(bytes[at + static_cast<size_t>(channel)]) -
                     static_cast<int32>((colour >> (8 * channel)) & 0xFF)) > 2)
            return false;
    return true;
}

// A point of the back buffer and the colour it must show.
struct SShownPoint
{
    int32 m_X;
    int32 m_Y;
    uint32 m_Colour;
};

// A start on a map that does not exist ends on the information popup: its
// frame shows the frame layout's background, its button the button's, and
// its label the text over the frame.
int32 RunMissingMapPopup(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString("Quor4 /level data/maps/Missing.www"));
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    if (g_MainControl == nullptr || renderer == nullptr || renderer->GetAL() == nullptr)
        return 4;
    uint32 frameColour = 0;
    uint32 buttonColour = 0;
    // "frame.bg2" draws the frames' sheet, its ground the centre cell 4
    // inside a 16-pixel border; over the right end of the button's "normal"
    // in its marked look ("button_marked.bg2") lies its overlay
    // "Overlay_normal", cell 15 of icon file 1.
    if (!CellCentre("data/graphics/ui/backgrounds/frame_16.png", 16, 4, frameColour) ||
        !CellCentre("data/graphics/ui/icons/gui_icons_32.png", 32, 15, buttonColour))
        return 5;
    app.BeginFrameLoop();
    const auto frame = [&] {
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
    };
    for (int32 count = 0; count < 200 && g_MainControl->m_LastPopupTextId != 124309; ++count)
        frame();
    CGUIWnd* popup = GetGUIElementMap().FindWnd("POPUP_INFO");
    CGUIWnd* label = GetGUIElementMap().FindWnd("POPUP_INFO_TEXT_LABEL");
    CGUIWnd* button = GetGUIElementMap().FindWnd("POPUP_INFO_OK");
    if (g_MainControl->m_LastPopupTextId != 124309 || popup == nullptr || label == nullptr || button == nullptr)
        return 6;
    if (popup->IsBackgroundMissing() || button->IsBackgroundMissing())
        return 7;
    // The sheets' texture sizes come back from the render side a few frames later.
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    const RECT f = popup->GetPixelRect();
    const RECT l = label->GetPixelRect();
    const RECT b = button->GetPixelRect();
    const std::vector<SShownPoint> points = {{f.left + 24, (l.bottom + b.top) / 2, frameColour},
                                             {(f.left + f.right) / 2, (l.top + l.bottom) / 2, frameColour},
                                             {b.right - 6, (b.top + b.bottom) / 2, buttonColour}};
    // "The map could not be loaded." stands on the frame in the label's first line.
    const auto textPixels = [&] {
        int32 text = 0;
        for (int32 y = l.top; y < l.top + 20; ++y)
            for (int32 x = l.left; x < l.right; ++x)
                text += !PixelIs(bytes, width, x, y, frameColour);
        return text;
    };
    bool shown = false;
    int32 text = 0;
    for (int32 count = 0; count < 30 && !(shown && text >= 50); ++count) {
        frame();
        shown = popup->IsVisible(true) && QuorTest::ReadBackBuffer(*renderer->GetAL(), bytes, width, height);
        for (const SShownPoint& point : points)
            shown = shown && PixelIs(bytes, width, point.m_X, point.m_Y, point.m_Colour);
        text = shown ? textPixels() : 0;
    }
    if (!shown) {
        for (const SShownPoint& point : points) {
            const size_t at = (static_cast<size_t>(point.m_Y) * width + static_cast<size_t>(point.m_X)) * 4;
            if (at + 3 < bytes.size())
                std::fprintf(stderr, "at %d,%d: %02x%02x%02x, not %06x\n", point.m_X, point.m_Y, bytes[at + 2],
                             bytes[at + 1], bytes[at], point.m_Colour & 0xFFFFFFu);
        }
        return 8;
    }
    if (text < 50) {
        std::fprintf(stderr, "%d pixels of text\n", text);
        return 9;
    }
    return 0;
}

// The main menu's start card after the program's start: each of its
// buttons shows its label over the button's own colour.
int32 RunStartCardLabels(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    if (g_MainControl == nullptr || renderer == nullptr || renderer->GetAL() == nullptr)
        return 4;
    constexpr int32 kFlagMainMenu = 0x80;
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    const char* const buttons[] = {"MAIN_MENU_START_CAMPAIGN_BUTTON", "MAIN_MENU_START_PRESETS_BUTTON",
                                   "MAIN_MENU_START_CUSTOM_GAME_BUTTON"};
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    // Pixels of the button's middle band unlike the colour at its left end.
    const auto labelPixels = [&](CGUIWnd* button) {
        const RECT r = button->GetPixelRect();
        const int32 middle = (r.top + r.bottom) / 2;
        const size_t edge = (static_cast<size_t>(middle) * width + static_cast<size_t>(r.left + 4)) * 4;
        if (r.left < 0 || middle < 0 || edge + 3 >= bytes.size())
            return -1;
        const uint32 plain = 0xFF000000u | (static_cast<uint32>(bytes[edge + 2]) << 16) |
                             (static_cast<uint32>(bytes[edge + 1]) << 8) | bytes[edge];
        int32 count = 0;
        for (int32 y = middle - 8; y <= middle + 8; ++y)
            for (int32 x = r.left + 8; x < r.right - 8; ++x)
                count += !PixelIs(bytes, width, x, y, plain);
        return count;
    };
    int32 fewest = -1;
    for (int32 count = 0; count < 30 && fewest < 30; ++count) {
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
        if (!QuorTest::ReadBackBuffer(*renderer->GetAL(), bytes, width, height))
            continue;
        fewest = -1;
        for (const char* name : buttons) {
            CGUIWnd* button = GetGUIElementMap().FindWnd(name);
            if (button == nullptr || !button->IsVisible(true))
                return 5;
            const int32 pixels = labelPixels(button);
            fewest = fewest < 0 ? pixels : std::min(fewest, pixels);
        }
    }
    if (fewest < 30) {
        std::fprintf(stderr, "the least label has %d pixels\n", fewest);
        return 6;
    }
    return 0;
}

using GUIDrawPathTest = GUIProgramPathTest;

TEST_F(GUIDrawPathTest, WindowsDrawIntoTheLayerTheDesktopFiresNothingAndAModalFrameHoldsInput)
{
    RunInChild([](CManualClock& /*clock*/) { return RunDrawPath(); });
}
TEST_F(GUIDrawPathTest, IconSheetCellsReachTheBackBufferInEveryDrawingTheSameWithTheGUIJobThreaded)
{
    RunInChild([](CManualClock& clock) { return RunCellPixels(clock); });
}
TEST_F(GUIDrawPathTest, AMissingMapsPopupShowsItsFrameItsButtonAndItsText)
{
    RunInChild([](CManualClock& clock) { return RunMissingMapPopup(clock); });
}
TEST_F(GUIDrawPathTest, TheStartCardsButtonsShowTheirLabels)
{
    RunInChild([](CManualClock& clock) { return RunStartCardLabels(clock); });
}
} // namespace
