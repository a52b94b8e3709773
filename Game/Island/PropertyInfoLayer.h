#pragma once
// The status icons over an object (type 23): quest markers, production and
// residence states, resource markers, military states and the health bar.
// Many infos may be pending at once, at most one per info type; the type is
// also the priority (lower wins), so the shown icon is the first entry of the
// ordered map that is live, due, visible to the player, passes the user's
// filter and its type's condition.
//
// The map is simulation state and is saved. The view path (the visual
// refresh, the GUI's tooltip read) only reads it: expired entries count as
// absent there and are erased on the simulation side only, by AddInfo and
// RemoveInfo, so the saved map never depends on a participant's camera.

#include "Game/GameObjectProperty.h"
#include "al/RenderParameters.h"

#include <map>

class CHandle;

// One pending info; all times are game milliseconds.
struct InfoLayerData {
    // "InfoLayerType" index 0..83.
    int32 m_Type = -1;
    // Shown from then on; -1 at once.
    int32 m_GameTickStart = -1;
    // Dropped after then; -1 no end.
    int32 m_GameTickEnd = -1;
    // Bit n: player n may see it; 0x3FFFFFFF all 30 players.
    int32 m_ShowToPlayerID = 0;
    bool m_Blinking = false;
    // The quest that owns the info, 0 none.
    int32 m_QuestID = 0;

    bool operator==(const InfoLayerData&) const = default;
};

// The military state shown instead of the infos while its type is set.
struct MilitaryInfoLayerData {
    // "MilitaryInfoLayerType" index; 0 none.
    int32 m_Type = 0;
    int32 m_GameTickStart = -1;
    int32 m_GameTickEnd = -1;
    // The icon's animation sequence; 0 the default one. Not saved.
    int32 m_SequenceID = 0;

    bool operator==(const MilitaryInfoLayerData&) const = default;
};

class CPropertyInfoLayer : public CGameObjectProperty {
public:
    static constexpr int32 kAllPlayers = 0x3FFFFFFF;
    static constexpr int32 kTypeCount = 84;
    static constexpr int32 kMilitaryTypeCount = 13;
    // Info types the property itself names.
    enum EInfoType : int32 {
        INFO_QUARANTINE = 2,
        INFO_RESIDENTS_LEAVING = 7,
        INFO_UPGRADE_READY = 8,
        INFO_PRODUCTION_STOPPED = 9,
        INFO_ISLAND_STORAGE_FULL = 12,
        INFO_FERTILITY_MISSING = 15,
        INFO_FARMFIELDS_MISSING = 16,
        INFO_NORIA_MISSING = 17,
        INFO_PRODUCTIVITY_NULL = 18,
        INFO_BUILDMATERIAL_BLOCKED = 19,
        INFO_OCCIDENT_HARBOUR = 24,
        INFO_STONE = 40,
        INFO_PEARLS = 43,
        INFO_BRINE = 48,
        INFO_NEUTRAL = 50,
        INFO_RIVER_SNAP = 51,
        INFO_SHIP_TO_SELL = 53,
        INFO_START_SHIP = 58,
    };
    enum EMilitaryType : int32 {
        MILITARY_NONE = 0,
        MILITARY_MINING = 6,
        MILITARY_COOLDOWN = 7,
        MILITARY_TAKEOVER = 8,
        MILITARY_HITPOINTS = 10,
        MILITARY_ATTACKED_TENDENCY = 11,
        MILITARY_BOARDING_TENDENCY = 12,
    };
    // The script functions of group 33.
    static constexpr int32 kFunctionAddInfo = 0x0211E338;
    static constexpr int32 kFunctionRemoveInfo = 0x021AE2DF;

    int32 GetTypeID() const override { return PROPERTYTYPE_INFOLAYER; }
    bool NeedsUpdate() const override { return false; }
    // Destroy with the same code (4 and 5 empty the map).
    void Create(int32 mode) override;
    // The asset-driven infos for the codes 0, 1, 4 and 5.
    void Notify(int32 mode) override;
    // Releases the render objects; 4 and 5 also empty the map.
    void Destroy(int32 reason) override;
    void GetDebugText(std::string& text) const override;
    // Once per frame while the object is in view; changes no saved state.
    void RefreshVisuals() override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetSize() const override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    // Stores the record under its type (replacing one); a record whose end
    // the game time has reached removes the type instead.
    void AddInfo(const InfoLayerData& info);
    void AddInfoForAllPlayers(int32 type, int32 questId);
    // Erases the type's entry; "StartShip" gives the harbour of the player
    // found for value 2 its "OccidentHarbour".
    void RemoveInfo(int32 type);
    // The winning info for the player: its type (-1 none or hidden by the
    // blinking), its symbol, tooltip and quest. Reads only.
    int32 GetCurrentInfo(int32& symbolGUID, int32& tooltipGUID, int32& questId, int32 player) const;
    // The current info's end minus the game time; 0 without one.
    int32 GetCurrentInfoTimeLeft(int32 player) const;
    // The end becomes now plus the symbol's animation length (5000 ms
    // without one).
    void SetInfoEndFromAnimation(InfoLayerData& info) const;
    void SetMilitaryInfoData(const MilitaryInfoLayerData& data) { m_MilitaryInfoData = data; }
    void ClearMilitaryInfoData() { m_MilitaryInfoData = MilitaryInfoLayerData(); }
    int32 GetMilitaryInfoType() const { return m_MilitaryInfoData.m_Type; }
    const MilitaryInfoLayerData& GetMilitaryInfoData() const { return m_MilitaryInfoData; }
    void SetShowHealthbar(bool show) { m_ShowHealthbar = show; }
    bool GetShowHealthbar() const { return m_ShowHealthbar; }
    const std::map<int32, InfoLayerData>& GetInfos() const { return m_typeToDataMap; }
    bool HasInfo(int32 type) const { return m_typeToDataMap.count(type) != 0; }

    // The view state the visual refresh keeps (never saved).
    int32 GetShownSymbolGUID() const { return m_ShownSymbolGUID; }
    int32 GetIconObjectID() const { return m_IconObjectID; }
    int32 GetHealthbarObjectID() const { return m_HealthbarObjectID; }
    const CRenderParameters& GetIconParameters() const { return m_IconParameters; }
    const CRenderParameters& GetHealthbarParameters() const { return m_HealthbarParameters; }
    int32 GetBlinkStatus() const { return m_BlinkStatus; }

    // The process-wide suppression mask: while any bit is set no object
    // shows icons (the infos stay). View state, never saved.
    static void SetSuppressionBits(int32 bits, bool on);
    static int32 GetSuppressionMask() { return s_SuppressionMask; }
    // The delayed start of an info type for an object: game time + the
    // type's initial delay when the object has a birth time above 0, else -1.
    static int32 GetDelayedStart(const CHandle* object, int32 type);

private:
    CHandle* GetHandle() const;
    bool PassesUserFilter(int32 type) const;
    bool ConditionHolds(int32 type) const;
    // Erases every expired entry (simulation side only).
    void EraseExpired();
    void ReleaseIcon();
    void ReleaseHealthbar();
    // A pooled render object of the symbol's variation, -1 without one.
    int32 CreatePooledObject(int32 symbolGUID, CRenderParameters& parameters) const;
    void FollowMesh(CRenderParameters& parameters, bool keepRotation) const;
    void FaceCamera(CRenderParameters& parameters) const;
    // "Mining": the icon stands over the object the owner's military object works on.
    void MoveToWorkTarget(CRenderParameters& parameters) const;
    // The parameters go to the layer; an icon (its symbol GUID, -1 for none)
    // joins the pointer hit test for the owner.
    void PlaceObject(int32 id, CRenderParameters& parameters, float extraHeight, bool withOffset,
                     int32 hitSymbol) const;
    void RunResourceHighlight(int32 type);
    bool IsWantedByPlacement() const;

    // Saved state.
    std::map<int32, InfoLayerData> m_typeToDataMap;
    MilitaryInfoLayerData m_MilitaryInfoData;
    bool m_ShowHealthbar = false;
    // The resource highlight: 0 idle, 1 grow, 2 pulse, 3 shrink.
    int32 m_BlinkStatus = 0;
    int32 m_BlinkStartTime = 0;

    // View state, rebuilt by the next visual refresh.
    int32 m_ShownSymbolGUID = -1;
    int32 m_IconObjectID = -1;
    int32 m_HealthbarObjectID = -1;
    CRenderParameters m_IconParameters;
    CRenderParameters m_HealthbarParameters;

    inline static int32 s_SuppressionMask = 0;
};
