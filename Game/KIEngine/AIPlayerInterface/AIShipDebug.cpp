// The fleets' debug view: lines, circles and texts over the world for each
// group and ship task, and the colour legend on the screen. Nothing here
// changes the game's state.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/KIEngine/AIPlayerInterface/AIShipGroup.h"
#include "Game/KIEngine/AIPlayerInterface/AIShipGroupManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIShipTask.h"
#include "Game/Player.h"
#include "al/ALImplementation.h"
#include "al/ALOverlays.h"
#include "al/ALScreenText.h"
#include "data/ProfileDataMilitary.h"

using namespace AIFleet;

namespace
{

// Radii and positions are fixed point with 12 fractional bits, so 4096 stands for 1.0; Circle
// divides by it, which turns a radius of 20480 into 5.0.
constexpr float kFixedUnit = 4096.0f;
// Lines and circles lie at this height over the water.
constexpr float kOverlayHeight = 5.0f;
constexpr float kTextLineStep = 0.5f;

// These four colours are repeated as packed numbers in the legend's table, so a change here needs
// the same change there.
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kYellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
const float kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
const float kMagenta[4] = {1.0f, 0.0f, 1.0f, 1.0f};

CALOverlays* Overlays()
{
    CGameEngine* game = Game();
    return CALImplementation::GetOverlays(game ? game->GetGameInterface() : nullptr);
}

// Only the height is replaced; x and z stay the object's own, so markers of things at different
// heights lie in one plane.
void ToOverlay(const CFixedVector3& position, float out[3])
{
    position.ToFloat(out);
    out[1] = kOverlayHeight;
}

// An id for which Living finds no object draws nothing, so DrawDebug can pass the group's target
// and escort ids without testing them first.
void LineTo(CALOverlays& overlays, const float from[3], int32 hid, const float colour[4])
{
    const CHandle* object = Living(hid);
    if (!object)
        return;
    float to[3];
    ToOverlay(object->m_Position, to);
    overlays.AddLine(from, to, colour);
}

void Circle(CALOverlays& overlays, const CFixedVector3& centre, int64 radius, const float colour[4])
{
    float at[3];
    ToOverlay(centre, at);
    overlays.AddCircle(at, static_cast<float>(radius) / kFixedUnit, colour);
}

} // namespace

// The drawing hangs on GetPosition, the median of the ships, so an empty group shows nothing. The
// lines run from that centre to the current target (red), the main target (yellow) and the
// escorted object (blue).
void CAIShipGroup::DrawDebug() const
{
    const CProfileDataShipFight* fight = Profile();
    CFixedVector3 position;
    CALOverlays* overlays = Overlays();
    if (!fight || !overlays || !GetPosition(position))
        return;
    float centre[3];
    ToOverlay(position, centre);
    LineTo(*overlays, centre, m_CurrentTargetHID, kRed);
    LineTo(*overlays, centre, m_MainTargetHID, kYellow);
    LineTo(*overlays, centre, m_EscortHID, kBlue);
    std::vector<std::string> lines;
    GetDebugText(lines);
    float text[3];
    position.ToFloat(text);
    // The texts are stacked downwards from the group's position: the first is at its height, the
    // fifth 2.0 below it.
    for (const std::string& line : lines) {
        overlays->AddFloatingText(text, CZQStringW(line.c_str()));
        text[1] -= kTextLineStep;
    }
    // A flee percentage of 0 switches fleeing off, so the danger circle would have no meaning
    // then. The value differs in and out of battle, so the circle can come and go as a fight
    // starts or ends.
    if (GetFleePercentage() != 0)
        Circle(*overlays, position, fight->GetShipGroupDangerRadius(), kMagenta);
    // Each circle repeats the centre and radius that FindTarget searches with in the same state;
    // the two switches must be changed together or the view shows a wrong range. Idle and quest
    // groups get no circle.
    switch (m_State) {
    case STATE_ATTACK:
        Circle(*overlays, position, fight->GetShipGroupSearchDistance(), kBlue);
        break;
    case STATE_PATROL:
        Circle(*overlays, position, fight->GetShipPatrolSearchDistance(), kBlue);
        break;
    case STATE_ESCORT:
        if (const CHandle* escorted = Living(m_EscortHID))
            Circle(*overlays, escorted->m_Position, m_ProtectionRadius, kBlue);
        break;
    case STATE_GUARD:
        Circle(*overlays, m_GuardPosition, m_ProtectionRadius, kBlue);
        break;
    case STATE_PREPAREATTACK:
        Circle(*overlays, m_TargetPosition, fight->GetShipGroupSearchDistance(), kBlue);
        break;
    case STATE_GUARDAREA:
        Circle(*overlays, position, m_ProtectionRadius, kBlue);
        break;
    default:
        break;
    }
    if (fight->GetCallForHelpRange() > 0)
        Circle(*overlays, position, fight->GetCallForHelpRange(), kYellow);
}

void CAIShipGroupManager::DrawDebug() const
{
    if (!IsDebugDisplayOn())
        return;
    for (const auto& [id, group] : m_ShipGroups)
        group.DrawDebug();
}

void CAIShipGroupManager::DrawDebugLegend(CALImplementation* layer)
{
    if (!layer)
        return;
    // One font per screen, made on its first call: looked up in the screen
    // itself, since a later game's screen may sit at a former one's address.
    constexpr const char* kFace = "MS Sanserif";
    constexpr int32 kSize = 20;
    constexpr int32 kWeight = 700;
    CALScreenText& screen = layer->GetScreenText();
    // Font numbers count from 1: the list's entry 0 is font 1, which leaves 0 to mean that none
    // has been found yet.
    int32 font = 0;
    const std::vector<CALScreenText::SFont>& fonts = screen.GetFonts();
    for (size_t i = 0; i < fonts.size() && font == 0; ++i)
        if (fonts[i].m_Size == kSize && fonts[i].m_Weight == kWeight && fonts[i].m_Face == CZQString(kFace))
            font = static_cast<int32>(i) + 1;
    // Reached only when no font of this face, size and weight is listed; without the search each
    // call would add one more font to the screen.
    if (font == 0)
        font = screen.CreateFont(kFace, kSize, kWeight);
    struct SLabel {
        const char* m_Text;
        uint32 m_Colour;
    };
    // The colours are packed as alpha, red, green, blue, so 0xFFFFFF00 is the yellow that
    // DrawDebug uses for the main target's line.
    static const SLabel kLabels[] = {
        {"ShipGroup-MainTarget", 0xFFFFFF00u},     {"ShipGroup-CurrentTarget", 0xFFFF0000u},
        {"ShipGroup-EscortTarget", 0xFF0000FFu},   {"ShipGroup-SearchDistance", 0xFF0000FFu},
        {"ShipGroup-DangerRadius", 0xFFFF00FFu},   {"ShipGroup-CallForHelpRadius", 0xFFFFFF00u},
    };
    // Rows are 20 apart from 30 on, so the sixth label stands at 130.
    int32 y = 30;
    for (const SLabel& label : kLabels) {
        screen.DrawText(font, CZQStringW(label.m_Text), 10, y, label.m_Colour);
        y += 20;
    }
}

void CAIShipTask::DrawDebug() const
{
    const CHandle* ship = Living(m_HID);
    CALOverlays* overlays = Overlays();
    if (!ship || !overlays)
        return;
    std::vector<std::string> lines;
    GetDebugText(lines);
    float at[3];
    ship->m_Position.ToFloat(at);
    for (const std::string& line : lines)
        overlays->AddFloatingText(at, CZQStringW(line.c_str()));
    // Unlike the group's lines, this one keeps the true heights of both ends instead of the
    // overlay height.
    if (const CHandle* target = Living(m_TargetHID)) {
        float from[3];
        float to[3];
        ship->m_Position.ToFloat(from);
        target->m_Position.ToFloat(to);
        overlays->AddLine(from, to, kRed);
    }
}

void CAIShipTaskManager::DrawDebug() const
{
    if (!IsDebugDisplayOn())
        return;
    for (const auto& [hid, task] : m_ShipTasks)
        task.DrawDebug();
}

// Lines are appended and the list is not cleared, so the caller decides what comes before them.
// Slots without an active player are passed over, as are players for whom ComputerOf finds no
// computer.
void AIFleet::CollectDebugText(std::vector<std::string>& lines)
{
    for (int32 id = 0; id < kPlayerSlots; ++id) {
        const CPlayer* player = Player(id);
        if (!player || !player->IsActive())
            continue;
        if (const CAIComputer* computer = ComputerOf(id))
            computer->m_ShipGroupManager.GetDebugText(lines);
    }
}
