#pragma once
// The light-weight visual of trees, plants, stones and other scenery: one
// static render object of the render pool with a scale, an orientation and a
// count of pending hide requests, instead of a full mesh property. Objects
// with a nature property have no mesh; the base object forwards orientation,
// scale, colour and visibility here.
//
// Why it is built this way:
// - Everything here is render state (floats); nothing of it feeds the
//   simulation. Scale, orientation and the hide count are saved because the
//   look of a map's scenery is authored.
// - A stored orientation of length 0 reads and writes as the identity, so the
//   render side never gets a NaN rotation.

#include "Components2/GOP/ObjectProperty.h"
#include "platform/D3DXMath.h"

#include <string>

class CALObjectPoolManager;

class CPropertyNature : public CObjectProperty {
public:
    // Render flags of the object: tinted, hidden.
    static constexpr int32 kRenderFlagColoured = static_cast<int32>(0x80000000u);
    static constexpr int32 kRenderFlagHidden = 16;
    // Bytes of the binary payload: scale, orientation, hide count.
    static constexpr int32 kBinaryPayloadSize = 4 + 16 + 4;

    CPropertyNature() = default;
    ~CPropertyNature() override;

    // Modes 0, 3, 4 and 5: the orientation from the owner's direction and a
    // new render object. Map, island and savegame data (1, 2) get their
    // state from reading.
    void Create(int32 mode) override;
    // Releases the render object, except on an owner change (reason 5).
    void Destroy(int32 reason) override;
    void GetName(std::string& name) const override { name = "Nature"; }
    void RefreshVisuals() override {}
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetTypeID() const override { return PROPERTYTYPE_NATURE; }
    bool NeedsUpdate() const override { return false; }
    int32 GetBinaryVersion() const override { return 0; }
    // Savegames only: the raw scale, orientation and hide count. An empty
    // stream is written to, a filled one read from.
    bool BinarySerialize(CByteStream& stream, int32 version, bool savegame, CIslandRecord* island) override;

    void SetOrientation(const D3DXQUATERNION& orientation);
    void SetScale(float scale);
    // Moves the render object to the owner's render position, orientation
    // and scale; nothing without render object.
    void UpdateTransform();
    // Any component other than 1.0 marks the object as tinted.
    void SetColour(float r, float g, float b, float a);
    // White with the alpha, unless the object is hidden.
    void SetAlpha(float alpha);
    // Hide requests are counted: the object is hidden while any is pending.
    void SetVisible(bool visible);

    // A render object of the owner's variation at the owner's position;
    // nothing without nature data or variation.
    void CreateRenderObject();
    // Removes the render object; scale 1.0, no hide request pending.
    void Release();
    // A new render object for the owner's current variation, the old one
    // handed to the render pool to be replaced.
    void Recreate();

    float GetScale() const { return m_Scale; }
    const D3DXQUATERNION& GetOrientation() const { return m_Orientation; }
    int32 GetRenderObjectID() const { return m_RenderObjectID; }
    int32 GetInvisibleRefCounter() const { return m_InvisibleRefCounter; }

    // The quaternion divided by its length; the identity for length 0.
    static D3DXQUATERNION Normalised(const D3DXQUATERNION& q);

private:
    static CALObjectPoolManager* Layer();
    void SendHiddenFlag();

    // Saved: the look of the object.
    float m_Scale = 1.0f;
    D3DXQUATERNION m_Orientation {0.0f, 0.0f, 0.0f, 1.0f};
    // Local: the render pool's id, -1 when none.
    int32 m_RenderObjectID = -1;
    // Saved: pending hide requests.
    int32 m_InvisibleRefCounter = 0;
};
