// Game tags in the main menu of the running program, headless under the
// manual clock: the start card's labels carry the profile-name and the
// version tags, show the current profile's name and the program's version
// line after the GUI step, and follow a change of the profile's name.

#include "GUIProgramPathSupport.h"
#include "LabelInFrameSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/ProcessedText.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/texttags/TextTagProcessor.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The label's laid-out text without blanks.
std::string Shown(const char* name)
{
    auto* label = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd(name));
    CTextEngine* texts = CGUICore::GetInstance() != nullptr ? CGUICore::GetInstance()->GetTextEngine() : nullptr;
    if (label == nullptr || texts == nullptr)
        return "<none>";
    return QuorTest::ShownWords(*label);
}

std::string Narrow(const CZQStringW& text)
{
    std::string out;
    for (int32 i = 0; i < text.GetLength(); ++i)
        if (text.GetAt(i) != u' ')
            out.push_back(static_cast<char>(text.GetAt(i)));
    return out;
}

int32 ShowStartCardLabels(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (!RunIntoMainMenu(app, clock))
        return 4;
    CPlayerProfiles* profiles = g_MainControl->m_PlayerProfiles;
    CPlayerProfile* profile = profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
    if (profile == nullptr || profile->m_Name.IsEmpty() || g_MainControl->m_TextTagProcessor == nullptr)
        return 5;
    const std::string version = Narrow(g_MainControl->m_TextTagProcessor->GetVersionText());
    if (version.empty())
        return 6;
    if (Shown("MAIN_MENU_START_PROFILE_NAME_LABEL") != Narrow(profile->m_Name))
        return 10;
    if (Shown("MAIN_MENU_VERSION_LABEL") != version)
        return 11;
    // A new name shows at the next GUI steps.
    profile->m_Name = CZQStringW(u"Quentin");
    for (int32 i = 0; i < 3; ++i) {
        app.RunFrame();
        clock.Advance(100);
    }
    if (Shown("MAIN_MENU_START_PROFILE_NAME_LABEL") != "Quentin")
        return 12;
    return 0;
}

class TextTagsInGameMainMenuPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(TextTagsInGameMainMenuPathTest, TheStartCardShowsTheProfileNameAndTheVersionLine)
{
    RunInChild([](CManualClock& clock) { return ShowStartCardLabels(clock); });
}
