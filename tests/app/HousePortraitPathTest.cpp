// The house portrait in the running program on the bundled map: a click on
// one of the player's peasant houses shows the portrait beside the house
// menu with its residents' sentence and the tax screw at the island's tax
// of the house's level; a click on the screw with Shift held sets that tax
// on the island at a tick, and the refresh keeps the screw there. The
// player's hospice shows one full bar and no tax screw.

#include "AppTestSupport.h"
#include "BackBufferPixels.h"
#include "ExploreSupport.h"
#include "MenuPathSupport.h"
#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndSlider.h"
#include "menus/info/HousePortraitMenu.h"

#include <gtest/gtest.h>


#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
constexpr int32 kPeasantHouse = 102001;
constexpr int32 kHospice = 102101;
constexpr int32 kKeepIsland = 8;
constexpr uint32 kKeyLeftShift = 225;
constexpr const char* kPath = "house portrait path";
// How far a channel of the hospice bar's shaded fill may stray from the
// fill at its start.
constexpr int32 kShadingTolerance = 40;

int32 Fail(int32 code, const char* what) { return QuorTest::FailStep(kPath, code, what); }

using QuorTest::Named;

// The started program with the portrait of one of the player's peasant
// houses on island 1 shown after a click on the house.
struct SPortraitRun
{
    QuorTest::CProgramRun m_Program;
    QuorTest::FramesUntilFn m_FramesUntil;
    CGameEngine* m_Engine = nullptr;
    CIsland* m_Island = nullptr;
    int32 m_Player = 0;
    int32 m_Level = 0;
    CGUIWndFrame* m_Frame = nullptr;
    CGUIWndLabel* m_Sentence = nullptr;
    CGUIWndSlider* m_Screw = nullptr;

    // 0 when the portrait shows the peasants' sentence and the screw.
    int32 Start(const std::string& commandLine)
    {
        if (const int32 failed = m_Program.StartPlaying(commandLine, kPath))
            return failed;
        m_FramesUntil = m_Program.FramesUntilFunction();
        m_Engine = g_MainControl ? g_MainControl->m_GameEngine : nullptr;
        CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
        m_Island = world ? world->GetIsland(1) : nullptr;
        if (!m_Island)
            return Fail(5, "no island 1");
        m_Player = m_Engine->m_CurPlayerID;
        CHandle* house = QuorTest::FindResidence(*m_Island, world, m_Player, kPeasantHouse);
        if (!house)
            return Fail(6, "no peasant house of the player on island 1");
        m_Level = house->GetBuildingLevel();
        world->ClearSelection();
        int32 x = 0;
        int32 y = 0;
        if (!QuorTest::PointAtObject(*m_Engine, *house, kScreenWidth, kScreenHeight, m_FramesUntil, x, y))
            return Fail(7, "the house is not the hovered object under the pointer");
        QuorTest::ClickWindowAt(x, y);
        m_Frame = Named<CGUIWndFrame>("OBJECTMENU_HOUSE_PORTRAIT");
        m_Sentence = Named<CGUIWndLabel>("HOUSE_RESIDENTS_STATUS");
        m_Screw = Named<CGUIWndSlider>("TAX_SCREW");
        if (!m_Frame || !m_Sentence || !m_Screw)
            return Fail(8, "the bundled portrait dialog lacks its frame, sentence or screw");
        // A peasant house speaks from the peasants' seven-text group, or its
        // minimum or rise sentence.
        const auto peasantSentence = [&] {
            const int32 text = m_Sentence->GetTextGUID();
            return (text >= 162542 && text <= 162548) || text == 162600 || text == 162596;
        };
        if (!m_FramesUntil(60, [&] { return m_Frame->IsVisible() && m_Screw->IsVisible() && peasantSentence(); })) {
            std::fprintf(stderr, "frame %d, screw %d, text %d\n", m_Frame->IsVisible(), m_Screw->IsVisible(),
                         m_Sentence->GetTextGUID());
            return Fail(9, "the portrait does not show the peasants' sentence and the tax screw");
        }
        // The sentence's text is in the bundled texts: the label writes it.
        if (!m_FramesUntil(5, [&] { return m_Sentence->GetTextElement().GetTextSize().m_Width > 0; }))
            return Fail(10, "the residents' sentence shows no text");
        return 0;
    }
    int32 Tax() const { return m_Island->GetTaxRate(m_Player, m_Level); }
    // The screw's position as the tax percentage it stands for.
    int32 ScrewPercent() const
    {
        return static_cast<int32>(m_Screw->GetValue() * 100.0 / (m_Screw->GetStepCount() - 1) + 0.5);
    }
    // Shift held, the mouse pressed on the thumb's middle (`grip`); 0 when
    // the screw then drags.
    int32 TakeThumb(POINT& grip)
    {
        using Platform::EInputEvent;
        const RECT thumb = m_Screw->GetThumbRect();
        if (thumb.right - thumb.left < 8)
            return Fail(10, "the screw's thumb is too narrow to take hold of");
        grip = QuorTest::GUIPointToPixel(*m_Screw, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
        QuorTest::InjectWindowInput(EInputEvent::KeyDown, 0, 0, 0, 0, kKeyLeftShift);
        QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, grip.x, grip.y);
        m_Program.Frames().Run(1);
        QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, grip.x, grip.y);
        m_Program.Frames().Run(1);
        if (!m_FramesUntil(3, [&] { return m_Screw->IsDragging(); }))
            return Fail(11, "a press on the thumb does not take hold of it");
        return 0;
    }
};

int32 RunHousePortrait(const std::string& commandLine)
{
    SPortraitRun run;
    if (const int32 failed = run.Start(commandLine))
        return failed;
    CGUIWndSlider* screw = run.m_Screw;
    if (screw->GetValue() != run.Tax()) {
        std::fprintf(stderr, "screw %d, tax %d, level %d\n", screw->GetValue(), run.Tax(), run.m_Level);
        return Fail(11, "the screw does not show the island's tax of the level");
    }

    // A click on the screw's track with Shift held, the button held for a
    // frame as a hand holds it, puts the screw there; the island takes that
    // very tax at a tick (without Shift the tax snaps to a morale step).
    using Platform::EInputEvent;
    const RECT r = screw->GetPixelRect();
    const int32 rowY = (r.top + r.bottom) / 2;
    const int32 clickX = r.left + (r.right - r.left) / 5;
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, clickX, rowY);
    QuorTest::InjectWindowInput(EInputEvent::KeyDown, 0, 0, 0, 0, kKeyLeftShift);
    run.m_Program.Frames().Run(1);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, clickX, rowY);
    run.m_Program.Frames().Run(1);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, clickX, rowY);
    QuorTest::InjectWindowInput(EInputEvent::KeyUp, 0, 0, 0, 0, kKeyLeftShift);
    run.m_Program.Frames().Run(1);
    const int32 moved = run.ScrewPercent();
    if (moved >= 50)
        return Fail(11, "the click does not move the screw");
    if (!run.m_FramesUntil(30, [&] { return run.Tax() == moved; })) {
        std::fprintf(stderr, "tax %d, screw %d%%\n", run.Tax(), moved);
        return Fail(12, "the screw's tax is not the island's at a tick");
    }
    // The pointer leaves the screw: the editing ends and the refresh keeps
    // the screw at the island's tax.
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, 5, 5);
    if (!run.m_FramesUntil(10, [&] { return !run.m_Engine->m_TaxEditing && screw->GetValue() == run.Tax(); }))
        return Fail(13, "leaving the screw does not end the editing");
    return 0;
}

// The thumb taken and dragged by the mouse with Shift held: each position
// posts its tax, which the island takes at a tick; after the release the
// refresh puts the screw at the island's tax.
int32 RunThumbDrag(const std::string& commandLine)
{
    SPortraitRun run;
    if (const int32 failed = run.Start(commandLine))
        return failed;
    CGUIWndSlider* screw = run.m_Screw;
    using Platform::EInputEvent;
    const int32 startPercent = run.ScrewPercent();
    POINT grip {};
    if (const int32 failed = run.TakeThumb(grip))
        return failed;
    const RECT track = screw->GetPixelRect();
    // Two points far enough from the start and from each other to stand for
    // other taxes.
    const int32 width = track.right - track.left;
    const bool fromRight = grip.x >= (track.left + track.right) / 2;
    const int32 firstX = fromRight ? track.left + width / 4 : track.right - width / 4;
    const int32 secondX = (firstX + grip.x) / 2;
    // Moves apart by more than 100 ms each post their tax.
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, secondX, grip.y);
    if (!run.m_FramesUntil(3, [&] { return run.ScrewPercent() != startPercent; }))
        return Fail(12, "the drag does not move the screw with the pointer");
    const int32 secondPercent = run.ScrewPercent();
    run.m_Program.Frames().Run(2);
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, firstX, grip.y);
    if (!run.m_FramesUntil(3, [&] { return run.ScrewPercent() != secondPercent; }))
        return Fail(13, "the drag does not move the screw with the pointer");
    const int32 firstPercent = run.ScrewPercent();
    if (!run.m_FramesUntil(30, [&] { return run.Tax() == firstPercent; })) {
        std::fprintf(stderr, "tax %d, first %d%%, second %d%%\n", run.Tax(), firstPercent, secondPercent);
        return Fail(14, "a dragged position's tax is not the island's at a tick");
    }
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, firstX, grip.y);
    QuorTest::InjectWindowInput(EInputEvent::KeyUp, 0, 0, 0, 0, kKeyLeftShift);
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, 5, 5);
    run.m_Program.Frames().Run(5);
    if (run.Tax() != firstPercent)
        return Fail(15, "the release changed the island's tax");
    if (!run.m_FramesUntil(10, [&] { return !run.m_Engine->m_TaxEditing && screw->GetValue() == run.Tax(); }))
        return Fail(16, "the refresh does not put the screw at the island's tax");
    return 0;
}

// The thumb dragged a step each frame, a frame being 100 ms of the manual
// clock: a tax goes out only when strictly more than 100 ms passed since
// the last, so six moves in six frames post three taxes, each of its own
// position, and the island ends at the last posted one.
int32 RunDragRateLimit(const std::string& commandLine)
{
    SPortraitRun run;
    if (const int32 failed = run.Start(commandLine))
        return failed;
    std::vector<std::vector<int32>> taxes;
    g_MainControl->m_NetEngine.SetCommandRouter([&taxes](const int32* record, int32 senderSlot) {
        if (record[0] == CObjectmenuHousePortraitListener::kCmdTax)
            taxes.emplace_back(record, record + 2 + record[1]);
        CMainControl::DispatchGameCommand(record, g_MainControl, senderSlot);
    });
    using Platform::EInputEvent;
    POINT grip {};
    if (const int32 failed = run.TakeThumb(grip))
        return failed;
    const RECT track = run.m_Screw->GetPixelRect();
    // Let the press's own tax reach the island first.
    run.m_Program.Frames().Run(20);
    taxes.clear();
    const int32 step = (track.right - track.left) / 12 * (grip.x >= (track.left + track.right) / 2 ? -1 : 1);
    for (int32 n = 1; n <= 6; ++n) {
        QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, grip.x + n * step, grip.y);
        run.m_Program.Frames().Run(1);
    }
    run.m_Program.Frames().Run(20);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, grip.x + 6 * step, grip.y);
    QuorTest::InjectWindowInput(EInputEvent::KeyUp, 0, 0, 0, 0, kKeyLeftShift);
    run.m_Program.Frames().Run(2);
    if (taxes.size() != 3) {
        for (const std::vector<int32>& record : taxes)
            std::fprintf(stderr, "tax record: level %d, %d%%\n", record[4], record[5]);
        return Fail(11, "six moves 100 ms apart do not post every other tax");
    }
    for (size_t i = 0; i < taxes.size(); ++i) {
        const std::vector<int32>& record = taxes[i];
        if (record[2] != run.m_Island->GetIslandID() || record[3] != run.m_Player || record[4] != run.m_Level ||
            (i > 0 && record[5] == taxes[i - 1][5]))
            return Fail(12, "a posted tax is not of the house's island, player and level or repeats its value");
    }
    if (run.Tax() != taxes.back()[5])
        return Fail(13, "the island's tax is not the last posted one");
    return 0;
}

// A click on the morale-1 bar, filled to the full tax, with Shift held: the
// tax jumps to the clicked point's share of the bar at a tick.
int32 RunBarClick(const std::string& commandLine)
{
    SPortraitRun run;
    if (const int32 failed = run.Start(commandLine))
        return failed;
    CGUIWndProgressBar* bar = Named<CGUIWndProgressBar>("HOUSE_SATISFACTION_BAR5");
    if (!bar || !bar->IsVisible() || bar->GetValue() < 50)
        return Fail(10, "the morale-1 bar is not shown filled");
    using Platform::EInputEvent;
    const RECT gui = bar->GetScreenRect(false);
    const int32 guiX = gui.left + (gui.right - gui.left) * 3 / 10;
    const POINT point = QuorTest::GUIPointToPixel(*bar, guiX, (gui.top + gui.bottom) / 2);
    const int32 expected = static_cast<int32>((guiX - gui.left) * 100.0 / (gui.right - gui.left) + 0.5);
    QuorTest::InjectWindowInput(EInputEvent::KeyDown, 0, 0, 0, 0, kKeyLeftShift);
    QuorTest::ClickWindowAt(point.x, point.y);
    run.m_Program.Frames().Run(1);
    QuorTest::InjectWindowInput(EInputEvent::KeyUp, 0, 0, 0, 0, kKeyLeftShift);
    if (!run.m_FramesUntil(30, [&] { return run.Tax() == expected; })) {
        std::fprintf(stderr, "tax %d, expected %d\n", run.Tax(), expected);
        return Fail(11, "the bar click's tax is not the island's at a tick");
    }
    if (!run.m_FramesUntil(10, [&] { return run.m_Screw->GetValue() == expected; }))
        return Fail(12, "the refresh does not put the screw at the bar's tax");
    return 0;
}

// The drawn frame: the satisfaction bars' fill is drawn in one colour over
// the part each bar's value fills, and the rest of a bar shows another.
int32 RunBarPixels(const std::string& commandLine)
{
    SPortraitRun run;
    if (const int32 failed = run.Start(commandLine))
        return failed;
    run.m_Program.Frames().Run(2);
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadProgramBackBuffer(bytes, width, height))
        return Fail(10, "no back buffer to read");
    // The pixel's colour as 0xRRGGBB (the buffer holds B, G, R, A).
    const auto colourAt = [&](const POINT& p) {
        const uint8* pixel = &bytes[(static_cast<size_t>(p.y) * width + static_cast<size_t>(p.x)) * 4];
        return (uint32(pixel[2]) << 16) | (uint32(pixel[1]) << 8) | pixel[0];
    };
    uint32 fill = 0;
    int32 filled = 0;
    int32 unfilled = 0;
    for (int32 n = 1; n <= 5; ++n) {
        CGUIWndProgressBar* bar = Named<CGUIWndProgressBar>(("HOUSE_SATISFACTION_BAR" + std::to_string(n)).c_str());
        if (!bar || !bar->IsVisible(true))
            return Fail(11, "a peasant house's satisfaction bar is not shown");
        const RECT whole = bar->GetScreenRect(false);
        const RECT part = bar->GetBarRect();
        const int32 mid = (whole.top + whole.bottom) / 2;
        if (part.right - part.left > 4) {
            const uint32 inside = colourAt(QuorTest::GUIPointToPixel(*bar, part.left + 2, mid));
            if (filled++ > 0 && inside != fill) {
                std::fprintf(stderr, "bar %d (value %d): fill %06x, first fill %06x\n", n, bar->GetValue(), inside, fill);
                return Fail(12, "the bars' fills are not drawn in one colour");
            }
            fill = inside;
        }
        if (whole.right - part.right > 4) {
            const uint32 outside = colourAt(QuorTest::GUIPointToPixel(*bar, whole.right - 2, mid));
            if (filled > 0 && outside == fill) {
                std::fprintf(stderr, "bar %d (value %d): unfilled end %06x\n", n, bar->GetValue(), outside);
                return Fail(13, "a bar's unfilled end shows the fill colour");
            }
            ++unfilled;
        }
    }
    if (filled == 0 || unfilled == 0) {
        std::fprintf(stderr, "%d filled, %d unfilled ends\n", filled, unfilled);
        return Fail(14, "the bars do not show both a fill and an unfilled end to compare");
    }
    return 0;
}

// The player's ship sails to the player's islet, beyond the start's sight; a
// minimap click over the islet and a click on its hospice show
// the hospice's portrait without tax screw and with one satisfaction bar,
// full; the drawn frame holds that bar's fill along its whole length and no
// fill where the hidden bars lie. The fill is shaded along its length, so
// its colour is compared within a tolerance.
int32 RunHospiceBar(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CGameEngine* engine = g_MainControl ? g_MainControl->m_GameEngine : nullptr;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CIsland* island = world ? world->GetIsland(kKeepIsland) : nullptr;
    CHandle* hospice = island ? QuorTest::FindResidence(*island, world, engine->m_CurPlayerID, kHospice) : nullptr;
    if (!hospice || hospice->GetBuildingLevel() != 2)
        return Fail(5, "the player has no hospice on the islet");
    // The islet lies beyond the start's sight: the player's ship sails there.
    if (!QuorTest::ExploreWithOwnShip(*engine, hospice->m_Position, kScreenWidth, kScreenHeight, framesUntil, 3000))
        return Fail(14, "the player's ship does not bring the islet into sight");
    if (!QuorTest::ClickMinimapAt(*engine, hospice->m_Position.m_x, hospice->m_Position.m_z, Platform::kMouseLeft))
        return Fail(6, "no minimap to click");
    if (!framesUntil(30, [&] { return engine->m_CurrentIslandID == kKeepIsland; }))
        return Fail(7, "the minimap click does not move the camera over the islet");
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtSettledObject(*engine, *hospice, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(8, "the hospice is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndFrame* frame = Named<CGUIWndFrame>("OBJECTMENU_HOUSE_PORTRAIT");
    CGUIWndSlider* screw = Named<CGUIWndSlider>("TAX_SCREW");
    std::vector<CGUIWndProgressBar*> bars;
    for (int32 n = 1; n <= 5; ++n)
        bars.push_back(Named<CGUIWndProgressBar>(("HOUSE_SATISFACTION_BAR" + std::to_string(n)).c_str()));
    const auto shownBars = [&] {
        std::vector<CGUIWndProgressBar*> shown;
        for (CGUIWndProgressBar* bar : bars)
            if (bar && bar->IsVisible(true))
                shown.push_back(bar);
        return shown;
    };
    if (!framesUntil(60, [&] {
            return hospice->IsSelected() && frame && frame->IsVisible(true) && screw && !screw->IsVisible(true) &&
                   shownBars().size() == 1 && shownBars().front()->GetValue() == 100;
        })) {
        std::fprintf(stderr, "selected %d, frame %d, screw %d, %zu bars shown\n", hospice->IsSelected(),
                     frame && frame->IsVisible(true), screw && screw->IsVisible(true), shownBars().size());
        return Fail(9, "the hospice's portrait does not show one full bar without the tax screw");
    }
    program.Frames().Run(2);
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadProgramBackBuffer(bytes, width, height))
        return Fail(10, "no back buffer to read");
    const auto colourAt = [&](const POINT& p) {
        const uint8* pixel = &bytes[(static_cast<size_t>(p.y) * width + static_cast<size_t>(p.x)) * 4];
        return std::array<int32, 3>{pixel[2], pixel[1], pixel[0]};
    };
    const auto near = [](const std::array<int32, 3>& a, const std::array<int32, 3>& b, int32 tolerance) {
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > tolerance)
                return false;
        return true;
    };
    CGUIWndProgressBar* full = shownBars().front();
    const RECT whole = full->GetScreenRect(false);
    const RECT part = full->GetBarRect();
    if (part.right - part.left < whole.right - whole.left - 4)
        return Fail(11, "the full bar's fill does not span the bar");
    const int32 mid = (whole.top + whole.bottom) / 2;
    const std::array<int32, 3> fill = colourAt(QuorTest::GUIPointToPixel(*full, part.left + 2, mid));
    constexpr int32 kSteps = 8;
    for (int32 step = 0; step <= kSteps; ++step) {
        const int32 at = part.left + 2 + (part.right - part.left - 4) * step / kSteps;
        const std::array<int32, 3> seen = colourAt(QuorTest::GUIPointToPixel(*full, at, mid));
        if (!near(seen, fill, kShadingTolerance)) {
            std::fprintf(stderr, "at %d: %d %d %d, fill %d %d %d\n", at, seen[0], seen[1], seen[2], fill[0],
                         fill[1], fill[2]);
            return Fail(12, "the full bar is not drawn in its fill along its length");
        }
    }
    for (CGUIWndProgressBar* bar : bars) {
        if (bar == full)
            continue;
        const RECT place = bar->GetScreenRect(false);
        const int32 row = (place.top + place.bottom) / 2;
        for (int32 step = 0; step <= kSteps; ++step) {
            const int32 at = place.left + 2 + (place.right - place.left - 4) * step / kSteps;
            const std::array<int32, 3> seen = colourAt(QuorTest::GUIPointToPixel(*bar, at, row));
            if (near(seen, fill, kShadingTolerance)) {
                std::fprintf(stderr, "at %d %d: %d %d %d\n", at, row, seen[0], seen[1], seen[2]);
                return Fail(13, "a hidden bar's place shows the fill");
            }
        }
    }
    return 0;
}

class HousePortraitPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(HousePortraitPathTest, AClickedHouseShowsItsPortraitAndItsTaxScrewSetsTheIslandsTaxAtATick)
{
    ExpectBundledMapRunEndsWell(RunHousePortrait, 120);
}

TEST_F(HousePortraitPathTest, DraggingTheThumbSetsTheIslandsTaxOfEachPositionAtATick)
{
    ExpectBundledMapRunEndsWell(RunThumbDrag, 120);
}

TEST_F(HousePortraitPathTest, ADragOfAStepAFramePostsATaxOnlyAfterMoreThanAHundredMilliseconds)
{
    ExpectBundledMapRunEndsWell(RunDragRateLimit, 120);
}

TEST_F(HousePortraitPathTest, TheDrawnSatisfactionBarsShowOneFillColourOverWhatTheirValuesFill)
{
    ExpectBundledMapRunEndsWell(RunBarPixels, 120);
}

TEST_F(HousePortraitPathTest, AClickOnASatisfactionBarJumpsTheTaxToItsPointAtATick)
{
    ExpectBundledMapRunEndsWell(RunBarClick, 120);
}

TEST_F(HousePortraitPathTest, AHospiceShowsOneFullSatisfactionBarDrawnInItsFillAndNoOther)
{
    ExpectBundledMapRunEndsWell(RunHospiceBar, 120);
}
