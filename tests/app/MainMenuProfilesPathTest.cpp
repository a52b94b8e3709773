// The profile list of the main menu in the running program, headless under
// the manual clock: the start card's profile button opens the character card
// with the list; a click makes a new profile, a click on the other row makes
// that one current, and the delete button removes the selected profile after
// the safety question. The list, the current profile and the files follow.

#include "BackBufferSupport.h"
#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/Registry.h"
#include "app/UserFolders.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/MenuManager.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "menus/hud/GUIRenderer3DEngine.h"
#include "menus/MainControlListeners.h"
#include "online/OnlineServices.h"
#include "online/PlayerProfile.h"
#include "online/ProfileFile.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr int32 kFlagMainMenu = 0x80;
constexpr int32 kFlagStartUpScreen = 0x40;
// The returning player's stored profile.
constexpr int32 kStoredProfile = 1;
// The model the stored profile's bundled portrait shows.
constexpr const char* kPortraitModel = "data/graphics/portraits/ai_portrait_01.cfg";

void Inject(Platform::EInputEvent kind, int32 button, int32 x, int32 y)
{
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = button;
    event.m_X = x;
    event.m_Y = y;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

bool ClickWindow(CGUIWnd* window, CManualClock& clock)
{
    if (window == nullptr || !window->IsVisible(true))
        return false;
    const RECT r = window->GetPixelRect();
    const int32 x = (r.left + r.right) / 2;
    const int32 y = (r.top + r.bottom) / 2;
    Inject(Platform::EInputEvent::MouseMove, 0, x, y);
    Inject(Platform::EInputEvent::MouseButtonDown, Platform::kMouseLeft, x, y);
    Inject(Platform::EInputEvent::MouseButtonUp, Platform::kMouseLeft, x, y);
    clock.Advance(1000);
    return true;
}

bool Click(const char* name, CManualClock& clock) { return ClickWindow(GetGUIElementMap().FindWnd(name), clock); }

void Frames(CGameApp& app, int32 count)
{
    for (int32 i = 0; i < count; ++i)
        app.RunFrame();
}

CGUIWndListbox* List()
{
    return dynamic_cast<CGUIWndListbox*>(GetGUIElementMap().FindWnd("MAIN_MENU_PROFILE_PROFILES_LISTBOX"));
}

// The row of a profile id, -1 when the list has none.
int32 RowOf(const CGUIWndListbox& list, int32 id)
{
    for (int32 row = 0; row < list.GetRowCount(); ++row) {
        int32 data = -1;
        list.GetItemData(row, data);
        if (data == id)
            return row;
    }
    return -1;
}

std::set<std::string> ProfileFiles()
{
    std::set<std::string> files;
    std::error_code error;
    const std::string folder = Platform::ToNativePath(GetProfilesFolder().GetString());
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".profile")
            files.insert(entry.path().filename().string());
    return files;
}

std::string FileOf(int32 id) { return std::to_string(id) + ".profile"; }

// The colour the back buffer shows at the middle of the character page's
// swatch, as 0xRRGGBB; -1 without a back buffer or a swatch.
int64 SwatchColour()
{
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    CGUIWnd* swatch = GetGUIElementMap().FindWnd("MAIN_MENU_PROFILE_COLOR_LABEL");
    if (renderer == nullptr || renderer->GetAL() == nullptr || swatch == nullptr || !swatch->IsVisible(true))
        return -1;
    const RECT r = swatch->GetPixelRect();
    return QuorTest::BackBufferPixel(*renderer->GetAL(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Frames until the swatch shows the colour (a few at most).
bool SwatchShows(CGameApp& app, CManualClock& clock, uint32 colour)
{
    for (int32 i = 0; i < 30; ++i) {
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
        if (SwatchColour() == static_cast<int64>(colour & 0xFFFFFFu))
            return true;
    }
    return false;
}

// Into the main menu with the stored profile current and its list shown: 0,
// else the failed step's code.
int32 IntoTheMainMenu(CGameApp& app, CManualClock& clock)
{
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    Frames(app, 3);
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0 || (g_MainControl->m_Flags & kFlagStartUpScreen) != 0)
        return 4;
    CPlayerProfiles* profiles = g_MainControl->m_PlayerProfiles;
    if (profiles == nullptr || profiles->GetCurrentProfileID() != kStoredProfile)
        return 5;
    // The profile button opens the character card, whose profiles tab lists the profiles.
    if (!Click("MAIN_MENU_START_PROFILES_BUTTON", clock))
        return 10;
    Frames(app, 3);
    if (!Click("MAIN_MENU_PROFILE_MANAGEMENT_BUTTON", clock))
        return 10;
    Frames(app, 3);
    CGUIWndListbox* list = List();
    return list != nullptr && list->IsVisible(true) && list->GetRowCount() == 1 ? 0 : 11;
}

// A run in a copy of the game folder, from the shown profile list on.
int32 WithProfileList(CManualClock& clock, int32 (*run)(CGameApp&, CManualClock&, CPlayerProfiles*, CGUIWndListbox*))
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (const int32 failed = IntoTheMainMenu(app, clock))
        return failed;
    CPlayerProfiles* profiles = g_MainControl->m_PlayerProfiles;
    CGUIWndListbox* list = List();
    return run(app, clock, profiles, list);
}

int32 ManageProfiles(CGameApp& app, CManualClock& clock, CPlayerProfiles* profiles, CGUIWndListbox* list)
{
    if (!(list->GetCellText(0, 0) == CZQStringW(u"Livia")) || list->GetSelection() != RowOf(*list, kStoredProfile))
        return 12;

    // The portrait preview: the portrait's model, the portrait
    // sequence and the scene preview's hint, handed to the layer each frame.
    auto* portrait = dynamic_cast<CGUIWndRenderTarget*>(GetGUIElementMap().FindWnd("MAIN_MENU_PROFILE_PORTRAIT"));
    if (portrait == nullptr || !portrait->IsVisible(true) || portrait->GetTargetSetting().m_RenderHint != 8 ||
        std::string(portrait->GetTargetSetting().m_ObjectFileName) != kPortraitModel ||
        portrait->GetContentID() != g_Balancing->GetSequenceID(73))
        return 17;
    {
        std::map<int32, CGUIRenderTargetContent>& records = CGUICore::GetInstance()->GetMenuManager()->GetRenderTargetContents();
        const auto found = records.find(portrait->GetTarget());
        if (found == records.end() || found->second.m_RenderHint != 8 ||
            std::string(found->second.m_ObjectFileName.GetString()) != kPortraitModel ||
            found->second.m_ContentNumber != g_Balancing->GetSequenceID(73))
            return 18;
    }
    // The swatch shows the stored profile's colour first.
    const int32 before = profiles->GetCurrentProfile()->m_ColorIndex;
    if (before == 1 || !SwatchShows(app, clock, static_cast<uint32>(GetPlayerColorByIndex(before))))
        return 16;
    // A colour slot's click on the colours tab chooses that colour (the
    // second of the free ones).
    if (!Click("MAIN_MENU_PROFILE_COLOR_BUTTON", clock))
        return 13;
    Frames(app, 3);
    if (!Click("MAIN_MENU_PROFILE_COLOR_BUTTON2", clock))
        return 13;
    Frames(app, 3);
    if (profiles->GetCurrentProfile()->m_ColorIndex != 1 || !profiles->GetCurrentProfile()->m_Unsaved)
        return 14;
    // The swatch shows that colour of the table, and another than colour 0's.
    if (GetPlayerColorByIndex(0) == GetPlayerColorByIndex(1) ||
        !SwatchShows(app, clock, static_cast<uint32>(GetPlayerColorByIndex(1))))
        return 15;
    // The lobby describes this participant with the new colour and the portrait.
    const SLobbyProfile lobby = g_MainControl->GetLobbyProfile();
    if (lobby.m_ColorIndex != 1 || lobby.m_ProfileGUID == 0 || lobby.m_ProfileGUID != profiles->GetCurrentPortraitGUID())
        return 19;

    // A new profile: current, written at once, listed and selected; the
    // profile left is written with its colour.
    if (!Click("MAIN_MENU_PROFILE_MANAGEMENT_BUTTON", clock))
        return 20;
    Frames(app, 3);
    if (!Click("MAIN_MENU_PROFILE_CREATE_BUTTON", clock))
        return 20;
    Frames(app, 3);
    const int32 made = profiles->GetCurrentProfileID();
    if (profiles->GetProfileCount() != 2 || made == kStoredProfile || made <= 0)
        return 21;
    if (ProfileFiles() != std::set<std::string> {FileOf(kStoredProfile), FileOf(made)})
        return 22;
    if (list->GetRowCount() != 2 || list->GetSelection() != RowOf(*list, made))
        return 23;
    if (ReadRegistryDword(*GetUserRegistryKey(), u"selectedProfile", -1) != made)
        return 24;
    CPlayerProfile left;
    if (!ReadProfileFile(Platform::ToNativePath(GetProfilesFolder().GetString()) + "/" + FileOf(kStoredProfile), left) ||
        left.m_ColorIndex != 1 || !IsProfileAuthentic(&left))
        return 25;

    // A click on the other row switches back.
    const int32 storedRow = RowOf(*list, kStoredProfile);
    if (storedRow < 0 || !ClickWindow(list->GetCellWindow(storedRow, 0), clock))
        return 30;
    Frames(app, 3);
    if (profiles->GetCurrentProfileID() != kStoredProfile ||
        ReadRegistryDword(*GetUserRegistryKey(), u"selectedProfile", -1) != kStoredProfile)
        return 31;

    // Delete asks first: nothing goes before the answer.
    if (!Click("MAIN_MENU_PROFILE_DELETE_BUTTON", clock))
        return 40;
    Frames(app, 3);
    auto* question = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("SAFETY_QUESTION"));
    CGUIWnd* dialog = GetGUIElementMap().FindWnd("SAFETY_CHECK_DIALOG");
    if (dialog == nullptr || !dialog->IsVisible(true) || question == nullptr || question->GetTextGUID() != 104250)
        return 41;
    if (profiles->GetProfileCount() != 2 || ProfileFiles().size() != 2)
        return 42;
    if (!Click("SAFETY_CHECK_YES", clock))
        return 43;
    Frames(app, 3);
    // The selected (current) profile went; the lowest remaining id is current.
    if (profiles->GetProfileCount() != 1 || profiles->GetCurrentProfileID() != made)
        return 44;
    if (ProfileFiles() != std::set<std::string> {FileOf(made)})
        return 45;
    if (list->GetRowCount() != 1 || RowOf(*list, made) != 0 || list->GetSelection() != 0)
        return 46;
    return 0;
}

// Whether the window lies wholly inside the list's drawn rectangle.
bool InView(const CGUIWndListbox& list, CGUIWnd* window)
{
    if (window == nullptr)
        return false;
    const RECT box = const_cast<CGUIWndListbox&>(list).GetPixelRect();
    const RECT r = window->GetPixelRect();
    return r.top >= box.top && r.bottom <= box.bottom;
}

// More profiles than rows fit: the list shows its scroll bar, keeps the new
// profile's row in view, scrolls by the wheel a row a notch, and a click on
// a row scrolled into view makes that profile current.
int32 ScrollProfileList(CGameApp& app, CManualClock& clock, CPlayerProfiles* profiles, CGUIWndListbox* list)
{
    if (list->GetRowHeight() <= 0)
        return 11;
    const RECT box = list->GetRect(false);
    const int32 fitting = (box.bottom - box.top) / list->GetRowHeight();
    // No bar while every row fits.
    CGUIWnd* bar = GetGUIElementMap().FindWnd(list->GetVScrollBarName());
    if (bar != nullptr && bar->IsVisible(false))
        return 12;
    for (int32 made = 1; made <= fitting + 1; ++made) {
        if (!Click("MAIN_MENU_PROFILE_CREATE_BUTTON", clock))
            return 13;
        Frames(app, 3);
    }
    clock.Advance(400);
    Frames(app, 2);
    if (list->GetRowCount() != fitting + 2 || profiles->GetProfileCount() != fitting + 2)
        return 14;
    bar = GetGUIElementMap().FindWnd(list->GetVScrollBarName());
    if (bar == nullptr || !bar->IsVisible(true))
        return 15;
    // The bar is a narrow strip at the list's right edge: the rows beside it take the clicks.
    const RECT strip = bar->GetRect(false);
    if (strip.right != box.right - box.left || strip.right - strip.left <= 0 || strip.right - strip.left > (box.right - box.left) / 4)
        return 21;
    // The new, current profile's row is in view.
    const int32 selected = list->GetSelection();
    if (selected < 0 || !InView(*list, list->GetCellWindow(selected, 0)))
        return 16;
    // The wheel away from the player scrolls back to the first row.
    const RECT pixels = list->GetPixelRect();
    const int32 x = (pixels.left + pixels.right) / 2;
    const int32 y = (pixels.top + pixels.bottom) / 2;
    Inject(Platform::EInputEvent::MouseMove, 0, x, y);
    for (int32 notch = 0; notch < fitting + 2 && list->GetScrollTarget().y > 0; ++notch) {
        QuorTest::InjectWindowInput(Platform::EInputEvent::MouseWheel, 0, x, y, 1);
        Frames(app, 2);
    }
    clock.Advance(400);
    Frames(app, 2);
    if (list->GetScrollTarget().y != 0 || list->GetScrollPos().y != 0 || !InView(*list, list->GetCellWindow(0, 0)))
        return 17;
    // A notch towards the player moves the content up by one row.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseWheel, 0, x, y, -1);
    Frames(app, 2);
    clock.Advance(400);
    Frames(app, 2);
    if (list->GetScrollTarget().y != list->GetRowHeight() || InView(*list, list->GetCellWindow(0, 0)) ||
        !InView(*list, list->GetCellWindow(1, 0)))
        return 18;
    // Back at the top, a click on a row makes its profile current.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseWheel, 0, x, y, 1);
    Frames(app, 2);
    clock.Advance(400);
    Frames(app, 2);
    // Profile ids are drawn at random, so the rows of equal default names
    // come in any order: the first row in view that is not current.
    int32 row = 0;
    int32 other = -1;
    for (; row < fitting; ++row) {
        list->GetItemData(row, other);
        if (other != profiles->GetCurrentProfileID())
            break;
    }
    if (row == fitting || !InView(*list, list->GetCellWindow(row, 0)) || !ClickWindow(list->GetCellWindow(row, 0), clock))
        return 19;
    Frames(app, 3);
    if (profiles->GetCurrentProfileID() != other || list->GetSelection() != RowOf(*list, other))
        return 20;
    return 0;
}

// HID usages of the keys the rename types.
constexpr uint32 kKeyA = 4;
constexpr uint32 kKeyBackspace = 42;
constexpr uint32 kKeyEnd = 77;

void PressKey(uint32 key, const std::u16string& text = u"")
{
    Platform::SInputEvent event;
    event.m_Kind = Platform::EInputEvent::KeyDown;
    event.m_Scancode = key;
    g_MainFrame->m_Window->InjectInputEvent(event);
    if (!text.empty()) {
        event.m_Kind = Platform::EInputEvent::Text;
        event.m_Text = text;
        g_MainFrame->m_Window->InjectInputEvent(event);
    }
    event.m_Kind = Platform::EInputEvent::KeyUp;
    event.m_Text.clear();
    g_MainFrame->m_Window->InjectInputEvent(event);
}

// The rename button opens the dialog with the selected profile's name; the
// name typed over it and the OK button rename that profile, the list shows
// the new name, and the current profile and the stored selection stay.
int32 RenameProfile(CGameApp& app, CManualClock& clock, CPlayerProfiles* profiles, CGUIWndListbox* list)
{
    const int32 selected = ReadRegistryDword(*GetUserRegistryKey(), u"selectedProfile", -1);
    if (!Click("MAIN_MENU_PROFILE_RENAME_BUTTON", clock))
        return 50;
    Frames(app, 3);
    CGUIWnd* dialog = GetGUIElementMap().FindWnd("MAIN_MENU_PROFILE_CHANGE_NAME");
    auto* field = dynamic_cast<CGUIWndEditfield*>(GetGUIElementMap().FindWnd("MAIN_MENU_PROFILE_CHANGE_NAME_EDITFIELD"));
    CZQStringW shown;
    if (field != nullptr)
        field->GetText(shown);
    if (dialog == nullptr || !dialog->IsVisible(true) || !(shown == CZQStringW(u"Livia")))
        return 51;
    if (!ClickWindow(field, clock))
        return 52;
    Frames(app, 2);
    PressKey(kKeyEnd);
    for (int32 i = 0; i < 8; ++i)
        PressKey(kKeyBackspace);
    for (char16_t c : std::u16string(u"Marcus"))
        PressKey(kKeyA + static_cast<uint32>((c | 0x20) - u'a'), std::u16string(1, c));
    Frames(app, 3);
    field->GetText(shown);
    CGUIWnd* ok = GetGUIElementMap().FindWnd("MAIN_MENU_PROFILE_CHANGE_NAME_OK_BUTTON");
    if (!(shown == CZQStringW(u"Marcus")) || ok == nullptr || !ok->IsEnabled())
        return 53;
    if (!ClickWindow(ok, clock))
        return 54;
    Frames(app, 3);
    const CPlayerProfile* profile = profiles->FindProfile(kStoredProfile);
    if (profile == nullptr || !(profile->m_Name == CZQStringW(u"Marcus")) || dialog->IsVisible(true))
        return 55;
    if (!(list->GetCellText(RowOf(*list, kStoredProfile), 0) == CZQStringW(u"Marcus")))
        return 56;
    if (profiles->GetCurrentProfileID() != kStoredProfile ||
        ReadRegistryDword(*GetUserRegistryKey(), u"selectedProfile", -1) != selected)
        return 57;
    return 0;
}

class MainMenuProfilesPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(MainMenuProfilesPathTest, TheProfileListCreatesSwitchesAndDeletesProfiles)
{
    RunInChild([](CManualClock& clock) { return WithProfileList(clock, ManageProfiles); });
}

TEST_F(MainMenuProfilesPathTest, AListOfMoreProfilesThanFitScrollsByTheWheelAndKeepsTheCurrentRowInView)
{
    RunInChild([](CManualClock& clock) { return WithProfileList(clock, ScrollProfileList); });
}

TEST_F(MainMenuProfilesPathTest, ProfileRenameThroughTheDialogKeepsTheCurrentProfile)
{
    RunInChild([](CManualClock& clock) { return WithProfileList(clock, RenameProfile); });
}
