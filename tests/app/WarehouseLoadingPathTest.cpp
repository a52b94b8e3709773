// The ship's drag and drop in the running program on the bundled map: the
// player's trade ship lies at its Kontor with 30 t in its first hold and is
// selected through the hover test; its first hold button is dragged with
// the mouse onto the Kontor in the world. During the drag the Kontor's model
// carries the drop-target highlight and layer 16 holds the transfer radius
// at the ship; the drop moves the whole hold into the Kontor at a later
// tick through the transfer popup and the lock-step command path, and
// leaves no highlight.

#include "AppTestSupport.h"
#include "MenuPathSupport.h"
#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "ShipByObjectSupport.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "al/ALImplementation.h"
#include "al/ALInfluence.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/objectmenus/ShipMenu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
constexpr int32 kTradeShip = 104001;
constexpr int32 kWare = 1;
constexpr int32 kHighlight = 0x20000000;
constexpr int32 kTransferLayer = 16;

using QuorTest::Named;

int32 Fail(int32 code, const char* what)
{
    std::fprintf(stderr, "warehouse loading path: %s\n", what);
    return code;
}

int32 RenderFlags(CHandle* object)
{
    auto* mesh = object ? dynamic_cast<CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
    return mesh ? mesh->GetRenderFlags() : 0;
}

// The transfer radius: an area of layer 16 among the layer's areas.
bool HasTransferArea(CGameEngine& engine)
{
    const CALInfluence* influence = CALImplementation::GetInfluence(engine.GetGameInterface());
    CShipmenuListener* menu = GetShipMenu(&engine);
    if (!influence || !menu || menu->m_TransferRadiusAreaID < 0)
        return false;
    const CALInfluence::SArea* area = influence->FindArea(menu->m_TransferRadiusAreaID);
    return area && area->m_Layer == kTransferLayer;
}

int32 RunDragToKontor(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (!program.Start(commandLine))
        return 3;
    auto framesUntil = [&](int32 count, const std::function<bool()>& done) {
        return program.FramesUntil(count, done);
    };
    auto engine = [] { return g_MainControl ? g_MainControl->m_GameEngine : nullptr; };
    if (!framesUntil(600, [&] { return engine() && engine()->GetGameTime() >= 1000; }))
        return Fail(4, "the game does not run");
    CShipmenuListener* menu = GetShipMenu(engine());
    CWorldManager* world = engine()->GetWorldManager();
    const int32 player = engine()->m_CurPlayerID;
    CIsland* island = world ? world->GetIsland(1) : nullptr;
    CHandle* kontor = island ? GetHandleByHID(island->GetWarehouseHID(player), world) : nullptr;
    if (!menu || !kontor || !kontor->GetCity())
        return Fail(5, "no ship menu or no Kontor of the player on island 1");
    CWarehouse* warehouse = kontor->GetCity();
    CHandle* ship = QuorTest::MakeShipByObject(*world, *kontor, player, kTradeShip);
    auto* transport = ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    auto* shipProperty = ship ? dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    if (!transport || !shipProperty)
        return Fail(6, "no trade ship of the player by the Kontor");
    transport->SetSlot(0, kWare, 30, false, 0);
    const int32 stockBefore = warehouse->GetStock(kWare);
    if (!framesUntil(60, [&] { return shipProperty->GetFirstTradePartner() == kontor->m_ID; }))
        return Fail(7, "the ship does not lie at the Kontor");

    world->ClearSelection();
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtObject(*engine(), *ship, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(8, "the ship is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndFrame* frame = Named<CGUIWndFrame>("OBJECTMENU_SHIP");
    CGUIWndButton* hold = Named<CGUIWndButton>("SHIP_CARGO_ICON1");
    if (!framesUntil(60, [&] { return frame && frame->IsVisible() && hold && hold->IsVisible(true); }))
        return Fail(9, "the ship menu does not show the first hold");
    int32 kx = 0;
    int32 ky = 0;
    if (!QuorTest::AimAtObject(*engine()->GetGameInterface(), *kontor, kScreenWidth, kScreenHeight, 20, kx, ky))
        return Fail(10, "the Kontor is not on the screen");

    // Pressed on the hold, moved past the drag threshold, then over the Kontor.
    using namespace Platform;
    const RECT r = hold->GetPixelRect();
    const int32 hx = (r.left + r.right) / 2;
    const int32 hy = (r.top + r.bottom) / 2;
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, hx, hy);
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, kMouseLeft, hx, hy);
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, (hx + kx) / 2, (hy + ky) / 2);
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, kx, ky);
    if (!framesUntil(10, [&] { return engine()->m_HoverHID == kontor->m_ID; })) {
        std::fprintf(stderr, "hover %d, Kontor %d\n", engine()->m_HoverHID, kontor->m_ID);
        return Fail(11, "the Kontor under the dragged button is not hovered");
    }
    // One more move over the Kontor: the drop listener hears the drag there.
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, kx + 1, ky);
    program.Frame();
    if ((RenderFlags(kontor) & kHighlight) == 0)
        return Fail(12, "the Kontor is not lit as the drop target");
    if (!HasTransferArea(*engine()))
        return Fail(13, "no transfer radius on layer 16 during the drag");
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, kMouseLeft, kx + 1, ky);
    if (!framesUntil(60, [&] { return transport->GetSlot(0).m_amount == 0; })) {
        std::fprintf(stderr, "hold %d\n", transport->GetSlot(0).m_amount);
        return Fail(14, "the drop did not unload the hold");
    }
    if (warehouse->GetStock(kWare) != stockBefore + 30 * 1000)
        return Fail(15, "the Kontor did not receive the hold");
    if ((RenderFlags(kontor) & kHighlight) != 0 || menu->m_TransferRadiusAreaID != -1 ||
        !menu->m_HighlightedObjects.empty())
        return Fail(16, "a highlight stayed after the drop");
    CGUIWndFrame* popup = Named<CGUIWndFrame>("POPUP_TRANSFER_AMOUNT");
    if (!popup || popup->IsVisible())
        return Fail(17, "the drop without Shift showed the amount popup");
    return 0;
}

class WarehouseLoadingPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(WarehouseLoadingPathTest, AHoldDraggedOntoTheKontorInTheWorldUnloadsIntoIt)
{
    ExpectBundledMapRunEndsWell(RunDragToKontor, 120);
}
