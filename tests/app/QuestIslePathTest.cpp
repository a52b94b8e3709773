// The bundled quest world in the running program: the player accepts the
// admiral's ship quest as the offer's Yes carries it, and with his trade
// ship lying off the admiral's Kontor the quest is solved and the ship is
// the admiral's; the admiral's quest for a title of a nation nobody plays
// is accepted the same way, is never reached and fails when its time is up;
// the admiral's puzzle quest, accepted, places its units on the meadow of
// the player's island.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "app/MainControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Plays three quests in one child run, in a fixed order, by posting the accept command straight to
// the main control instead of clicking the offer. Each stage posts its command, runs frames until
// a condition on the live world holds, then reads the result while the game job stands still. The
// stages lean on each other: the solved count of 1 left by the ship quest is the baseline for the
// title quest's check. A failed step's number travels back as the child's exit status, where the
// test expects 0.
constexpr int32 kAdmiral = 1;
constexpr int32 kShipQuest = 320103;
constexpr int32 kTitleQuest = 320104;
constexpr int32 kPuzzleQuest = 320105;
constexpr int32 kCitizen = 105010;
constexpr int32 kTradeShip = 104001;
constexpr int32 kAcceptStart = 0x7000001E;

constexpr const char* kPath = "quest isle path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

// Looked up anew on each call, so no engine pointer is kept from before the level loaded.
constexpr auto Game = QuorTest::RunningGame;

// Null stands alike for no game, no world, no pool or no such quest, so callers need one check.
CQuestInstance* AdmiralQuest(int32 guid)
{
    CWorldManager* world = Game() ? Game()->GetWorldManager() : nullptr;
    CQuestPool* pool = world ? world->GetQuestManager()->GetPool(kAdmiral) : nullptr;
    return pool ? pool->FindByGUID(guid) : nullptr;
}

// The player's ships of the GUID.
std::vector<int32> Ships(int32 player)
{
    std::vector<int32> found;
    CWorldManager* world = Game()->GetWorldManager();
    for (const int32 hid : world->GetWaterTransports())
        if (const CHandle* ship = GetHandleByHID(hid, world);
            IsLivingObject(ship) && ship->m_GUID == kTradeShip && ship->m_PlayerID == player)
            found.push_back(hid);
    return found;
}

// Needs a running game. It counts only the quests player 0 solved for the admiral.
int32 Solved() { return Game()->GetPlayer(0)->m_SolvedQuestsByPlayer[kAdmiral]; }

// Steps 3 and 4 come from StartPlaying, 5 to 18 from here. Returning, rather than exiting on the
// spot, lets the program's destructor shut the sound down first.
int32 RunQuestIsle(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    CQuestInstance* shipQuest = AdmiralQuest(kShipQuest);
    CQuestInstance* titleQuest = AdmiralQuest(kTitleQuest);
    if (!shipQuest || !titleQuest)
        return Fail(5, "the admiral's pool lacks the world's quests");
    if (shipQuest->IsRunning() || titleQuest->IsRunning() || Solved() != 0)
        return Fail(6, "a quest runs before the player accepted it");
    // Exactly one ship, so that front() is valid and the place noted next can only be that ship's.
    const std::vector<int32> own = Ships(0);
    if (own.size() != 1)
        return Fail(7, "the player has not his one trade ship");
    // A copy taken before the command, since the handle's own position may change in later frames.
    const CFixedVector3 at = GetHandleByHID(own.front(), Game()->GetWorldManager())->m_Position;

    g_MainControl->PostGameCommand({kAcceptStart, 3, kAdmiral, 0, kShipQuest});
    if (!program.FramesUntil(100, [] { return Solved() == 1; }))
        return Fail(8, "the accepted ship quest is not solved");
    if (!Ships(0).empty())
        return Fail(9, "the player still has the ship he handed over");
    const std::vector<int32> admirals = Ships(kAdmiral);
    bool there = false;
    for (const int32 hid : admirals) {
        const CHandle* ship = GetHandleByHID(hid, Game()->GetWorldManager());
        // Exact equality in x and z; height is ignored. One match is enough, as the admiral may
        // own other trade ships.
        there = there || (ship->m_Position.m_x == at.m_x && ship->m_Position.m_z == at.m_z);
    }
    if (!there)
        return Fail(10, "the admiral has no trade ship where the player's lay");

    g_MainControl->PostGameCommand({kAcceptStart, 3, kAdmiral, 0, kTitleQuest});
    // This asks for player 0's own state, while the wait for the failure below reads the state of
    // the quest itself.
    if (!program.FramesUntil(50, [&] { return titleQuest->GetPlayerState(0) == QuestState::Running; }))
        return Fail(11, "the accepted title quest does not run");
    const int32 started = Game()->GetGameTime();
    // At most its minute and a little more.
    if (!program.FramesUntil(800, [&] { return titleQuest->m_QuestState == QuestState::Failed; }))
        return Fail(12, "the title quest does not fail when its time is up");
    // Game time, not frames: started at 5000, a failure at 34999 ends in step 13, one at 35000
    // passes.
    if (Game()->GetGameTime() - started < 30000)
        return Fail(13, "the title quest failed before its time was up");
    // Still 1 from the ship quest; a solved title quest would make it 2.
    if (Solved() != 1)
        return Fail(14, "the title quest counts as solved");

    CQuestInstance* puzzle = AdmiralQuest(kPuzzleQuest);
    CWorldManager* world = Game()->GetWorldManager();
    CWorldArea* meadow = world->FindArea("PuzzleMeadow");
    if (!puzzle || !meadow)
        return Fail(15, "no puzzle quest or no meadow");
    g_MainControl->PostGameCommand({kAcceptStart, 3, kAdmiral, 0, kPuzzleQuest});
    if (!program.FramesUntil(50, [&] { return puzzle->IsRunning(); }))
        return Fail(16, "the accepted puzzle quest does not run");
    // Checked before the loop, which would pass over an empty list without complaint.
    if (puzzle->m_SpawnedObjects.size() != 2)
        return Fail(17, "the puzzle quest did not place its two units");
    for (const int32 hid : puzzle->m_SpawnedObjects) {
        const CHandle* unit = GetHandleByHID(hid, world);
        if (!IsLivingObject(unit) || unit->m_GUID != kCitizen || unit->m_PlayerID != 0 ||
            !meadow->m_Shape.ContainsPoint(unit->m_Position))
            return Fail(18, "a puzzle unit is not the player's citizen on the meadow");
    }
    return 0;
}

// Adds nothing to the fixture: the small default window will do, as no step clicks or looks at the
// picture.
class QuestIslePathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(QuestIslePathTest, AcceptedQuestsHandAShipOverFailUnreachedAndPlacePuzzleUnits)
{
    ExpectBundledMapRunEndsWell(RunQuestIsle, 180, "data/maps/QuestIsle.www");
}
