/*
 * Runs the minimap: mouse events become camera moves or a posted window message, and the update
 * steps place ship dots, faction dots, the twister marker and the trade route line. MinimapToWorld
 * and WorldToMinimap carry positions between the turned map and the world, where 4096 raw units
 * make one world unit. OnDrawFrame hands the map's place to the game layer, draws the pings and
 * refreshes m_Selected, which UpdateShipDots reads to choose the blinking dots. m_Lock guards the
 * ping and twister lists; the selected and marked ships are kept without it.
 */
#include "menus/MiniMapWrapper.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyDisaster.h"
#include "Game/Island/PropertyShip.h"
#include "Game/TradeRouteManager.h"
#include "Game/Player.h"
#include "al/ALGUI.h"
#include "al/ALImplementation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIWndCreateParams.h"
#include "gui/input/DIEngine.h"
#include "gui/managers/BlinkManager.h"
#include "menus/frame/DynamicGUIElementManager.h"
#include "gui/input/KeyDef.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndDotlineButton.h"
#include "gui/widgets/GUIWndLabel.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{

constexpr const char* kPingTexture = "data\\graphics\\effects\\undiscovered\\maps\\minimap_ping.png";
// The window flag a window of the map must not carry.
constexpr uint32 kClearedFlag = 0x200000;

// Copies the float's bit pattern into an integer word, because the layer look stores its floats in
// int32 fields: 1.0f becomes 0x3F800000. A plain assignment would convert the value instead and
// store 1.
float Bits(float value, int32& word)
{
    std::memcpy(&word, &value, sizeof(word));
    return value;
}

// Without balancing data the time is 0, which makes the pulse period in DrawPings 0 as well, so no
// ping is drawn.
int32 SignalTime()
{
    return g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetMinimapSignalTime() : 0;
}

} // namespace

// A square's diagonal over its side, about 1.414. WorldToMinimap multiplies by it, MinimapToWorld
// divides by it and GetExpandedRect widens by it; the three must agree, or clicks and dots drift
// away from the drawn map.
const float CMiniMapWrapper::kDiagonal = std::sqrt(2.0f);

// --- The binding -------------------------------------------------------------------------

MinimapBase::MinimapBase() : CGUIListener(kMenuID)
{
    // The order matters: UpdateFactionDots pairs dot i with the i-th entry of its nation list.
    for (const char* name : {"MINIMAP_FACTION_DOT1", "MINIMAP_FACTION_DOT2", "MINIMAP_FACTION_DOT3"})
        m_FactionDots.Add(name);
    m_ShipDots.Add("MINIMAP_SHIP_DOT0");
    m_ShipDots.Add("MINIMAP_SHIP_DOT1");
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

MinimapBase::~MinimapBase()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

// The handlers below return 1 even when they had nothing to do, so -1 marks a message that matched
// none of the five numbers.
int32 MinimapBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    switch (DispatchHandlerNumber(message, 5)) {
    case 1: return OnMinimapForceNorth(context);
    case 2: return OnMinimapLeftClick(context);
    case 3: return OnMinimapMouseMove(context);
    case 4: return OnMinimapRightClick(context);
    case 5: return OnUpdateMinimap(context);
    default: return -1;
    }
}

// --- The window ----------------------------------------------------------------------------

CMiniMapWrapper::CMiniMapWrapper() : CGUIWnd(CGUIWndCreateParams(), 0, true, nullptr)
{
    // The window fills its placeholder: as a child it starts at 0, 0 and takes over only the
    // placeholder's size. If none is found it stays without a parent, and the geometry methods
    // fall back to its own rectangle.
    if (CGUIWnd* placeholder = Placeholder()) {
        placeholder->AddChild(this);
        const RECT rect = placeholder->GetRect(false);
        SetRect(0, 0, rect.right - rect.left, rect.bottom - rect.top);
    }
    SetMouseTransparent(true);
    SetFlag(kClearedFlag, false);
    // Loaded once here and kept for UpdateTradeRouteLine, which hands it to the line when it
    // creates that window.
    if (GUIRenderer* renderer = GetGUIRenderer(); renderer != nullptr && g_pGUIBalancing != nullptr)
        m_RouteLineTexture = static_cast<int32>(renderer->LoadTexture(
            g_pGUIBalancing->GetStrategymapSettings().m_RouteLines[0].m_TexturePath.GetString()));
    // Collects the ship types of the factions' merchant fleets over all fleet levels, so that
    // UpdateShipDots can grey such ships with one lookup. A faction without fleet settings adds
    // nothing.
    if (g_pBalancing != nullptr)
        for (int32 faction = 0; faction < kFactionCount; ++faction)
            if (const SBalancingMerchantFleet* fleet = g_pBalancing->GetMerchantFleetSettings(faction))
                for (const SBalancingFleetLevel& level : fleet->m_FleetLevel)
                    m_MerchantShipTypes.insert(level.m_ShipType);
}

CMiniMapWrapper::~CMiniMapWrapper()
{
    // The texture is made on demand in OnDrawFrame, so -1 means there is nothing to release. It
    // goes back through the engine's GUI layer that created it, hence the checks along the way.
    if (m_PingTexture != -1 && m_GameEngine != nullptr)
        if (CALImplementation* layer = m_GameEngine->GetGameInterface())
            if (CALGUI* gui = layer->GetGUI())
                gui->ReleaseTexture(m_PingTexture);
    // Without this the parent would keep a pointer to a deleted child.
    if (CGUIWnd* parent = GetParent())
        parent->RemoveChild(this, false);
}

// Looks the window up by name on each call rather than keeping a pointer, which could dangle once
// the window is deleted. Callers must expect null.
CGUIWnd* CMiniMapWrapper::Placeholder() const
{
    if (!CGUICore::GetInstance())
        return nullptr;
    return GetGUIElementMap().FindWnd(m_Placeholder.GetString());
}

// --- Pings and marks -------------------------------------------------------------------------

void CMiniMapWrapper::AddPing(bool unique, int32 x, int32 z)
{
    const CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    // Without a world the clock counts as 0, so the ping then expires at the plain signal time.
    const int32 now = world != nullptr ? world->GetGameTime() : 0;
    // Held to the end, so that the search for a duplicate and the insertion are one step for other
    // threads.
    std::lock_guard<std::mutex> lock(m_Lock);
    // A unique ping is dropped when a ping of either kind already sits on exactly the same x and
    // z. The old one keeps its expiry, and an expired one still blocks the spot until DrawPings
    // removes it.
    if (unique && std::any_of(m_Pings.begin(), m_Pings.end(), [&](const SPing& ping) {
            return static_cast<int32>(ping.m_Position.m_x) == x && static_cast<int32>(ping.m_Position.m_z) == z;
        }))
        return;
    SPing ping;
    ping.m_Position = CFixedVector3(x, 0, z);
    ping.m_Flag = unique ? 1 : 0;
    // With a game time of 10000 and a signal time of 4000 the ping expires at 14000; DrawPings
    // derives its pulse from the time left.
    ping.m_Expiry = now + SignalTime();
    m_Pings.push_back(ping);
}

// Any flag other than 0 asks for a unique ping. The height is dropped, and x and z pass on as raw
// 20.12 values cut to 32 bits.
void CMiniMapWrapper::AddPing(const CFixedVector3& position, int32 flag)
{
    AddPing(flag != 0, static_cast<int32>(position.m_x), static_cast<int32>(position.m_z));
}

// Returns a copy made under the lock, so the caller can walk it while other threads add or clear
// pings.
std::vector<CMiniMapWrapper::SPing> CMiniMapWrapper::GetPings() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Pings;
}

void CMiniMapWrapper::ClearPings()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Pings.clear();
}

// Keeps each id once and does not look at the kind of disaster; UpdateTwister picks out the
// twisters.
void CMiniMapWrapper::AddDisaster(int32 hid)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (std::find(m_Twisters.begin(), m_Twisters.end(), hid) == m_Twisters.end())
        m_Twisters.push_back(hid);
}

// An id that is not in the list changes nothing.
void CMiniMapWrapper::RemoveDisaster(int32 hid)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::erase(m_Twisters, hid);
}

std::vector<int32> CMiniMapWrapper::GetTwisters() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Twisters;
}

// A marked ship's dot blinks even when the ship is not selected, until the mark is taken back. The
// set is not under m_Lock, so call this on the thread that runs UpdateShipDots.
void CMiniMapWrapper::SetShipMarked(int32 hid, bool marked)
{
    if (marked)
        m_Marked.insert(hid);
    else
        m_Marked.erase(hid);
}

// --- Geometry --------------------------------------------------------------------------------

RECT CMiniMapWrapper::GetExpandedRect()
{
    CGUIWnd* placeholder = Placeholder();
    RECT rect = placeholder != nullptr ? placeholder->GetPixelRect() : GetPixelRect();
    const float width = static_cast<float>(rect.right - rect.left);
    const float height = static_cast<float>(rect.bottom - rect.top);
    // The factor is negative, so adding it on the left and subtracting it on the right moves both
    // edges outwards. A width of 200 gives -41, and the rectangle becomes 282 wide around the same
    // centre.
    const int32 dx = static_cast<int32>(width * (1.0f - kDiagonal) / 2.0f);
    const int32 dy = static_cast<int32>(height * (1.0f - kDiagonal) / 2.0f);
    rect.left += dx;
    rect.top += dy;
    rect.right -= dx;
    rect.bottom -= dy;
    return rect;
}

// The inverse of WorldToMinimap, for a point in the coordinates of GetScreenRect. It scales the
// point to world units, shifts the origin to the world's centre, shrinks by kDiagonal, turns by
// kAngle and shifts back. The turn has to happen around the centre, or the map would swing about
// its corner.
CFixedVector3 CMiniMapWrapper::MinimapToWorld(int32 x, int32 y)
{
    const CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    CGUIWnd* placeholder = Placeholder();
    const RECT rect = placeholder != nullptr ? placeholder->GetScreenRect(false) : GetScreenRect(false);
    const int32 w = rect.right - rect.left;
    const int32 h = rect.bottom - rect.top;
    // The size is divided by below; a missing world or an empty rectangle yields the default
    // vector instead.
    if (world == nullptr || w <= 0 || h <= 0)
        return CFixedVector3();
    const float W = static_cast<float>(world->GetWorldWidth());
    const float H = static_cast<float>(world->GetWorldHeight());
    const float u = static_cast<float>(world->GetWorldWidth() * (x - rect.left)) / static_cast<float>(w);
    // Screen y grows downwards and world z upwards, so the height is measured from the bottom
    // edge: 50 pixels below the top of a 200 pixel map is three quarters of the world's height.
    const float v = static_cast<float>(world->GetWorldHeight() * (h - (y - rect.top))) / static_cast<float>(h);
    // In a world 400 wide the right edge has u = 400, and (400 - 200) / 1.414 gives about 141
    // units from the centre.
    const float du = (u - W / 2.0f) / kDiagonal;
    const float dv = (v - H / 2.0f) / kDiagonal;
    const float c = std::cos(kAngle);
    const float s = std::sin(kAngle);
    // Truncated, in 20.12 with the low word's sign kept.
    const auto fixed = [](float value) {
        // The fraction is cut before the shift, so results lie on whole world units: 141.7 becomes
        // 141, stored as 577536.
        return static_cast<int64>(static_cast<int32>(static_cast<uint32>(static_cast<int64>(static_cast<int32>(value))
                                                                         << 12)));
    };
    return CFixedVector3(fixed(c * du - s * dv + W / 2.0f), 0, fixed(s * du + c * dv + H / 2.0f));
}

// Takes raw 20.12 coordinates and returns a point relative to the placeholder's top left corner,
// since only the rectangle's size enters. It turns by -kAngle and stretches by kDiagonal, undoing
// MinimapToWorld. The world's centre gives dx = dz = 0 and lands at (100, 100) on a 200 by 200
// map. Without a world, or with one of no size, the point is (0, 0).
POINT CMiniMapWrapper::WorldToMinimap(int64 x, int64 z)
{
    const CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    CGUIWnd* placeholder = Placeholder();
    const RECT rect = placeholder != nullptr ? placeholder->GetRect(false) : GetRect(false);
    POINT point{0, 0};
    if (world == nullptr || world->GetWorldWidth() <= 0 || world->GetWorldHeight() <= 0)
        return point;
    const float W = static_cast<float>(world->GetWorldWidth());
    const float H = static_cast<float>(world->GetWorldHeight());
    const float wp = static_cast<float>(rect.right - rect.left);
    const float hp = static_cast<float>(rect.bottom - rect.top);
    const float dx = static_cast<float>(x) / 4096.0f - W / 2.0f;
    const float dz = static_cast<float>(z) / 4096.0f - H / 2.0f;
    const float c = std::cos(-kAngle);
    const float s = std::sin(-kAngle);
    point.x = static_cast<int32>(wp / W * ((c * dx - s * dz) * kDiagonal + W / 2.0f));
    point.y = static_cast<int32>(hp - hp / H * ((s * dx + c * dz) * kDiagonal + H / 2.0f));
    return point;
}

// --- Events ----------------------------------------------------------------------------------

int32 CMiniMapWrapper::OnMinimapForceNorth(const CGUIEventContext& /*context*/)
{
    if (m_GameEngine != nullptr)
        m_GameEngine->RequestCameraNorth();
    return 1;
}

// Sets the camera target in whole world units, so the raw values are divided by 4096; the height
// stays as it is. UpdateCurrentIsland comes last so that it runs with the new target in place.
void CMiniMapWrapper::MoveCameraTo(int32 x, int32 y)
{
    if (m_GameEngine == nullptr)
        return;
    const CFixedVector3 world = MinimapToWorld(x, y);
    m_GameEngine->m_CameraTarget.m_X = static_cast<float>(world.m_x) / 4096.0f;
    m_GameEngine->m_CameraTarget.m_Z = static_cast<float>(world.m_z) / 4096.0f;
    m_GameEngine->UpdateCurrentIsland();
}

int32 CMiniMapWrapper::OnMinimapLeftClick(const CGUIEventContext& context)
{
    MoveCameraTo(context.m_X, context.m_Y);
    return 1;
}

// Moves arrive with or without a button held; only a held left button drags the camera along,
// which makes a press and drag follow the pointer.
int32 CMiniMapWrapper::OnMinimapMouseMove(const CGUIEventContext& context)
{
    CGUICore* core = CGUICore::GetInstance();
    const CKeyDef left(CZQString("LBUTTON"));
    if (core != nullptr && core->GetInputEngine().IsKeyDown(nullptr, &left, false))
        MoveCameraTo(context.m_X, context.m_Y);
    return 1;
}

int32 CMiniMapWrapper::OnMinimapRightClick(const CGUIEventContext& context)
{
    if (m_GameEngine == nullptr)
        return 1;
    const CFixedVector3 world = MinimapToWorld(context.m_X, context.m_Y);
    // The posted coordinates are raw 20.12 values, not pixels, so the receiver needs no knowledge
    // of the map's size or turn.
    if (CGUICore* core = CGUICore::GetInstance())
        core->PostWindowMessage(122, {static_cast<int32>(world.m_x), static_cast<int32>(world.m_z), 1});
    return 1;
}

int32 CMiniMapWrapper::OnUpdateMinimap(const CGUIEventContext& /*context*/)
{
    const int32 local = m_GameEngine != nullptr ? m_GameEngine->m_CurPlayerID : -1;
    // The engine is used without a check here and below because local is -1 without one, and the
    // range test then leaves player null.
    CPlayer* player = local >= 0 && local <= 30 ? m_GameEngine->GetPlayer(local) : nullptr;
    if (player == nullptr)
        return 1;
    std::vector<int32> ships;
    player->GetShips(ships);
    std::vector<int32> warehouses;
    if (const CWorldManager* world = m_GameEngine->GetWorldManager())
        world->CollectPlayerWarehouses(local, warehouses);
    // Either button can be absent from the element map, so each is checked separately before it is
    // switched.
    if (CGUIWnd* button = GetGUIElementMap().FindWnd(m_SelectNextShip.GetString()))
        button->SetEnabled(!ships.empty());
    if (CGUIWnd* button = GetGUIElementMap().FindWnd(m_SelectNextWarehouse.GetString()))
        button->SetEnabled(!warehouses.empty());
    return 1;
}

// --- Drawing ---------------------------------------------------------------------------------

void CMiniMapWrapper::OnDrawFrame(const RECT& /*rect*/)
{
    CALImplementation* layer = m_GameEngine != nullptr ? m_GameEngine->GetGameInterface() : nullptr;
    CALGUI* gui = layer != nullptr ? layer->GetGUI() : nullptr;
    if (m_OverlaysShown && gui != nullptr) {
        // CreateMiniMapWrapper sets the engine only after construction, so the texture waits for
        // the first frame with overlays shown; -1 stands for not made yet.
        if (m_PingTexture == -1)
            m_PingTexture = gui->CreateTextureFromFile(kPingTexture);
        const RECT expanded = GetExpandedRect();
        CGUIWnd* placeholder = Placeholder();
        if (placeholder != nullptr && placeholder->IsVisible(true)) {
            // Command 76 carries the place as floats: top, left, width, height.
            CALGUI::SLayerLook look;
            Bits(static_cast<float>(expanded.top), look.m_Rect[0]);
            Bits(static_cast<float>(expanded.left), look.m_Rect[1]);
            Bits(static_cast<float>(expanded.right - expanded.left), look.m_Rect[2]);
            Bits(static_cast<float>(expanded.bottom - expanded.top), look.m_Rect[3]);
            look.m_Flag = m_RotateWithCamera ? 1 : 0;
            Bits(kAngle, look.m_Value);
            look.m_Byte1 = 1;
            look.m_Byte2 = 1;
            const float texture[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            std::memcpy(look.m_Block, texture, sizeof(texture));
            gui->SetLayerLook(true, look);
            ++m_ViewsHanded;
        }
        DrawPings(expanded);
        // The button mirrors the camera instead of its own clicks, so it also changes when the
        // camera is turned by other means. The engine cannot be null here, since gui was reached
        // through it.
        GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(m_ForceNorth)->SetToggled(IsNorth(m_GameEngine->m_CameraYaw),
                                                                                       false);
    }
    // Rebuilt on each call, even with the overlays hidden, so ships that left the selection stop
    // blinking. The first 0 or -1 ends the list: 12, 7, 0, 9 keeps 12 and 7.
    m_Selected.clear();
    if (const CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr)
        for (int32 hid : world->GetSelection()) {
            if (hid == 0 || hid == -1)
                break;
            m_Selected.insert(hid);
        }
}

// Draws each live ping as a pulsing quad. The caller must have checked the engine and its GUI
// layer, as both are used unchecked here. The rectangle passed in is already widened by kDiagonal,
// so the positions are only turned and not stretched again.
void CMiniMapWrapper::DrawPings(const RECT& expanded)
{
    const CWorldManager* world = m_GameEngine->GetWorldManager();
    CALGUI* gui = m_GameEngine->GetGameInterface()->GetGUI();
    if (world == nullptr || world->GetWorldWidth() <= 0 || world->GetWorldHeight() <= 0)
        return;
    const int32 now = world->GetGameTime();
    // Each ping pulses four times in its life: a signal time of 4000 gives periods of 1000.
    const int32 period = SignalTime() / 4;
    const float size = g_pGUIBalancing != nullptr ? static_cast<float>(g_pGUIBalancing->GetMinimapSignalSize()) : 0.0f;
    const float cx = static_cast<float>(expanded.left + expanded.right) / 2.0f;
    const float cy = static_cast<float>(expanded.top + expanded.bottom) / 2.0f;
    const float hw = static_cast<float>(expanded.right - expanded.left) / 2.0f;
    const float hh = static_cast<float>(expanded.bottom - expanded.top) / 2.0f;
    const float c = std::cos(kAngle);
    const float s = std::sin(kAngle);
    std::lock_guard<std::mutex> lock(m_Lock);
    // Removal comes before the period test, so old pings leave the list even when nothing can be
    // drawn. A ping whose expiry equals the current time still lives.
    std::erase_if(m_Pings, [&](const SPing& ping) { return ping.m_Expiry < now; });
    // A signal time below 4 ms has no pulse: such pings are not drawn.
    if (period <= 0)
        return;
    for (const SPing& ping : m_Pings) {
        // The time left counts down, so f climbs from just above 0 to 1 in each period and then
        // starts again. With a period of 1000 and 3200 left, r is 200 and f is 0.8.
        const int32 r = (ping.m_Expiry - now) % period;
        const float f = 1.0f - static_cast<float>(r) / static_cast<float>(period);
        // Opaque for the first half of the pulse, then fading to about half: f = 0.8 gives 178 and
        // f = 1 gives 127.
        const uint32 alpha = f <= 0.5f ? 255u : static_cast<uint32>((1.5f - f) * 255.0f);
        // The factor is 1/350, so a signal size of 35 at f = 1 gives 0.1, a quad one tenth as wide
        // as the expanded map.
        const float scale = size * f * 0.0028571428f;
        // Maps the world's width to -1..1 around its centre: x = 300 in a world 400 wide gives 300
        // / 200 - 1 = 0.5, half way from the centre to the right edge before the turn.
        const float u = (static_cast<float>(static_cast<int32>(ping.m_Position.m_x)) /
                             (static_cast<float>(world->GetWorldWidth()) * 4096.0f / 2.0f) -
                         1.0f) *
                        hw;
        // The negative half height flips the axis, as world z grows upwards and screen y
        // downwards.
        const float v = (static_cast<float>(static_cast<int32>(ping.m_Position.m_z)) /
                             (static_cast<float>(world->GetWorldHeight()) * 4096.0f / 2.0f) -
                         1.0f) *
                        -hh;
        // The same turn as in WorldToMinimap; the signs differ because v already points down the
        // screen.
        const float px = cx + c * u - s * v;
        const float py = cy + s * u + c * v;
        const float ex = hw * scale;
        const float ey = hh * scale;
        // Left-top, left-bottom, right-top, right-bottom.
        const float positions[4][2] = {{px - ex, py - ey}, {px - ex, py + ey}, {px + ex, py - ey}, {px + ex, py + ey}};
        const float uvs[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
        // Alpha goes into the top byte above the fixed colour: 178 is 0xB2, which gives
        // 0xB2FF0000.
        const uint32 colour = alpha << 24 | 0xFF0000u;
        const uint32 colours[4] = {colour, colour, colour, colour};
        gui->DrawTexturedQuad(positions, uvs, colours, m_PingTexture, 0, 0);
    }
}

// --- Per-frame steps -------------------------------------------------------------------------

void CMiniMapWrapper::CentreOn(CGUIWnd* window, const CFixedVector3& position)
{
    // The point is relative to the placeholder, so the window has to be a child of it or of a
    // window with the same origin.
    const POINT point = WorldToMinimap(position.m_x, position.m_z);
    const RECT rect = window->GetRect(false);
    // The far edges are the near edges plus the full size, so an odd size survives the halving: a
    // width of 15 at x = 100 spans 93 to 108.
    const int32 width = rect.right - rect.left;
    const int32 height = rect.bottom - rect.top;
    window->SetRect(point.x - width / 2, point.y - height / 2, point.x - width / 2 + width,
                    point.y - height / 2 + height);
}

namespace
{

// An object of the map: not -1 or 0, existing and not the engine's own.
CHandle* MapObject(int32 hid, CWorldManager* world)
{
    if (hid == -1 || hid == 0)
        return nullptr;
    CHandle* object = GetHandleByHID(hid, world);
    return object != nullptr && !object->IsEngineObject() ? object : nullptr;
}

// Used to keep objects on undiscovered tiles off the map, where a dot would give their place away.
bool Uncovered(CWorldManager* world, const CFixedVector3& position)
{
    const POINT tile = PositionToTile(position);
    return world->IsTileDiscovered(tile.x, tile.y);
}

} // namespace

// Hands out the dots in the order of players and their ships. A dot belongs to no fixed ship, so
// place, colour and blinking are set anew on each call and the dots left over are hidden. The
// blinking follows the selection as OnDrawFrame last stored it.
void CMiniMapWrapper::UpdateShipDots()
{
    CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return;
    const uint32 grey = g_pGUIBalancing != nullptr ? static_cast<uint32>(g_pGUIBalancing->GetMinimapGrayedOutColor()) : 0u;
    size_t dot = 0;
    for (int32 index = 0; index < 30; ++index) {
        CPlayer* player = m_GameEngine->GetPlayer(index);
        // Player 15 gets dots even while not marked active.
        if (player == nullptr || !(player->m_IsPlayerActive || player->m_PlayerID == 15))
            continue;
        std::vector<int32> ships;
        player->GetShips(ships);
        for (int32 hid : ships) {
            CHandle* ship = MapObject(hid, world);
            // A skipped ship uses up no dot, so the visible dots stay packed at the start of the
            // list.
            if (ship == nullptr || ship->GetStatus() == CHandle::STATUS_HIDDEN || !Uncovered(world, ship->m_Position))
                continue;
            if (dot >= m_ShipDots.GetCount()) {
                // A further dot from the template, beside the first one.
                const std::string name = "MINIMAP_SHIP_DOT" + std::to_string(m_ShipDots.GetCount());
                // The first dot supplies the parent, because CentreOn works in the placeholder's
                // coordinates and a new dot must share them.
                CGUIWnd* first = GetGUIElementMap().FindWnd(m_ShipDots.GetName(0).c_str());
                CGUIWnd* parent = first != nullptr ? first->GetParent() : nullptr;
                // The label is created before its name joins m_ShipDots, so a failure leaves the
                // list as it was. The break ends only this player's ships; the next player's loop
                // goes on.
                if (parent == nullptr ||
                    CDynamicGUIElementManager::GetInstance()->CreateLabel("MINIMAP_SHIPDOT_TEMPLATE", name.c_str(),
                                                                          parent) == nullptr)
                    break;
                m_ShipDots.Add(name.c_str());
            }
            CGUIWndLabel* label = m_ShipDots[dot];
            label->SetVisible(true, true, true);
            label->SetColor(m_MerchantShipTypes.count(ship->m_GUID) != 0 ? grey : player->m_Color);
            CentreOn(label, ship->m_Position);
            // Blinking is tied to the dot's name, not to the ship, so it must be stopped
            // explicitly: the same dot may have stood for a selected ship on the last call.
            if (m_Selected.count(hid) != 0 || m_Marked.count(hid) != 0)
                CBlinkManager::GetInstance()->StartBlink(m_ShipDots.GetName(dot));
            else
                CBlinkManager::GetInstance()->StopBlink(m_ShipDots.GetName(dot));
            ++dot;
        }
    }
    // With five dots and three ships shown, dots 3 and 4 are hidden here; otherwise they would
    // stay where earlier ships were.
    for (; dot < m_ShipDots.GetCount(); ++dot)
        m_ShipDots[dot]->SetVisible(false, true, true);
}

// Shows one dot for each of three factions at the player's warehouse on the first island listed
// for that player. A missing player, island or warehouse leaves the dot hidden.
void CMiniMapWrapper::UpdateFactionDots()
{
    CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return;
    // The players are searched once and their indices kept; the range test below filters out an
    // index that fits no player slot.
    if (!m_FactionPlayersFound) {
        const int32 nations[3] = {2, 1, 4};
        for (int32 i = 0; i < 3; ++i)
            m_FactionPlayers[i] = m_GameEngine->FindPlayerByValue(nations[i]);
        m_FactionPlayersFound = true;
    }
    for (int32 i = 0; i < 3; ++i) {
        bool visible = false;
        const int32 player = m_FactionPlayers[i];
        const std::vector<int32> islands =
            player >= 0 && player < 30 ? world->GetIslandsWithPlayer(player) : std::vector<int32>();
        CIsland* island = islands.empty() ? nullptr : world->GetIsland(islands.front());
        if (CHandle* warehouse = island != nullptr ? MapObject(island->GetWarehouseHID(player), world) : nullptr) {
            // Visibility is worked out on each call while the place is set only in the first pass,
            // so a dot appears where it was put once its tile is discovered.
            visible = Uncovered(world, warehouse->m_Position);
            if (!m_FactionDotsPlaced)
                CentreOn(m_FactionDots[i], warehouse->m_Position);
        }
        m_FactionDots[i]->SetVisible(visible, true, true);
    }
    m_FactionDotsPlaced = true;
}

// There is one marker for all twisters. It is hidden first and shown again only for a live
// twister, so it vanishes with the last one; with several in the list the last one decides its
// place.
void CMiniMapWrapper::UpdateTwister()
{
    CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    CGUIWndLabel* marker = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(m_Twister);
    marker->SetVisible(false, true, true);
    if (world == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_Lock);
    for (int32 hid : m_Twisters) {
        // An id whose object is gone is skipped but stays in the list until RemoveDisaster takes
        // it out.
        CHandle* object = MapObject(hid, world);
        auto* disaster = object != nullptr ? static_cast<CPropertyDisaster*>(object->GetProperty(PROPERTYTYPE_DISASTER))
                                           : nullptr;
        // -1 without disaster data.
        if (disaster == nullptr || disaster->GetDisasterType() != CPropertyDisaster::TYPE_TWISTER)
            continue;
        CentreOn(marker, object->m_Position);
        marker->SetVisible(true, true, true);
    }
}

// Draws the route of a selected ship as one dotted line window. The window is created when first
// needed, found again by its name on later calls, and gets fresh points each time.
void CMiniMapWrapper::UpdateTradeRouteLine()
{
    CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    const int32 local = m_GameEngine != nullptr ? m_GameEngine->m_CurPlayerID : -1;
    if (world == nullptr || local < 0 || local >= CGameEngine::kPlayerCount)
        return;
    // The first selected ship of the local player on one of its routes.
    const CTradeRoute* route = nullptr;
    for (int32 hid : world->GetSelection()) {
        CHandle* object = GetHandleByHID(hid, world);
        const auto* ship =
            object != nullptr ? dynamic_cast<const CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
        // Other players' ships are passed over, so selecting one never reveals its route.
        if (ship == nullptr || object->m_PlayerID != local)
            continue;
        // A ship whose id matches no route does not end the search; the next selected ship is
        // tried.
        route = ship->GetTradeRoute(ship->m_tradeRouteID);
        if (route != nullptr)
            break;
    }
    // Two pointers tell two cases apart: found null means the line must still be created, while
    // found set with line null means the name belongs to another kind of window, and the method
    // then leaves it alone.
    CGUIWnd* found = GetGUIElementMap().FindWnd(kRouteLine);
    auto* line = dynamic_cast<CGUIWndDotlineButton*>(found);
    if (route == nullptr) {
        if (found != nullptr)
            found->SetVisible(false, true, false);
        return;
    }
    std::vector<int32> ids;
    route->GetWaypointIDs(ids);
    if (ids.empty())
        return;
    CGUIWnd* placeholder = Placeholder();
    if (line == nullptr && found == nullptr && placeholder != nullptr) {
        line = CDynamicGUIElementManager::GetInstance()->CreateDotlineButton("", kRouteLine, nullptr);
        if (line == nullptr)
            return;
        if (g_pGUIBalancing != nullptr) {
            const RouteLineSetting& setting = g_pGUIBalancing->GetStrategymapSettings().m_RouteLines[0];
            line->SetOption(setting.m_AdditiveBlending ? 1 : 0);
            line->SetTexture(m_RouteLineTexture);
            line->SetPattern(setting.m_Width);
            line->SetColor(static_cast<uint32>(setting.m_Color));
            // The scale is 20.12 and taken in hundredths: a raw 8192 is 2.0 and gives a factor of
            // 0.02.
            line->SetLengthFactor(static_cast<float>(setting.m_Scale) / 4096.0f * 0.01f);
            // The cast drops the fraction, so a raw velocity of 10240, which is 2.5, is passed on
            // as 2.
            line->SetFurtherValue(static_cast<int32>(setting.m_Velocity / 4096));
        }
        line->SetZOrder(5, false);
        // Added only after its setup, and to the placeholder, because the points from
        // WorldToMinimap are relative to that window.
        placeholder->AddChild(line);
    }
    if (line == nullptr)
        return;
    line->SetVisible(true, true, false);
    // A closed line: from the last waypoint through all of them; a stop at the
    // trading post of the stop before it adds no point.
    std::vector<POINT> points;
    int32 previousPost = -1;
    bool havePrevious = false;
    const auto add = [&](int32 id) {
        const CTradeRouteWaypoint* waypoint = route->FindWaypoint(id);
        if (waypoint == nullptr)
            return;
        // A waypoint that is no stop counts as -1, so it adds its point and also resets the
        // comparison for the stop after it.
        const int32 post = waypoint->m_waypointType == CTradeRouteWaypoint::TYPE_STOP ? waypoint->GetTarget(false) : -1;
        // Stops at posts 5, 5 and 8 give the points 8, 5, 8: the last stop opens the line, the
        // second 5 is dropped, and 8 closes it.
        if (post != -1 && havePrevious && post == previousPost)
            return;
        previousPost = post;
        havePrevious = true;
        CFixedVector3 at;
        waypoint->GetPosition(at);
        points.push_back(WorldToMinimap(at.m_x, at.m_z));
    };
    // Starting with the last waypoint closes the loop: ids 1, 2, 3 are visited as 3, 1, 2, 3.
    add(ids.back());
    for (int32 id : ids)
        add(id);
    line->SetPoints(points, true);
    m_RouteLineNames[route->m_id] = kRouteLine;
}

// The object comes from new and no pointer to it is kept here, so the caller has to hold on to the
// result. The engine is set before the caller gets it; until then the methods treat the map as
// having no world.
CMiniMapWrapper* CreateMiniMapWrapper(CGameEngine* engine)
{
    auto* minimap = new CMiniMapWrapper();
    minimap->SetGameEngine(engine);
    return minimap;
}
