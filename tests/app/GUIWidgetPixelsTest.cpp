// Widgets built from a definition text in the running program: they hang
// under the desktop, the GUI job draws them through the installed GUI
// renderer (here the recording one), and input injected into the
// program's window reaches them.

#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/Registry.h"
#include "app/MainFrame.h"
#include "engine/base/ConfigDoc.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/services/MemoryLog.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/IconSheet.h"
#include "gui/definitions/WidgetFactory.h"
#include "gui/managers/GFXManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndSlider.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include "tests/gui/RecordingRenderer.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class CWidgetListener : public CGUIListener
{
public:
    CWidgetListener() : CGUIListener(kMenu << 20) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override
    {
        m_Names.push_back(message.m_EventName);
        m_X = context.m_X;
        m_Y = context.m_Y;
        return 0;
    }
    static constexpr int32 kMenu = 93;
    std::vector<std::string> m_Names;
    int32 m_X = 0;
    int32 m_Y = 0;
};

const char* const kDialog =
    "<FRAME><ACCESSID>WP_FRAME</ACCESSID><BACKGROUND>data/config/gui/backgrounds/frame.bg2</BACKGROUND>"
    "<EXTENT><LEFT>100</LEFT><TOP>100</TOP><WIDTH>600</WIDTH><HEIGHT>500</HEIGHT></EXTENT>"
    "<LABEL><ACCESSID>WP_LABEL</ACCESSID><ENABLE_BACKGROUND_COLOR>1</ENABLE_BACKGROUND_COLOR>"
    "<BACKGROUNDCOLOR>1193046</BACKGROUNDCOLOR>"
    "<EXTENT><LEFT>20</LEFT><TOP>20</TOP><WIDTH>300</WIDTH><HEIGHT>60</HEIGHT></EXTENT></LABEL>"
    "<BUTTON><ACCESSID>WP_BUTTON</ACCESSID><TOGGLEBUTTON>1</TOGGLEBUTTON>"
    "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>"
    "<EXTENT><LEFT>20</LEFT><TOP>120</TOP><WIDTH>160</WIDTH><HEIGHT>40</HEIGHT></EXTENT>"
    "<EVENTHANDLER><EVENT>OnLeftClick</EVENT><WIDGET_PATH_CLICK>1</WIDGET_PATH_CLICK></EVENTHANDLER></BUTTON>"
    "<SLIDER><ACCESSID>WP_SLIDER</ACCESSID><SLIDER_ENABLE_WHEEL>1</SLIDER_ENABLE_WHEEL>"
    "<RESOLUTION>100</RESOLUTION><CURRENTVALUE>50</CURRENTVALUE><STEPSIZE>5</STEPSIZE>"
    "<BACKGROUND>data/config/gui/backgrounds/slider.bg2</BACKGROUND>"
    "<EXTENT><LEFT>20</LEFT><TOP>200</TOP><WIDTH>300</WIDTH><HEIGHT>30</HEIGHT></EXTENT></SLIDER>"
    "</FRAME>";

POINT Centre(CGUIWnd* window)
{
    const RECT r = window->GetPixelRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool Inside(const RECT& outer, int32 x, int32 y)
{
    return x >= outer.left && x <= outer.right && y >= outer.top && y <= outer.bottom;
}

// Every drawing call's first corner lies in the rectangle.
bool AllInside(const std::vector<std::string>& calls, const RECT& rect)
{
    for (const std::string& call : calls) {
        int32 x = 0;
        int32 y = 0;
        if ((call.rfind("DrawRect(", 0) == 0 && std::sscanf(call.c_str(), "DrawRect(%d,%d", &x, &y) == 2) ||
            (call.rfind("DrawQuad(", 0) == 0 && std::sscanf(call.c_str(), "DrawQuad(%d,%d", &x, &y) == 2)) {
            if (!Inside(rect, x, y))
                return false;
        }
    }
    return true;
}

// A quad of the texture whose texture coordinates start near (u, v) and
// whose first corner lies inside the rectangle (stretched cells keep half a
// texel off their edges).
bool HasQuad(const std::vector<std::string>& calls, uint32 texture, float u, float v, const RECT& rect)
{
    const std::string tex = " tex=" + std::to_string(texture) + " ";
    for (const std::string& call : calls) {
        float x = 0.0f;
        float y = 0.0f;
        if (call.rfind("DrawQuad(", 0) != 0 || std::sscanf(call.c_str(), "DrawQuad(%f,%f", &x, &y) != 2 ||
            call.find(tex) == std::string::npos)
            continue;
        const size_t at = call.find(" uv=");
        float cu = 0.0f;
        float cv = 0.0f;
        if (at == std::string::npos || std::sscanf(call.c_str() + at, " uv=%f,%f", &cu, &cv) != 2)
            continue;
        if (std::fabs(cu - u) < 0.01f && std::fabs(cv - v) < 0.01f &&
            Inside(rect, static_cast<int32>(x), static_cast<int32>(y)))
            return true;
    }
    return false;
}

int32 RunWidgetPath()
{
    using namespace Platform;
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, SW_SHOWNORMAL))
        return 3;
    SkipStartUpScreen();
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr || g_MainFrame == nullptr)
        return 4;
    CRecordingRenderer recorder;
    SetGUIRenderer(&recorder);
    // The start loaded the sheets through the program's renderer: they load
    // again through the recorder at their next draw.
    for (CGFXContainer* container : core->GetGFXManager()->GetContainers()) {
        if (container->GetKind() == CGFXContainer::kKindIcons)
            container->Unload();
    }
    CWidgetListener listener;
    core->RegisterListener(&listener);
    core->RegisterEvent("WIDGET_PATH_CLICK", (CWidgetListener::kMenu << 20) + 1, false);
    app.BeginFrameLoop();
    app.RunFrame();

    // The definition text read as the dialog files are, built by the node constructors.
    CConfigDoc document;
    CConfigDocTemplate view("widgets.dlg", &document);
    const std::string text = kDialog;
    if (!view.LoadFromMemory("widgets.dlg", text.data(), text.size()))
        return 6;
    const std::vector<CGUIWnd*> made = CreateWindowsFromNodes(view, core->GetDesktop());
    auto* frame = made.size() == 1 ? dynamic_cast<CGUIWndFrame*>(made[0]) : nullptr;
    CGUIElementMap& map = GetGUIElementMap();
    CGUIWndLabel* label = nullptr;
    CGUIWndButton* button = nullptr;
    CGUIWndSlider* slider = nullptr;
    if (frame == nullptr || !map.GetElement(CZQString("WP_LABEL"), label) ||
        !map.GetElement(CZQString("WP_BUTTON"), button) || !map.GetElement(CZQString("WP_SLIDER"), slider))
        return 7;
    frame->SetVisible(true);
    label->SetText(CZQStringW(u"Hello"), true);
    app.RunFrame();
    // The data set's sheets, loaded by the first draw: the recording renderer
    // tells their sizes from then on (sheets 2 and 3: 3 x 3 cells of 16).
    const char* const sheets[] = {"", "data/graphics/ui/icons/gui_icons_32.png",
                                  "data/graphics/ui/backgrounds/cells_16.png",
                                  "data/graphics/ui/backgrounds/cells2_16.png"};
    // The frames' sheet: 3 x 3 cells of 16, corners, edges and centre; the
    // buttons' sheet: a block of 3 x 3 cells of 8 for each of the nine button
    // states, one under the other.
    const std::string frameSheet = "data/graphics/ui/backgrounds/frame_16.png";
    const std::string buttonSheet = "data/graphics/ui/backgrounds/button_8.png";
    uint32 textures[4] = {0, 0, 0, 0};
    uint32 frameTexture = 0;
    uint32 buttonTexture = 0;
    for (const std::string& call : recorder.CallsOf("LoadTexture")) {
        for (int32 id = 1; id <= 3; ++id) {
            const std::string prefix = std::string("LoadTexture(") + sheets[id] + " -> ";
            if (call.rfind(prefix, 0) == 0)
                textures[id] = static_cast<uint32>(std::stoul(call.substr(prefix.size())));
        }
        const std::string prefix = "LoadTexture(" + frameSheet + " -> ";
        if (call.rfind(prefix, 0) == 0)
            frameTexture = static_cast<uint32>(std::stoul(call.substr(prefix.size())));
        const std::string buttonPrefix = "LoadTexture(" + buttonSheet + " -> ";
        if (call.rfind(buttonPrefix, 0) == 0)
            buttonTexture = static_cast<uint32>(std::stoul(call.substr(buttonPrefix.size())));
    }
    if (frameTexture == 0 || buttonTexture == 0)
        return 5;
    recorder.m_TextureSizes[textures[1]] = SGUISize{128, 128};
    recorder.m_TextureSizes[textures[2]] = SGUISize{48, 48};
    recorder.m_TextureSizes[textures[3]] = SGUISize{48, 48};
    recorder.m_TextureSizes[frameTexture] = SGUISize{48, 48};
    recorder.m_TextureSizes[buttonTexture] = SGUISize{24, 216};
    recorder.m_Calls.clear();
    app.RunFrame();

    // The label's colour over its rectangle, nothing outside the frame.
    const RECT labelPixels = label->GetPixelRect();
    char fill[96];
    std::snprintf(fill, sizeof(fill), "DrawRect(%d,%d,%d,%d tex=0 col=ff123456 ", labelPixels.left, labelPixels.top,
                  labelPixels.right, labelPixels.bottom);
    bool filled = false;
    for (const std::string& call : recorder.m_Calls)
        filled = filled || call.rfind(fill, 0) == 0;
    if (!filled) {
        for (const std::string& call : recorder.m_Calls)
            std::fprintf(stderr, "%s\n", call.c_str());
        std::fprintf(stderr, "no %s\n", fill);
        return 8;
    }
    const RECT framePixels = frame->GetPixelRect();
    if (!AllInside(recorder.m_Calls, framePixels))
        return 9;
    // The label's text, laid out a frame after it was set, inside the label.
    bool textInside = false;
    for (const std::string& call : recorder.CallsOf("DrawText")) {
        int32 left = 0;
        int32 top = 0;
        if (call.find("Hello") != std::string::npos && std::sscanf(call.c_str(), "DrawText(%d,%d", &left, &top) == 2)
            textInside = textInside || Inside(labelPixels, left, top);
    }
    if (!textInside)
        return 16;
    // The frame's background ("FR_Background": the frames' sheet, its top
    // edge cell 1 and its centre cell 4) and the button's normal state (the
    // centre of the buttons' sheet's first block).
    if (!HasQuad(recorder.m_Calls, frameTexture, 1.0f / 3.0f, 0.0f, framePixels) ||
        !HasQuad(recorder.m_Calls, frameTexture, 1.0f / 3.0f, 1.0f / 3.0f, framePixels) ||
        !HasQuad(recorder.m_Calls, buttonTexture, 1.0f / 3.0f, 1.0f / 27.0f, button->GetPixelRect())) {
        for (const std::string& call : recorder.m_Calls)
            std::fprintf(stderr, "%s\n", call.c_str());
        return 10;
    }

    // A click at the button's centre toggles it and reaches the bound action.
    const POINT centre = Centre(button);
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, centre.x, centre.y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, kMouseLeft, centre.x, centre.y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, kMouseLeft, centre.x, centre.y);
    app.RunFrame();
    app.RunFrame();
    app.RunFrame();
    if (!button->IsToggled())
        return 11;
    int32 x = centre.x;
    int32 y = centre.y;
    CGUIScreen::GetInstance()->ScreenToGUI(x, y);
    if (listener.m_Names != std::vector<std::string>{"WIDGET_PATH_CLICK"} || listener.m_X != x || listener.m_Y != y)
        return 12;
    // Away from the button it draws its "checked" state (the centre of the
    // fifth block).
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, labelPixels.left + 2, labelPixels.top + 2);
    app.RunFrame();
    recorder.m_Calls.clear();
    app.RunFrame();
    if (!HasQuad(recorder.m_Calls, buttonTexture, 1.0f / 3.0f, 13.0f / 27.0f, button->GetPixelRect()))
        return 13;

    // A wheel step over the slider moves it by its step; the frame's tree
    // hears of it (the label takes the value as its scroll offset).
    const POINT over = Centre(slider);
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, over.x, over.y);
    QuorTest::InjectWindowInput(EInputEvent::MouseWheel, 0, over.x, over.y, 1);
    app.RunFrame();
    app.RunFrame();
    if (slider->GetValue() != 45 && slider->GetValue() != 55)
        return 14;
    if (label->GetScrollOffset().y != slider->GetValue())
        return 15;
    SetGUIRenderer(nullptr);
    core->UnregisterListener(&listener);
    return 0;
}

using GUIWidgetPixelsTest = GUIProgramPathTest;

TEST_F(GUIWidgetPixelsTest, WidgetsFromADefinitionTextDrawAndTakeClicksAndTheWheelInTheRunningProgram)
{
    RunInChild([](CManualClock& /*clock*/) { return RunWidgetPath(); });
}
} // namespace
