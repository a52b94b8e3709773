// The native families of goods transfers (group 14: the carriers between
// producers, workshops and warehouses) and of the named dummies (group 20).
// Amounts are kilograms; wares are 0 to 67.

#include "Game/KIEngine/KIAPINatives.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/KIModule.h"
#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/UpgradedValue.h"
#include "engine/base/FixedPoint.h"

#include <algorithm>
#include <vector>

namespace KINative
{

// With both numbers at -1 the text is already the full name and is only cut to 511 characters.
// Otherwise FormatDummyName appends the numbers to the first 488 characters. ScanNames passes the
// running number as index and the fixed one as sub.
CZQString DummyName(const std::string& text, int32 index, int32 sub)
{
    if (index == -1 && sub == -1)
        return CZQString(text.substr(0, 511).c_str());
    // The two numbers (up to 11 characters each and "_") fit in the rest.
    return FormatDummyName(text.substr(0, 511 - 23).c_str(), index, sub);
}

} // namespace KINative

using namespace KINative;

namespace
{

// The ids by which a script call is matched to its native. The first block is handled by
// CallGoodsFunction, the block after the gap by CallDummyFunction. A new id needs a case in one of
// the two and a row in the table at the end, otherwise the call comes back as not handled.
enum EKIGoodsFunction : int32 {
    FN_CHOOSE_WARE_TO_FETCH = 0xEE03CA,
    FN_RESERVE_TRANSFER = 0xECD8B8,
    FN_LOAD_GOODS = 0xE6A170,
    FN_ADD_GOODS_TO_MODULE_OBJECT = 0xE7D6A9,
    FN_TAKE_PRODUCTION_STOCK = 0xE12746,
    FN_GET_WARE_FILL_PERCENT = 0xEF2A34,
    FN_GET_TRANSPORTER_VALUE = 0xE5B78E,

    FN_GET_DUMMY_COUNT = 0x147E6D1,
    FN_GET_SUB_DUMMY_COUNT = 0x14C670B,
    FN_GET_NAMED_DUMMY_POSITION = 0x149B850,
    FN_GET_INDEXED_DUMMY_POSITION = 0x14819BE,
    FN_GET_SUB_DUMMY_POSITION = 0x141A2F8,
    FN_GET_DUMMY_PLACEMENT = 0x144428B,
    FN_GET_DUMMY_PLACEMENT_2D = 0x149E858,
    FN_IS_DUMMY_BLOCKED = 0x148D732,
    FN_COUNT_BLOCKED_DUMMIES = 0x1427525,
    FN_FIND_FREE_DUMMY = 0x1469112,
    FN_FIND_FREE_DUMMY_PLAIN = 0x14F2D98,
    FN_FIND_FREE_DUMMY_NEAR = 0x14B9B96,
    FN_FIND_RANDOM_FREE_DUMMY = 0x1429437,
    FN_OCCUPY_DUMMY = 0x14A31B9,
    FN_RELEASE_DUMMY = 0x146F160,
    FN_GET_DUMMY_OCCUPANT = 0x141E602,
};

// Kilograms in a ton. Scripts and balancing data give some values in tons, and these are
// multiplied by this before they meet a stock or a room.
constexpr int32 kTon = 1000;
// Without a transport property a carrier takes three tons.
constexpr int32 kDefaultTransportCapacity = 3000;
// The checking mode looks one tile in front of the dummy, at objects of the
// registry of buildings and units.
constexpr int64 kTile = 4096;
constexpr int32 kCheckRegistry = 3;

// A null object and an object without the property both give null, so callers can pass on an
// unchecked handle and test only the result.
CPropertyProduction* ProductionOf(CHandle* object)
{
    return object ? dynamic_cast<CPropertyProduction*>(object->GetProductionProperty()) : nullptr;
}

CPropertyFactory* FactoryOf(CHandle* object)
{
    return object ? dynamic_cast<CPropertyFactory*>(object->GetProperty(PROPERTYTYPE_FACTORY)) : nullptr;
}

// The product of the object's farm or factory; -1 without one.
int32 ProductOf(CHandle* object)
{
    // The product is read from the property data, not from the running production, and only for
    // objects that have a production at all.
    const CPropertyDataContainer* data = ProductionOf(object) ? object->GetPropertyData() : nullptr;
    const CPropertyDataWareProduction* production = data ? data->GetWareProduction() : nullptr;
    return production ? production->GetProduct() : -1;
}

// The stock is read and changed on the city, not on the building, so warehouses that return the
// same city draw on one stock. Null stands for every object that is not a warehouse.
CWarehouse* WarehouseCityOf(CHandle* object)
{
    return object && object->IsWarehouse() ? object->GetCity() : nullptr;
}

// Kilograms one trip can carry. The slot capacity is given in tons, so a value of 4 becomes 4000.
// It is asked for with a default-built feature list, not with one taken from the transporter.
int32 TransportCapacity(CHandle* transporter)
{
    const CPropertyDataContainer* data = transporter ? transporter->GetPropertyData() : nullptr;
    const CPropertyDataTransport* transport =
        transporter && transporter->HasProperty(PROPERTYTYPE_TRANSPORT) && data ? data->GetTransport() : nullptr;
    return transport ? transport->GetSlotCapacity(SFeatureList()) * kTon : kDefaultTransportCapacity;
}

// What the source can give of the ware: its unreserved product, or a
// warehouse's stock in whole tons; false for a source that is neither.
bool Available(CHandle* source, int32 ware, int32& amount)
{
    // Set before any branch, so a false result also leaves 0 behind.
    amount = 0;
    // The producer branch comes first and applies only when the source makes exactly this ware.
    // For other wares the source can still count as a warehouse.
    if (CPropertyProduction* production = ProductionOf(source); production && ProductOf(source) == ware) {
        amount = std::max(0, production->GetGoods(true));
        return true;
    }
    if (CWarehouse* city = WarehouseCityOf(source)) {
        // Dividing and multiplying back drops the part below a ton: 2750 becomes 2000. With 999
        // the amount is 0, yet the result is still true, because the source does deal in the ware.
        amount = std::max(0, city->GetStock(ware)) / kTon * kTon;
        return true;
    }
    return false;
}

// The target's room for the ware: a factory's raw-material room, a
// warehouse's free capacity, a producer's free product store.
int32 Room(CHandle* target, int32 ware)
{
    if (CPropertyFactory* factory = FactoryOf(target)) {
        int32 capacity = 0, needed = 0, reserved = 0, stock = 0;
        // The four values are needed only for the call; what counts is whether the ware is a raw
        // material of this factory. If it is not, the later branches are tried, so a factory asked
        // about its own product ends at the product store.
        if (factory->GetRawStore(ware, capacity, needed, reserved, stock))
            return std::max(0, factory->GetFreeRawCapacity(ware));
    }
    if (CWarehouse* city = WarehouseCityOf(target))
        return std::max(0, city->GetCapacity() - city->GetStock(ware));
    // Goods already reserved for a carrier still lie in the store, so the full stock is subtracted
    // here and not just the unreserved part. With a store of 10000 and 4000 in it, 6000 is free.
    if (CPropertyProduction* production = ProductionOf(target); production && ProductOf(target) == ware)
        return std::max(0, production->GetProductionValue() - production->GetGoods(false));
    return 0;
}

// Only factories keep a booking of incoming goods; for a warehouse or a plain producer this does
// nothing. A negative amount gives booked room back, which LoadGoods relies on.
void ReserveRoom(CHandle* target, int32 ware, int32 amount)
{
    if (CPropertyFactory* factory = FactoryOf(target))
        factory->ReserveRawCapacity(ware, amount);
}

// Returns the ware the module's object should fetch from the supplier, or -1 for none. Without a
// factory of its own it takes the supplier's product once the asked number of tons lies there
// unreserved. A factory ignores the tons and looks for whichever raw material it can use.
int32 ChooseWareToFetch(CHandle* self, CHandle* supplier, int32 tons)
{
    CPropertyProduction* supply = ProductionOf(supplier);
    CPropertyFactory* factory = FactoryOf(self);
    if (!factory) {
        if (!supply)
            return -1;
        return supply->GetGoods(true) >= tons * kTon ? ProductOf(supplier) : -1;
    }
    const CPropertyDataContainer* data = self->GetPropertyData();
    const CPropertyDataFactory* factoryData = data ? data->GetFactory() : nullptr;
    // A factory that is producing fetches nothing, and without its data the raw materials are
    // unknown.
    if (factory->m_IsProducing || !factoryData)
        return -1;
    struct SStore {
        int32 ware = 0;
        int32 free = 0;
        int32 needed = 0;
        int32 stock = 0;
    };
    // A raw material for which GetRawStore fails keeps free at 0 and so drops out when the
    // candidates are collected.
    SStore stores[2];
    const int32 wares[2] = {factoryData->GetRawMaterial1(), factoryData->GetRawMaterial2()};
    for (int32 i = 0; i < 2; ++i) {
        int32 capacity = 0, reserved = 0;
        stores[i].ware = wares[i];
        // Room already promised to other carriers is taken off too: capacity 8000, 3000 reserved
        // and 1000 in stock leave 4000.
        if (factory->GetRawStore(wares[i], capacity, stores[i].needed, reserved, stores[i].stock))
            stores[i].free = capacity - reserved - stores[i].stock;
    }
    // The store with more free room goes first, and a tie goes to the first store. The first store
    // also wins with less room when it lacks what it needs and the second does not: with free room
    // of 2000 and 5000, stock 500 of 1000 needed against 3000 of 1000, the first is still served
    // first.
    const bool firstFirst = stores[0].free >= stores[1].free ||
                            (stores[0].stock < stores[0].needed && stores[1].stock >= stores[1].needed);
    std::vector<int32> candidates;
    // The order decides which ware is returned when the supplier has both. Stores without room are
    // left out, as are ware numbers of 0 or less.
    for (int32 i : firstFirst ? std::vector<int32>{0, 1} : std::vector<int32>{1, 0})
        if (stores[i].ware > 0 && stores[i].free > 0)
            candidates.push_back(stores[i].ware);
    CWarehouse* city = supplier ? supplier->GetCity() : nullptr;
    // For the supplier's own product any unreserved amount is enough. A city stock must hold a
    // full ton, because Available rounds warehouse stock down and 999 would load nothing.
    for (int32 ware : candidates) {
        if (supply && ProductOf(supplier) == ware && supply->GetGoods(true) > 0)
            return ware;
        if (city && city->GetStock(ware) >= kTon)
            return ware;
    }
    return -1;
}

// Books a transfer before the carrier sets out and returns the booked kilograms. A missing object
// gives 0, a source that cannot supply the ware gives -1, and a source that is merely empty or a
// target that is full gives 0. The result is what LoadGoods later expects as its reservation.
int32 ReserveTransfer(CHandle* transporter, int32 ware, CHandle* source, CHandle* target)
{
    if (!transporter || !source || !target)
        return 0;
    int32 available = 0;
    if (!Available(source, ware, available))
        return -1;
    // The tightest of the three limits wins: 5000 available, 3000 carrying capacity and 2500 room
    // give 2500.
    const int32 amount = std::max(0, std::min({available, TransportCapacity(transporter), Room(target, ware)}));
    ReserveRoom(target, ware, amount);
    // A producer's goods are marked so that the next carrier does not count on them. Warehouse
    // stock gets no such mark, which is one reason why LoadGoods works out the amount again.
    if (CPropertyProduction* production = ProductionOf(source); production && ProductOf(source) == ware)
        production->m_ReservedGoods += amount;
    return amount;
}

// Replaces the booking with the real load: it gives the old reservation back, measures supply and
// room afresh, takes the goods from the source and books the target's room for what was loaded.
// The returned amount can therefore be smaller or larger than the reservation. Nothing is changed
// if an object is missing or the source cannot supply the ware.
int32 LoadGoods(CHandle* transporter, int32 ware, int32 reservation, CHandle* source, CHandle* target)
{
    if (!transporter || !source || !target)
        return 0;
    CPropertyProduction* production = ProductionOf(source);
    const bool fromProducer = production && ProductOf(source) == ware;
    CWarehouse* city = fromProducer ? nullptr : WarehouseCityOf(source);
    if (!fromProducer && !city)
        return 0;
    // The earlier reservation goes back; never below nothing reserved.
    reservation = std::max(0, reservation);
    // This must happen before Available is called, or the carrier's own reservation would count
    // against it. With 5000 in the store and 3000 reserved for this carrier, only 2000 would look
    // available; after the release it is 5000.
    if (fromProducer)
        production->m_ReservedGoods -= std::min(reservation, std::max(0, production->m_ReservedGoods));
    // The same goes for the target: the room held for this carrier must be free again before Room
    // measures it.
    ReserveRoom(target, ware, -reservation);
    int32 available = 0;
    Available(source, ware, available);
    const int32 amount = std::max(0, std::min({Room(target, ware), TransportCapacity(transporter), available}));
    if (fromProducer)
        production->TakeGoods(amount);
    else
        city->ChangeStock(ware, -amount);
    // The room stays booked while the load is on its way. AddGoodsToModuleObject clears it on
    // arrival when its flag is set.
    ReserveRoom(target, ware, amount);
    return amount;
}

// How full the object is with the ware, in percent, or 0 if it does not hold the ware. The free
// flag means something different for each kind: unreserved goods instead of all goods for a
// product store, remaining room for a raw-material store, and a stock-based scale ending at 50 for
// a warehouse.
int32 FillPercent(CHandle* object, int32 ware, bool free)
{
    // Works in 64 bits so that the multiplication by 100 cannot overflow for 32-bit amounts. The
    // result is cut, not rounded: 1999 of 3000 gives 66. A negative value gives 0, and so does a
    // capacity of 0, which also avoids the division by zero.
    const auto percent = [](int64 value, int64 capacity) {
        return capacity > 0 ? static_cast<int32>(std::max<int64>(0, value) * 100 / capacity) : 0;
    };
    if (CPropertyProduction* production = ProductionOf(object); production && ProductOf(object) == ware)
        return percent(production->GetGoods(free), production->GetProductionValue());
    if (CPropertyFactory* factory = FactoryOf(object)) {
        int32 capacity = 0, needed = 0, reserved = 0, stock = 0;
        if (factory->GetRawStore(ware, capacity, needed, reserved, stock))
            return percent(free ? capacity - reserved - stock : stock, capacity);
    }
    if (CWarehouse* city = WarehouseCityOf(object)) {
        // On the free scale 4000 kilograms give 10 and 20000 give 50, where it stops; anything
        // below 400 gives 0.
        const int64 stock = city->GetStock(ware);
        // 2.5 per ton, at most 50.
        return free ? static_cast<int32>(std::min<int64>(50, std::max<int64>(0, stock) * 25 / 10000))
                    : percent(stock, city->GetCapacity());
    }
    return 0;
}

// The dummy test of the object: missing or occupied dummies are blocked; in
// the checking mode also one whose tile one tile ahead is above water or
// holds an object of the checked registry.
bool IsBlocked(CHandle* object, CWorldManager* world, const CZQString& name, bool checking)
{
    CFixedVector3 at;
    int64 direction = 0;
    if (!object->GetDummyWorldPosition(name.GetString(), at, direction))
        return true;
    // Occupants are stored as HIDs, and 0 means that nobody stands there.
    if (object->GetDummyOccupant(name) != 0)
        return true;
    // Without a world there is no terrain or object to ask, so only the two tests above count.
    if (!checking || !world)
        return false;
    // The sine and cosine are divided by the literal 4096 after scaling by the tile length, so a
    // cosine of 4096 moves the point by one full tile. The height is left at 0, as only the place
    // on the map matters.
    CFixedVector3 ahead(at.m_x + FixedCos(direction) * kTile / 4096, 0, at.m_z + FixedSin(direction) * kTile / 4096);
    // Moves the point to the middle of its tile: 9000 lies in tile 2 and becomes 8192 + 2048 =
    // 10240.
    ahead.m_x = (ahead.m_x / kTile) * kTile + kTile / 2;
    ahead.m_z = (ahead.m_z / kTile) * kTile + kTile / 2;
    // A height of exactly 0 already counts as land, so only a tile below 0 passes.
    if (world->GetTerrainHeight(ahead, false, false) >= 0)
        return true;
    std::vector<CBaseObject*> found;
    world->GetObjectsAtPosition(kCheckRegistry, ahead, found);
    // The object that owns the dummy may itself be found on that tile and must not block its own
    // dummy.
    return std::any_of(found.begin(), found.end(), [&](CBaseObject* other) { return other != object; });
}

// The names a scan of `index` visits: text01, text02 … for -1, else the
// sub-dummies textII_01, textII_02 … of the index, while the variation has them.
std::vector<CZQString> ScanNames(CHandle* object, const std::string& text, int32 index)
{
    // The place of a name in this list, counted from 0, is the number the find functions return to
    // the script. CountDummies gets the same shortened text that DummyName uses, so the counted
    // and the built names agree.
    std::vector<CZQString> names;
    const int32 count = object->CountDummies(text.substr(0, 511 - 23).c_str(), index);
    for (int32 i = 0; i < count; ++i)
        names.push_back(DummyName(text, i, index));
    return names;
}

} // namespace

// Runs one goods native and returns true, or returns false for a foreign id with the stack
// untouched. Arguments come off the stack last one first, so the order of the pops is part of each
// function's signature. Each case pops all its arguments before it checks them, which keeps the
// stack balanced on bad input too.
bool CKIAPI::CallGoodsFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& out)
{
    CWorldManager* world = WorldOf(module);
    const auto object = [&](int32 hid) { return GetHandleByHID(hid, world); };
    switch (functionId) {
    case FN_CHOOSE_WARE_TO_FETCH: {
        // Each pop has its own statement because C++ does not fix the order in which the arguments
        // of one call are evaluated.
        const int32 tons = PopScriptValue(stack);
        CHandle* supplier = object(PopScriptValue(stack));
        out = ChooseWareToFetch(ModuleObject(module), supplier, tons);
        return true;
    }
    case FN_RESERVE_TRANSFER: {
        CHandle* target = object(PopScriptValue(stack));
        CHandle* source = object(PopScriptValue(stack));
        const int32 ware = PopScriptValue(stack);
        // The module's own object is the carrier. A ware outside the valid range gives 0 and never
        // reaches the stores.
        out = ware >= 0 && ware < kWareCount ? ReserveTransfer(ModuleObject(module), ware, source, target) : 0;
        return true;
    }
    case FN_LOAD_GOODS: {
        CHandle* target = object(PopScriptValue(stack));
        CHandle* source = object(PopScriptValue(stack));
        const int32 amount = PopScriptValue(stack);
        const int32 ware = PopScriptValue(stack);
        out = ware >= 0 && ware < kWareCount ? LoadGoods(ModuleObject(module), ware, amount, source, target) : 0;
        return true;
    }
    case FN_ADD_GOODS_TO_MODULE_OBJECT: {
        const int32 flag = PopScriptValue(stack);
        const int32 amount = std::max(0, PopScriptValue(stack));
        const int32 ware = PopScriptValue(stack);
        CHandle* self = ModuleObject(module);
        out = 0;
        if (ware < 0 || ware >= kWareCount)
            return true;
        // A factory takes the goods as raw material and leaves the result at 0; only the warehouse
        // branch reports 1.
        if (CPropertyFactory* factory = FactoryOf(self)) {
            // With the flag the amount was reserved as room: the reservation goes.
            factory->DeliverRawGoods(ware, amount, flag != 0 ? amount : 0);
        } else if (CWarehouse* city = WarehouseCityOf(self)) {
            // Only what fits is added: 5000 arriving at 3000 of free room raise the stock by 3000.
            // A city already above its capacity gets nothing, and its stock is not lowered.
            city->ChangeStock(ware, std::min(amount, std::max(0, city->GetCapacity() - city->GetStock(ware))));
            out = 1;
        }
        return true;
    }
    case FN_TAKE_PRODUCTION_STOCK: {
        const int32 amount = PopScriptValue(stack);
        // The limit is the whole stock, reserved goods included. The inner max keeps the upper
        // bound from falling below 0, since std::clamp requires ordered bounds. No result is
        // written to out.
        if (CPropertyProduction* production = ProductionOf(object(PopScriptValue(stack))))
            production->TakeGoods(std::clamp(amount, 0, std::max(0, production->GetGoods(false))));
        return true;
    }
    case FN_GET_WARE_FILL_PERCENT: {
        const int32 free = PopScriptValue(stack);
        CHandle* target = object(PopScriptValue(stack));
        const int32 ware = PopScriptValue(stack);
        out = ware >= 0 && ware < kWareCount ? FillPercent(target, ware, free != 0) : 0;
        return true;
    }
    case FN_GET_TRANSPORTER_VALUE: {
        const int32 ware = PopScriptValue(stack);
        // The value is the ware's pick-up priority from the balancing data, or 0 while no
        // balancing is loaded.
        out = ware >= 0 && ware < kWareCount && g_pBalancing ? g_pBalancing->GetTransporter()->m_PickupPrio[ware] : 0;
        return true;
    }
    default: return false;
    }
}

// Runs one dummy native under the same rules as CallGoodsFunction. The scripts pass HID, text,
// dummy numbers and then references or other values, so the cases pop in the reverse order.
bool CKIAPI::CallDummyFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& out)
{
    CWorldManager* world = WorldOf(module);
    // The arguments after HID and text, top first.
    const auto pop = [&](int32 count) {
        // Filled from the back, so the result stands in the order the script passed the values: 3
        // and then 4 come back as {3, 4}. A count of 0 leaves the stack alone.
        std::vector<int32> values(static_cast<size_t>(count));
        for (int32 i = count - 1; i >= 0; --i)
            values[static_cast<size_t>(i)] = PopScriptValue(stack);
        return values;
    };
    // Writes a dummy's position into script variables and returns 1. If the object or the dummy is
    // missing it returns 0 and leaves the variables as they were. A reference of 0 for height or
    // direction means that the value is not wanted.
    const auto place = [&](CHandle* object, const CZQString& name, int32 xRef, int32 yRef, int32 zRef,
                           int32 directionRef) {
        CFixedVector3 at;
        int64 direction = 0;
        if (!object || !object->GetDummyWorldPosition(name.GetString(), at, direction))
            return 0;
        Write(module, xRef, static_cast<int32>(at.m_x));
        if (yRef != 0)
            Write(module, yRef, static_cast<int32>(at.m_y));
        Write(module, zRef, static_cast<int32>(at.m_z));
        if (directionRef != 0)
            Write(module, directionRef, static_cast<int32>(direction));
        return 1;
    };
    switch (functionId) {
    case FN_GET_DUMMY_COUNT:
    case FN_GET_SUB_DUMMY_COUNT: {
        // Only the sub-dummy form has this argument; -1 makes ScanNames count the plain numbered
        // dummies.
        const int32 index = functionId == FN_GET_SUB_DUMMY_COUNT ? PopScriptValue(stack) : -1;
        const std::string text = Text(module, PopScriptValue(stack));
        CHandle* object = GetHandleByHID(PopScriptValue(stack), world);
        out = object ? static_cast<int32>(ScanNames(object, text, index).size()) : 0;
        return true;
    }
    case FN_GET_NAMED_DUMMY_POSITION:
    case FN_GET_INDEXED_DUMMY_POSITION:
    case FN_GET_SUB_DUMMY_POSITION:
    case FN_GET_DUMMY_PLACEMENT:
    case FN_GET_DUMMY_PLACEMENT_2D: {
        const bool withDirection = functionId == FN_GET_DUMMY_PLACEMENT || functionId == FN_GET_DUMMY_PLACEMENT_2D;
        const bool withHeight = functionId != FN_GET_DUMMY_PLACEMENT_2D;
        // How many dummy numbers stand between the text and the references. Together with the
        // references, text and HID this must give the count in the table: GetDummyPlacement has 4
        // + 2 + 2 = 8.
        const int32 numbers = functionId == FN_GET_NAMED_DUMMY_POSITION ? 0
                              : functionId == FN_GET_INDEXED_DUMMY_POSITION ? 1 : 2;
        const std::vector<int32> refs = pop((withHeight ? 3 : 2) + (withDirection ? 1 : 0));
        const std::vector<int32> index = pop(numbers);
        const std::string text = Text(module, PopScriptValue(stack));
        CHandle* object = GetHandleByHID(PopScriptValue(stack), world);
        // Numbers the function does not have become -1, so the named form looks up the bare text.
        const CZQString name =
            DummyName(text, numbers > 0 ? index[0] : -1, numbers > 1 ? index[1] : -1);
        const int32 xRef = refs[0];
        const int32 yRef = withHeight ? refs[1] : 0;
        // Without a height the references are x, z and direction, so z moves up from place 2 to
        // place 1.
        const int32 zRef = refs[withHeight ? 2 : 1];
        const int32 directionRef = withDirection ? refs.back() : 0;
        out = place(object, name, xRef, yRef, zRef, directionRef);
        return true;
    }
    case FN_IS_DUMMY_BLOCKED:
    case FN_OCCUPY_DUMMY:
    case FN_RELEASE_DUMMY:
    case FN_GET_DUMMY_OCCUPANT: {
        const std::vector<int32> index = pop(2);
        const std::string text = Text(module, PopScriptValue(stack));
        CHandle* object = GetHandleByHID(PopScriptValue(stack), world);
        const CZQString name = DummyName(text, index[0], index[1]);
        // A missing object counts as not blocked here, while a missing dummy on an existing object
        // counts as blocked. Occupying and releasing leave out unchanged.
        if (functionId == FN_IS_DUMMY_BLOCKED)
            out = object && IsBlocked(object, world, name, false) ? 1 : 0;
        else if (functionId == FN_GET_DUMMY_OCCUPANT)
            out = object ? object->GetDummyOccupant(name) : 0;
        else if (object && functionId == FN_OCCUPY_DUMMY)
            object->OccupyDummy(name, module ? module->m_HID : 0);
        else if (object)
            object->ReleaseDummy(name);
        return true;
    }
    case FN_COUNT_BLOCKED_DUMMIES:
    case FN_FIND_FREE_DUMMY:
    case FN_FIND_FREE_DUMMY_PLAIN:
    case FN_FIND_FREE_DUMMY_NEAR:
    case FN_FIND_RANDOM_FREE_DUMMY: {
        // These values lie on top of the stack and exist only for their own function; popping them
        // for another one would shift all the arguments below.
        const std::vector<int32> point = functionId == FN_FIND_FREE_DUMMY_NEAR ? pop(2) : std::vector<int32>{};
        const int32 mode = functionId == FN_FIND_FREE_DUMMY ? PopScriptValue(stack) : 0;
        const int32 index = PopScriptValue(stack);
        const std::string text = Text(module, PopScriptValue(stack));
        CHandle* object = GetHandleByHID(PopScriptValue(stack), world);
        // Counting starts at 0. The searches start at -1, which is both the answer for nothing
        // found and the mark tested in the loop below.
        out = functionId == FN_COUNT_BLOCKED_DUMMIES ? 0 : -1;
        const std::vector<CZQString> names = object ? ScanNames(object, text, index) : std::vector<CZQString>{};
        // The random draw comes first and always once there are dummies.
        const int32 n = static_cast<int32>(names.size());
        CGameEngine* game = GameOf(module);
        const int32 r = functionId == FN_FIND_RANDOM_FREE_DUMMY && n > 0 && game
                            ? static_cast<int32>(game->NextRandom() % static_cast<uint32>(n))
                            : 0;
        int64 best = 0;
        for (int32 i = 0; i < n; ++i) {
            const CZQString& name = names[static_cast<size_t>(i)];
            // Only FindFreeDummy with mode 1 looks at the tile ahead; the other functions ask just
            // whether the dummy exists and is occupied.
            const bool blocked = IsBlocked(object, world, name, functionId == FN_FIND_FREE_DUMMY && mode == 1);
            if (functionId == FN_COUNT_BLOCKED_DUMMIES) {
                out += blocked ? 1 : 0;
                continue;
            }
            if (blocked)
                continue;
            // These two want the first free dummy in name order, so the scan can stop here. The
            // other searches must compare them all.
            if (functionId == FN_FIND_FREE_DUMMY || functionId == FN_FIND_FREE_DUMMY_PLAIN) {
                out = i;
                break;
            }
            int64 distance = 0;
            if (functionId == FN_FIND_FREE_DUMMY_NEAR) {
                CFixedVector3 at;
                int64 direction = 0;
                // The result needs no check, because IsBlocked has already found this dummy's
                // position.
                object->GetDummyWorldPosition(name.GetString(), at, direction);
                // Dropping six bits leaves steps of 64 units, 64 to a tile, and keeps the squares
                // small. No root is needed, as the distances are only compared.
                const int64 dx = (at.m_x - point[0]) >> 6;
                const int64 dz = (at.m_z - point[1]) >> 6;
                distance = dx * dx + dz * dz;
            } else {
                // The free dummy nearest to the drawn number wins: with 3 drawn and 0, 1 and 4
                // free, the distances are 3, 2 and 1, so 4 is taken.
                distance = std::abs(static_cast<int64>(i) - r);
            }
            // The first free dummy is taken whatever its distance, since best means nothing before
            // that. The strict comparison leaves a tie with the lower number.
            if (out == -1 || distance < best) {
                out = i;
                best = distance;
            }
        }
        // Without a game no number was drawn, so what the loop found is discarded.
        if (functionId == FN_FIND_RANDOM_FREE_DUMMY && !game)
            out = -1;
        return true;
    }
    default: return false;
    }
}

// Lists the id, script name and argument count of each native in this file. The count includes the
// HID and the text and must equal the number of values the matching case pops. The table is built
// on the first call and lives until the program ends, so the returned reference stays valid.
const std::vector<CKIAPIFunctionInfo>& GetKIAPIGoodsFunctionTable()
{
    static const std::vector<CKIAPIFunctionInfo> table = {
        {FN_CHOOSE_WARE_TO_FETCH, "ChooseWareToFetch", 2},
        {FN_RESERVE_TRANSFER, "ReserveTransfer", 3},
        {FN_LOAD_GOODS, "LoadGoods", 4},
        {FN_ADD_GOODS_TO_MODULE_OBJECT, "AddGoodsToModuleObject", 3},
        {FN_TAKE_PRODUCTION_STOCK, "TakeProductionStock", 2},
        {FN_GET_WARE_FILL_PERCENT, "GetWareFillPercent", 3},
        {FN_GET_TRANSPORTER_VALUE, "GetTransporterValue", 1},
        {FN_GET_DUMMY_COUNT, "GetDummyCount", 2},
        {FN_GET_SUB_DUMMY_COUNT, "GetSubDummyCount", 3},
        {FN_GET_NAMED_DUMMY_POSITION, "GetNamedDummyPosition", 5},
        {FN_GET_INDEXED_DUMMY_POSITION, "GetIndexedDummyPosition", 6},
        {FN_GET_SUB_DUMMY_POSITION, "GetSubDummyPosition", 7},
        {FN_GET_DUMMY_PLACEMENT, "GetDummyPlacement", 8},
        {FN_GET_DUMMY_PLACEMENT_2D, "GetDummyPlacement2D", 7},
        {FN_IS_DUMMY_BLOCKED, "IsDummyBlocked", 4},
        {FN_COUNT_BLOCKED_DUMMIES, "CountBlockedDummies", 3},
        {FN_FIND_FREE_DUMMY, "FindFreeDummy", 4},
        {FN_FIND_FREE_DUMMY_PLAIN, "FindFreeDummyPlain", 3},
        {FN_FIND_FREE_DUMMY_NEAR, "FindFreeDummyNear", 5},
        {FN_FIND_RANDOM_FREE_DUMMY, "FindRandomFreeDummy", 3},
        {FN_OCCUPY_DUMMY, "OccupyDummy", 4},
        {FN_RELEASE_DUMMY, "ReleaseDummy", 4},
        {FN_GET_DUMMY_OCCUPANT, "GetDummyOccupant", 4},
    };
    return table;
}
