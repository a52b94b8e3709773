#pragma once
// The farm property (type 16): the producer whose output comes from land or
// a deposit rather than from delivered raw materials. The asset decides the
// kind: a noria lives on its water stock, a forester on the raster of tree
// cells around it, a resource farm (a mine, a quarry) on the deposits of its
// fields, a field farm on its farm fields and the island's fertility, and a
// self-field farm counts as its own one field.
//
// Fields are game objects of their own (CPropertyFarmfield) that name their
// farm; the farm only keeps their HIDs, newest first. Every change that needs
// the world to settle first (adopting fields, planting, a raster rebuild,
// releasing fields of another player) goes through the object manager's
// next-tick messages, so several changes in one tick cost one step.
//
// The land algorithms (field placement and the forester raster) live in
// PropertyFarmRaster.cpp.

#include "Game/Island/PropertyProduction.h"
#include "engine/base/FixedVector.h"
#include "platform/Rect.h"

#include <vector>

class CHandle;
class CIsland;
class CPropertyDataFarm;
class CPropertyFarmfield;
class CPropertyResource;
class CWorldManager;

class CPropertyFarm : public CPropertyProduction {
public:
    // The script functions of group 16.
    enum EFarmFunction : int32 {
        FN_GET_TREE = 16933270,
        FN_HAS_FERTILITY = 17022063,
        FN_GROUP_MAIN_OBJECT = 17031161,
        FN_CULTIVATING_PRODUCTIVITY = 17058696,
        FN_READY_FIELD_COUNT = 17301249,
        FN_NEXT_FARMFIELD = 17741674,
        FN_FARMER_GUID = 17797656,
        FN_WAITING_FARMER = 17808794,
    };
    // The next-tick messages of the farms and their fields.
    static constexpr int32 kReleaseForeignFieldsMessage = 0x100004;
    static constexpr int32 kRebuildRasterMessage = 0x100005;
    static constexpr int32 kAfforestMessage = 0x100006;
    static constexpr int32 kRefreshFieldMessage = 0x100008;
    // The info types of a farm.
    static constexpr int32 kFarmfieldsMissingIcon = 16;
    // The fertility index of a forester ("Wood"); crops start above it.
    static constexpr int32 kWoodFertility = 2;
    // Raster cell values.
    enum ECell : int16 { CELL_UNVISITED = 0, CELL_BLOCKED = -2, CELL_FREE = -1, CELL_RING = 1, CELL_PLANTED = 5 };
    // A cell another forester holds, or one free for planting (HID 0).
    struct SFieldUser {
        POINT raster {0, 0};
        int32 farmHID = 0;
        bool operator==(const SFieldUser& other) const
        {
            return raster.x == other.raster.x && raster.y == other.raster.y && farmHID == other.farmHID;
        }
        bool Serialize(CInOut& ar);
    };
    struct SFieldUserList {
        std::vector<SFieldUser> entries;
        bool operator==(const SFieldUserList&) const = default;
        bool Serialize(CInOut& ar);
    };

    int32 GetTypeID() const override { return PROPERTYTYPE_FARM; }
    void Create(int32 mode) override;
    // Adopts a field under a farm of a level file and a resource farm's deposit.
    void OnWorldStart(bool fromSavegame) override;
    void Destroy(int32 reason) override;
    void GetDebugText(std::string& text) const override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetSize() const override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;
    // A resource farm: what its deposits still hold (kg); unlimited otherwise.
    int32 GetAvailableInput() const override;
    // A resource farm draws the step's amount from its deposits in list order.
    void ConsumeInput(int32 delta) override;

    // --- Kinds and counts -------------------------------------------------------------
    bool IsResourceFarm() const;
    bool IsForester() const;
    // Reads the productivity through the base's status icon refresh.
    bool WantsFarmfield();
    int32 GetFieldCount(bool readyOnly) const;
    int32 GetNeededFieldCount() const;
    int32 GetFarmFieldGUID() const;
    // A crop the owner's island does not offer.
    bool LacksFertility() const;
    // The usable cells before the tolerance cut; the usable count itself
    // for a tolerance of 100 or more (which would divide by zero).
    int32 GetUntoleratedFieldCount() const;

    // --- Fields ----------------------------------------------------------------------
    // Inserts at the front; a known HID changes nothing.
    virtual void AddFarmfield(int32 fieldHID);
    // Removes every occurrence.
    void RemoveFarmfield(int32 fieldHID);
    void UpdateProductivity();
    // The next field for the farmer in list order; -1 while the field in
    // turn is cultivating (the turn stays on it) or when there is none.
    int32 GetNextFarmfield();
    // Adopts the first object of the influence data's "InfluenceAssetNeeded"
    // inside the influence circle.
    void LinkFieldUnderFarm();
    // Fields owned by another player than the farm look for a farm of their own.
    void ReleaseForeignFields();
    // A noria's water or a resource farm's first deposit, for money.
    void BuyRefill();
    int32 GetRefillCost() const;
    // Ends the cultivation pause (timed event 253, kind 2).
    void EndCultivation();
    const std::vector<int32>& GetFarmfieldHIDs() const { return m_FarmfieldHIDs; }
    // The deposit a farm without a raster works through its first field; null
    // for a farm with fields or without a live deposit.
    const CPropertyResource* GetWorkedDeposit(CWorldManager* world) const;

    // --- Land: field placement and the forester raster ---------------------------------
    // Foresters plant trees; any other farm places its missing fields.
    void DoAfforest(bool free, bool takeShared);
    void DoAfforestFarmfields(bool free);
    // At most one rebuild request per game time (foresters only).
    void ScheduleRasterRebuild();
    void RebuildRaster();
    // A grown tree in the influence circle, from a random start; -1 for none.
    int32 GetTree() const;
    // A random point on one of the forester's tree cells, else the farm's
    // position; false when there is no owner.
    bool GetRandomFarmfieldPosition(CFixedVector2& position) const;
    // The tile lies in this raster with a value above 0.
    bool IsCellUsed(const POINT& tile) const;
    // Drops the first entry of the tile from the used cells.
    void ReleaseUsedCell(const POINT& tile);
    // The raster value of a tile (CELL_BLOCKED outside the raster).
    int16 GetCell(const POINT& tile) const;

    // Saved state (after the production base's members).
    std::vector<int32> m_FarmfieldHIDs;
    // Foresters only: row-major, y rows of x cells; empty without raster.
    std::vector<int16> m_FarmFields;
    int32 m_FarmFieldSize = 0;
    int32 m_MaxUsableFarmFieldCount = 0;
    std::vector<POINT> m_UsedFarmFields;
    SFieldUserList m_FarmFieldUser[2];
    int32 m_CultivatingProductivity = 0;
    int32 m_WaitingFarmer = -1;
    int32 m_NextFarmfield = -1;
    // Local state: the game time of the last raster request (-1 after Create).
    int32 m_LastRasterRequest = -1;

private:
    const CPropertyDataFarm* GetFarmData() const;
    // The influence radius in whole tiles.
    int32 GetRadiusTiles() const;
    int32 CountActiveNorias() const;
    // The field property of a live field, or null.
    static CPropertyFarmfield* FieldOf(int32 hid);
    // The deposit amount (kg) of a live field with a resource property; false without one.
    static bool DepositOf(int32 hid, int32& amount);
    void AddFieldsMissingIcon(bool add) const;
    // The trees (nature objects) inside the influence circle.
    void QueryTrees(std::vector<int32>& hids) const;
    void PlantTrees(bool free, bool takeShared);
    int32 GroupMainObject() const;
};
