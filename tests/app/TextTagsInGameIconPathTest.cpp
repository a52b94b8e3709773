// A building's cost line in a label of the running program on the bundled
// map, on the back buffer: the cost tag of the Kontor expands in the GUI step
// to its gold, ware and running-cost lines, and the gold line's icon draws the
// interface sheet's cell of the gold cost icon (tinted by the line's colour,
// as every icon of a text) inside the label's rectangle.

#include "AppTestSupport.h"
#include "LabelInFrameSupport.h"
#include "BackBufferPixels.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/services/PNG.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/IconManager.h"
#include "gui/text/ProcessedText.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIRenderer3DEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
constexpr int32 kKontor = 101001;
constexpr int32 kMaintenanceIcon = 140007;

constexpr const char* kPath = "cost icon path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

// The label's laid-out part that draws the icon; null without one.
const CTextPart* IconPart(CGUIWndLabel* label, int32 guid)
{
    CTextEngine* texts = CGUICore::GetInstance()->GetTextEngine();
    const CProcessedText* processed = texts->GetProcessedText(label->GetTextElement().GetProcessedTextId());
    if (processed == nullptr)
        return nullptr;
    for (const CTextLine* line : processed->m_Lines)
        for (const CTextPart* part : line->m_Parts)
            if (part->m_IconGUID == guid)
                return part;
    return nullptr;
}

int32 CountPixels(const RECT& r, const uint8 (&rgb)[3])
{
    return QuorTest::CountBackBufferPixels(r, rgb);
}

int32 RunCostIcon(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const auto engine = QuorTest::RunningGame;
    CWorldManager* world = engine()->GetWorldManager();
    const int32 player = engine()->m_CurPlayerID;
    CIsland* island = world ? world->GetIsland(1) : nullptr;
    if (island == nullptr || island->GetWarehouse(player) == nullptr || g_pGUIBalancing == nullptr)
        return Fail(5, "no warehouse of the player on island 1");
    // The game starts with the camera over the player's island.
    if (engine()->m_CurrentIslandID != 1)
        return Fail(13, "the game does not start over the player's island");
    const int32 gold = g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon;
    uint32 packed = 0;
    if (GetIconManager() == nullptr || !GetIconManager()->Resolve(CIconKey{gold, 0}, packed) ||
        CIconManager::FileOf(packed) != 1)
        return Fail(6, "the gold cost icon is not on the interface sheet");
    uint8 cell[3] = {};
    if (!QuorTest::IconSheetCellColour("data/graphics/ui/icons/gui_icons_32.png", 32, CIconManager::IndexOf(packed), cell))
        return Fail(7, "the interface sheet does not read");

    auto* label = new CGUIWndLabel("TEXTTAG_COST_ICON_LABEL");
    label->SetRect(40, 100, 360, 260);
    CGUICore::GetInstance()->GetDesktop()->AddChild(label);
    CZQStringW text;
    text.Format(u"[BUILDING_COSTS %d]", kKontor);
    label->SetText(text, true);
    QuorTest::QueueLabelLayout(*label);
    const CTextPart* icon = nullptr;
    if (!program.FramesUntil(20, [&] { return (icon = IconPart(label, gold)) != nullptr; }))
        return Fail(8, "the cost line has no gold icon");
    if (IconPart(label, kMaintenanceIcon) == nullptr)
        return Fail(9, "the cost line has no running-cost line");
    // The icon takes the colour of its line, as text does.
    uint8 expected[3] = {};
    for (int32 c = 0; c < 3; ++c) {
        const uint32 tint = (icon->m_Color >> (16 - 8 * c)) & 0xFF;
        expected[c] = static_cast<uint8>(cell[c] * tint / 255);
    }
    const int32 side = std::min(icon->m_Width, icon->m_Height);
    if (side < 4)
        return Fail(10, "the icon is laid out without a size");
    int32 drawn = 0;
    program.FramesUntil(10, [&] {
        drawn = CountPixels(label->GetPixelRect(), expected);
        return drawn >= side * side / 2;
    });
    if (drawn < side * side / 2) {
        const RECT lr = label->GetPixelRect();
        std::fprintf(stderr, "cell %d %d %d, tint %08x, expected %d %d %d, %d of %d pixels, label %ld %ld %ld %ld, "
                     "part %d %d %d %d, visible %d, on screen %d\n", cell[0], cell[1],
                     cell[2], icon->m_Color, expected[0], expected[1], expected[2], drawn, side * side,
                     (long)lr.left, (long)lr.top, (long)lr.right, (long)lr.bottom, icon->m_X, icon->m_Y, icon->m_Width,
                     icon->m_Height, label->IsVisible(true) ? 1 : 0, CountPixels(RECT{0, 0, 4000, 4000}, expected));
        return Fail(11, "the gold icon's cell colour does not reach the label's rectangle");
    }
    // Away from the label the colour is not drawn by the label.
    const RECT r = label->GetPixelRect();
    const RECT below{r.left, r.bottom + 40, r.right, r.bottom + 40 + (r.bottom - r.top)};
    if (CountPixels(below, expected) >= side * side / 2)
        return Fail(12, "the colour is everywhere, not the icon's");
    CGUICore::GetInstance()->GetDesktop()->RemoveChild(label, true);
    return 0;
}

class TextTagsInGameIconPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(TextTagsInGameIconPathTest, ACostLinesIconDrawsItsSheetCellInTheLabel)
{
    ExpectBundledMapRunEndsWell(RunCostIcon, 120);
}
