/*
 * Builds the dialog tree of the GUI from the definition cache, hides and discards it as a whole,
 * and runs a full-screen black fade. Init prepares the folder-bound helpers, CreateMenuPanel makes
 * the two panels, and LoadDialogs hangs the container's windows under the inner one by walking its
 * tree words. After UnloadDialogs, CreateMenuPanel has to run again before the next LoadDialogs.
 * The black screen lives apart from the panels, so it survives an unload and goes only with the
 * manager. Refresh carries render-target records from frame to frame and finishes the fade.
 */
#include "gui/managers/MenuManager.h"

#include "engine/files/FileQueries.h"
#include "engine/services/CriticalSection.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/BackgroundLayoutManager.h"
#include "gui/definitions/DefinitionModifier.h"
#include "gui/definitions/GUIControlCreator.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/managers/GameGUIManager.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"

#include <cstdio>

CMenuManager::CMenuManager() : CGUIListener(0) {}

namespace
{
// The same name serves as the window's access id, its key in the element map and the target of the
// fade sequences, so the three uses have to stay equal.
constexpr const char* kBlackScreenName = "BLACK_SCREEN";
constexpr const char* kBlackScreenFade = "data/config/gui/sequences/blackscreenfade.xml";
} // namespace

// UnloadDialogs comes first because with true it still calls the game GUI manager, which the last
// line deletes. The black screen needs its own delete: it hangs on the desktop, not under the
// panels.
CMenuManager::~CMenuManager()
{
    UnloadDialogs(true);
    delete m_BlackScreen;
    m_BlackScreen = nullptr;
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
    m_ControlCreator.reset();
    m_DefinitionModifier.reset();
    DeleteGameGUIManager();
}

// Can run again on a live manager: the creator and modifier are replaced, existing panels are
// unloaded without forgetting the remembered state, and an existing black screen is kept. The
// result is true in every case, even without a core.
bool CMenuManager::Init(const CZQString& definitionFolder, bool warnings, bool makeBlackScreen)
{
    if (CGUICore* core = CGUICore::GetInstance()) {
        if (CBackgroundLayoutManager* layouts = core->GetBackgroundLayoutManager())
            layouts->ReadBinary("data/config/gui/backgrounds.bin");
    }
    m_ControlCreator = std::make_unique<CGUIControlCreator>(definitionFolder);
    m_DefinitionModifier = std::make_unique<CGUIDefinitionModifier>(definitionFolder);
    // A core outliving an earlier main control still holds that one's panels.
    if (m_MenuPanel != nullptr)
        UnloadDialogs(false);
    m_DefinitionFolder = definitionFolder;
    SetGUIDefinitionWarnings(warnings);
    m_ControlCreator->SetOwner(this);
    m_DefinitionModifier->SetOwner(this);
    if (makeBlackScreen)
        CreateBlackScreen();
    return true;
}

void CMenuManager::CreateBlackScreen()
{
    if (m_BlackScreen != nullptr)
        return;
    CGUIWndCreateParams settings(kBlackScreenName);
    // Assigning the flags, instead of adding to them, leaves kFlagOwnedByParent out: the frame
    // belongs to the manager, whose destructor deletes it. The label below does carry the flag and
    // goes with the frame.
    settings.m_Flags = CGUIWndCreateParams::kFlagTransparent;
    settings.m_ZOrder = 1000000;
    settings.m_LayoutModeH = 1;
    settings.m_LayoutModeV = 1;
    CGUIFrameSetting edges;
    edges.m_LeftAlignment = 1;
    edges.m_RightAlignment = 1;
    edges.m_TopAlignment = 1;
    edges.m_BottomAlignment = 1;
    m_BlackScreen = new CGUIWndFrame(settings, edges, nullptr);
    if (CGUICore* core = CGUICore::GetInstance(); core != nullptr && core->GetDesktop() != nullptr)
        core->GetDesktop()->AddChild(m_BlackScreen);
    CGUIWndCreateParams black;
    black.m_Flags = CGUIWndCreateParams::kFlagTransparent | CGUIWndCreateParams::kFlagOwnedByParent |
                    CGUIWndLabel::kFlagEnableBackgroundColor;
    black.m_LayoutModeH = 1;
    black.m_LayoutModeV = 1;
    CGUILabelSetting colour;
    colour.m_BackgroundColor = 0xFF000000u;
    m_BlackScreen->AddChild(new CGUIWndLabel(black, colour, nullptr));
    m_BlackScreen->SetVisible(false, true, false);
}

void CMenuManager::SetBlackScreen(int32 mode)
{
    if (m_BlackScreen == nullptr)
        return;
    // UnloadDialogs clears the element map while the black screen lives on, and the sequence finds
    // its window by name, so the entry is put back when it is missing or names another window.
    CGUIElementMap& map = GetGUIElementMap();
    if (map.FindWnd(kBlackScreenName) != m_BlackScreen)
        map.Register(m_BlackScreen);
    m_BlackScreenMode = mode;
    if (mode != 0 && mode != 1)
        return;
    // Both fades need the window visible, the fade back too: hiding it here would cut that off, so
    // Refresh does it once the sequence has ended.
    m_BlackScreen->SetVisible(true, true, false);
    if (CGUICore* core = CGUICore::GetInstance())
        core->GetSequenceManager().StartSequence(kBlackScreenFade, mode == 0 ? "OnShow" : "OnBeforeHide",
                                                 kBlackScreenName, false);
}

bool CMenuManager::IsBlackScreenAnimated() const
{
    CGUICore* core = CGUICore::GetInstance();
    return m_BlackScreen != nullptr && core != nullptr &&
           core->GetSequenceManager().IsAnySequenceRunning(kBlackScreenName);
}

void CMenuManager::Refresh()
{
    CGUIElementMap& map = GetGUIElementMap();
    {
        // Held over the whole pass, since the main thread reads the same records under this lock.
        CScopedLock guard(map.GetLock());
        std::vector<CGUIWndRenderTarget*> windows;
        map.GetRenderTargets(windows);
        for (CGUIWndRenderTarget* window : windows) {
            const int32 id = window->GetTarget();
            CGUIRenderTargetContent record;
            // The old record is taken out of the map before the visibility test, so a hidden
            // window leaves no entry behind and starts from an empty record when it is shown
            // again.
            if (auto found = m_RenderTargetContents.find(id); found != m_RenderTargetContents.end()) {
                record = std::move(found->second);
                m_RenderTargetContents.erase(found);
            }
            if (!window->IsVisible(true))
                continue;
            const CGUIRenderTargetSetting& setting = window->GetTargetSetting();
            record.m_RenderHint = setting.m_RenderHint;
            window->RenderContent(record);
            // These two hints show the window's own object and content.
            if (setting.m_RenderHint == 8 || setting.m_RenderHint == 9) {
                record.m_ObjectFileName = window->GetFileName();
                record.m_ContentNumber = window->GetContentID();
            }
            record.m_Active = 1;
            m_RenderTargetContents[id] = std::move(record);
        }
    }
    // Only mode 1 ends hidden; after mode 0 the screen stays up. The visibility test keeps the
    // hide from being repeated each frame.
    if (m_BlackScreen != nullptr && m_BlackScreenMode == 1 && !IsBlackScreenAnimated() &&
        m_BlackScreen->IsVisible(false))
        m_BlackScreen->SetVisible(false, true, false);
}

void CMenuManager::RelayGameSelection()
{
    if (CGUICore* core = CGUICore::GetInstance(); core != nullptr && core->GetDesktop() != nullptr)
        core->GetDesktop()->OnGameSelection();
}

bool CMenuManager::ReloadGUI()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->ResetGUI(true);
    return true;
}

void CMenuManager::CreateMenuPanel()
{
    CGUICore* core = CGUICore::GetInstance();
    const auto makePanel = [](const char* name, bool ownedByParent) {
        CGUIWndCreateParams settings;
        const CGUIScreen* screen = CGUIScreen::GetInstance();
        settings.m_Extent[2] = screen != nullptr ? screen->GetGUIWidth() : CGUIScreen::kDesignWidth;
        settings.m_Extent[3] = screen != nullptr ? screen->GetGUIHeight() : CGUIScreen::kDesignHeight;
        // MenuPanel is deleted by UnloadDialogs itself and so must not belong to the desktop;
        // InnerMenu keeps the flag and goes with its parent.
        if (!ownedByParent)
            settings.m_Flags &= ~CGUIWndCreateParams::kFlagOwnedByParent;
        settings.m_LayoutModeH = 1;
        settings.m_LayoutModeV = 1;
        auto* panel = new CGUIWnd(settings, 0, true, nullptr);
        panel->SetDebugName(name);
        return panel;
    };
    if (m_MenuPanel == nullptr) {
        m_MenuPanel = makePanel("MenuPanel", false);
        if (core != nullptr && core->GetDesktop() != nullptr)
            core->GetDesktop()->AddChild(m_MenuPanel);
        if (core != nullptr) {
            // Once, however often the GUI is reset.
            core->UnregisterListener(this);
            core->RegisterListener(this);
        }
        m_MenuPanel->SetMouseTransparent(true);
    }
    if (m_InnerMenu == nullptr) {
        m_InnerMenu = makePanel("InnerMenu", true);
        m_MenuPanel->AddChild(m_InnerMenu);
        m_InnerMenu->SetMouseTransparent(true);
    }
}

// Each element takes two words, a window reference and an event offset, while the words that open
// and close a child list stand alone. For A, offset, open, B, offset, close, the outer call
// attaches A to parent, then recurses with A as the parent of B. The index is shared by reference,
// so the outer loop goes on behind the nested list.
void CMenuManager::BuildSequence(int32& index, CGUIWnd* parent)
{
    CGUIWnd* last = nullptr;
    for (int32 word = m_Container->GetTreeWord(index++); word != 0 && word != 2;
         word = m_Container->GetTreeWord(index++)) {
        if (word == CGUISerializationContainer::kChildrenBegin) {
            BuildSequence(index, last);
            continue;
        }
        // Placing the event reader has to precede ReadEventHandlers, which is given no offset
        // itself; an offset of -1 means there are no handlers to read.
        m_Container->SeekEventData(index++);
        CGUIWnd* window = m_Container->ResolveReference(static_cast<uint32>(word));
        // The checked load never names a missing window; the walk holds anyway.
        if (window == nullptr)
            continue;
        if (m_Container->GetTreeWord(index - 1) != -1)
            window->ReadEventHandlers(*m_Container);
        window->RegisterInElementMap();
        // A frame with a modal background enters the tree inside that wrapper, yet last stays the
        // frame itself, so its children go under the frame and not the wrapper.
        CGUIWnd* attached = window;
        if (window->GetWidgetType() == CGUIWndFrame::kWidgetType) {
            if (CGUIWnd* wrapper = static_cast<CGUIWndFrame*>(window)->GetModalBackground())
                attached = wrapper;
        }
        if (parent != nullptr)
            parent->AddChild(attached);
        last = window;
    }
}

bool CMenuManager::LoadDialogs()
{
    m_LoadError.clear();
    if (m_Container == nullptr)
        m_Container = std::make_unique<CGUISerializationContainer>();
    bool loaded = false;
    if (!m_CompiledCache.empty()) {
        loaded = m_Container->Deserialize(m_CompiledCache.data(), m_CompiledCache.size(), m_TextureSizes, m_LoadError);
    } else if (FileExistsA(kCachePath, 0)) {
        loaded = m_Container->Load(kCachePath, m_TextureSizes, m_LoadError);
    } else {
        m_LoadError = "the file is missing";
    }
    if (!loaded)
        return true;
    int32 index = 0;
    BuildSequence(index, m_InnerMenu);
    m_Container->RegisterTemplates();
    // Comes after the walk, because BuildSequence is what registers the windows in the element
    // map.
    GetGUIElementMap().RebuildPathTable();
    std::printf("GUI definitions loaded: %d dialogs, %d templates\n", GetMenuCount(), m_Container->GetTemplateCount());
    return true;
}

void CMenuManager::UnloadDialogs(bool forgetRemembered)
{
    // The pooled dialogs leave the tree first: a frame then no longer points
    // at a modal wrapper that the panels' deletion takes away.
    m_Container.reset();
    if (m_MenuPanel != nullptr) {
        m_MenuPanel->RemoveAllChildren();
        delete m_MenuPanel;
    }
    m_MenuPanel = nullptr;
    m_InnerMenu = nullptr;
    GetGUIElementMap().Clear();
    m_LoadedFiles.clear();
    if (forgetRemembered)
        GetGameGUIManager()->ForgetRemembered();
}

void CMenuManager::HideOpenMenus(bool notify)
{
    if (m_MenuPanel == nullptr || m_InnerMenu == nullptr)
        return;
    // A copy, so a change to the child list during SetVisible cannot invalidate the loop.
    const std::list<CGUIWnd*> children = m_InnerMenu->GetChildren();
    for (CGUIWnd* child : children)
        child->SetVisible(false, notify, true);
}

int32 CMenuManager::GetMenuCount() const
{
    return m_InnerMenu != nullptr ? static_cast<int32>(m_InnerMenu->GetChildren().size()) : 0;
}

void CMenuManager::AddMenuWindow(CGUIWnd* window)
{
    if (m_InnerMenu != nullptr && window != nullptr)
        m_InnerMenu->AddChild(window);
}

int32 CMenuManager::CountOpenModalWindows() const
{
    if (m_InnerMenu == nullptr)
        return 0;
    int32 count = 0;
    for (const CGUIWnd* child : m_InnerMenu->GetChildren()) {
        if (child->GetWidgetType() == 14 && child->IsVisible(false))
            ++count;
    }
    return count;
}

bool CMenuManager::SetDefinitionPath(const CZQString& fileName, const CZQString& path)
{
    // Keys are upper case, so Main.dlg and MAIN.DLG share one entry and the later path replaces
    // the earlier.
    CZQString key = fileName;
    key.MakeUpper();
    m_DefinitionPaths[key] = path;
    return true;
}

bool CMenuManager::RemoveDefinitionPath(const CZQString& fileName)
{
    return m_DefinitionPaths.erase(fileName) != 0;
}
