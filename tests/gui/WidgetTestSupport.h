#pragma once
// A GUI core on a recording renderer under a manual clock, a screen of the
// design size (GUI units are pixels), a temporary working folder, and
// helpers to build windows from definition texts.

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWarnings.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/IconSheet.h"
#include "gui/managers/GFXManager.h"
#include "gui/definitions/WidgetFactory.h"
#include "platform/Clock.h"
#include "tests/gui/GUITestFiles.h"
#include "tests/gui/RecordingRenderer.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// One flat background per name, each on its own cell of icon file 1.
inline std::string FlatLayoutText(const std::vector<std::string>& names)
{
    std::string text = "<BackgroundDefinitions><arraysize>" + std::to_string(names.size()) + "</arraysize>";
    for (size_t i = 0; i < names.size(); ++i) {
        text += "<i><LayoutName>" + names[i] +
                "</LayoutName><m_XSize>1</m_XSize><m_YSize>1</m_YSize><IconList><i><FileID>1</FileID><IconIndex>" +
                std::to_string(i) + "</IconIndex></i></IconList></i>";
    }
    return text + "</BackgroundDefinitions>";
}

class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Old = std::filesystem::current_path();
        std::filesystem::current_path(m_Files.Path(""));
        m_PreviousClock = Platform::SetClock(&m_Clock);
        CGUIScreen* screen = CGUIScreen::GetInstance();
        m_OldScreen = {screen->GetScreenWidth(), screen->GetScreenHeight()};
        m_OldAspect = screen->GetAspectRatio();
        m_OldScaleMode = screen->GetScaleMode();
        CGUIScreen::GetInstance()->SetScaleMode(0);
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
        SetGUIRenderer(&m_Renderer);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
        m_Desktop = m_Core->GetDesktop();
        // Icon file 1: the cells the flat layouts draw with.
        CGFXManager* gfx = m_Core->GetGFXManager();
        gfx->SetIconMapPath(m_Files.Path("none.xml").c_str());
        C3DIconContainer* sheet = gfx->GetIconContainer("sheet1.png", 16, 16, true, 1, true, true);
        ASSERT_NE(sheet, nullptr);
        m_Renderer.m_TextureSizes[sheet->GetTexture()] = {64, 64};
    }
    void TearDown() override
    {
        for (CConfigDoc* doc : m_Documents)
            delete doc;
        m_Documents.clear();
        DeleteGUICore();
        SetGUIRenderer(nullptr);
        // The screen is process-wide: the next test finds it as it was.
        CGUIScreen* screen = CGUIScreen::GetInstance();
        screen->SetScreenSize(m_OldScreen.m_Width, m_OldScreen.m_Height);
        screen->SetAspectRatio(m_OldAspect);
        screen->SetScaleMode(m_OldScaleMode);
        Platform::SetClock(m_PreviousClock);
        std::filesystem::current_path(m_Old);
    }

    // The windows of the text's top-level widget nodes, under the parent.
    std::vector<CGUIWnd*> Build(const std::string& text, CGUIWnd* parent)
    {
        auto* document = new CConfigDoc;
        m_Documents.push_back(document);
        CConfigDocTemplate view("test.dlg", document);
        EXPECT_TRUE(view.LoadFromMemory("test.dlg", text.data(), text.size()));
        view.SetCurrent(view.GetCurrent());
        return CreateWindowsFromNodes(view, parent);
    }
    // The first window of the text, under the desktop, of type T.
    template <class T>
    T* BuildOne(const std::string& text)
    {
        const std::vector<CGUIWnd*> made = Build(text, m_Desktop);
        EXPECT_EQ(made.size(), 1u);
        return made.empty() ? nullptr : dynamic_cast<T*>(made[0]);
    }
    std::vector<std::string> Frame()
    {
        m_Renderer.m_Calls.clear();
        m_Core->RenderStep();
        return m_Renderer.m_Calls;
    }

    GUITempDir m_Files;
    std::filesystem::path m_Old;
    SGUISize m_OldScreen;
    float m_OldAspect = 1.25f;
    int32 m_OldScaleMode = 1;
    CManualClock m_Clock{100000};
    Platform::IClock* m_PreviousClock = nullptr;
    CRecordingRenderer m_Renderer;
    CGUICore* m_Core = nullptr;
    CGUIWndDesktop* m_Desktop = nullptr;
    std::vector<CConfigDoc*> m_Documents;
};
