#pragma once
// The disaster property (type 29): a twister, thunderstorm or sandstorm.
// The cataclysm logic and the scripts place, move and remove the object;
// this property tells the players when the disaster comes up and ends,
// keeps the render side in step with its radius and density, plays its
// ambience near the camera and lets scripts steer it. It deals no damage.
//
// Which messages are shown depends on the local player (discovered tiles,
// objects on the island); nothing the game computes does.

#include "Game/GameObjectProperty.h"

class CGameMessage;
class CPropertyDataDisaster;

class CPropertyDisaster : public CGameObjectProperty {
public:
    enum EDisasterType : int32 { TYPE_TWISTER = 0, TYPE_THUNDERSTORM = 1, TYPE_SANDSTORM = 2 };
    enum EFunction : int32 {
        FN_SET_DENSITY = 0x1F1C183,
        FN_TWISTER_PARAMETER = 0x1F60314,
        FN_MOVE = 0x1F65FF0,
        FN_SET_RADIUS = 0x1FC120B,
    };
    // The render parameter kind of both blocks.
    static constexpr int32 kRenderParameterKind = 1;

    int32 GetTypeID() const override { return PROPERTYTYPE_DISASTER; }
    bool NeedsUpdate() const override { return false; }
    int32 GetSize() const override { return static_cast<int32>(sizeof(*this)); }
    // The appearance notice (no message when loaded from a savegame).
    void Create(int32 mode) override;
    // Every code but the savegame load refreshes the render side.
    void Notify(int32 mode) override;
    // The end notice.
    void OnRelease() override;
    bool StopAction(int32 /*reason*/) override { return true; }
    // The ambience near the camera: sound and music only.
    void RefreshVisuals() override;
    bool Serialize(CInOut& ar, bool savegame) override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    // The storm block (position, radius, density) to the mesh's render
    // object; nothing for a twister.
    void UpdateStormRender();
    // Moves the owner to (x, z) raw 20.12, keeping its height.
    void MoveDisaster(int64 x, int64 z);
    int32 GetDisasterType() const;

    // Saved state: the storm radius (20.12) and its density in percent.
    int64 m_Radius = 0;
    int32 Density = 0;

private:
    const CPropertyDataDisaster* GetData() const;
    // A record of the owner with the text id, m_type 2 at its position.
    CGameMessage MakeMessage(int32 textId) const;
    // The island id under the owner, 0 over the sea.
    int32 IslandUnderOwner() const;
    // The first player of 0..7 with objects on the island, else -1.
    static int32 FirstPlayerWithObjects(int32 islandId);
    // Queues the message; a storm's only on a tile the local player discovered.
    void Post(const CGameMessage& message, bool storm) const;
};
