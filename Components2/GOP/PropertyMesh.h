#pragma once
// The mesh property: the object's visible model. It keeps the object's
// render state (transform, colour, flags, conditions, current sequence) and
// hands every change to the abstraction layer's render object at once, so
// the render side never reads simulation state.

#include "Components2/GOP/ObjectProperty.h"
#include "platform/D3DXMath.h"

#include <string>

class CALObjectPoolManager;

// TODO: least form: a static render object only. It records what it is
// given and hands it to the layer's object pool; interpolated meshes with
// their two movement infos and parameter blocks, the idle sequence from the
// balancing table, fades, glyphs, damage, animation and ambient sounds, the
// stored form and the render object of loaded objects come with the mesh
// property.
class CPropertyMesh : public CObjectProperty {
public:
    CPropertyMesh();
    ~CPropertyMesh() override;

    void Create(int32 mode) override;
    // Placement render flags and the owner's player colour.
    void Notify(int32 mode) override;
    void Destroy(int32 reason) override;
    void GetName(std::string& name) const override { name = "PropertyMesh"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetTypeID() const override { return PROPERTYTYPE_MESH; }
    int32 GetSize() const override { return static_cast<int32>(sizeof(CPropertyMesh)); }

    // Render floats (x, height, z); "both" also sets the start of a glide,
    // which a static mesh does not have.
    void SetPosition(const float position[3], bool both);
    void SetRotation(const D3DXQUATERNION& rotation, bool both);
    void SetScale(float scale, bool both);
    // The alpha of the colour.
    void SetRenderValue(float alpha, bool both);
    // RGBA; a colour other than white sets the tinted flag.
    void SetColour(const float colour[4]);
    // RGBA; clears the tinted flag and marks the player colour as applied.
    void SetPlayerColour(const float colour[4]);
    void SetRenderFlag(int32 bits, bool on);
    // The damage look, 0 (whole) to 255 (fallen).
    void SetConditionValue(int32 value);
    int32 GetConditionValue() const { return m_ConditionValue; }
    // Starts the sequence at the start time (game milliseconds).
    void StartSequence(int32 sequence, int32 startTime, float speed);
    // A sequence of the owner's variation: looped, or once and then back to
    // the last looped one; after current waits for the end of the cycle.
    void PlaySequence(int32 sequence, bool looped, float speed, bool afterCurrent);
    // The waiting sequence is due: -1 when none waited, else 0.
    int32 OnSequenceTimer();

    // A static render object of the owner's variation, replacing any older one.
    void CreateRenderObject();
    void ReleaseRenderObject();
    // After a variation change.
    void RecreateRenderObject();

    void SetVisible(bool visible);
    bool IsVisible() const { return m_ShowMode == 1; }

    const float* GetPosition() const { return m_Position; }
    const D3DXQUATERNION& GetRotation() const { return m_Rotation; }
    float GetScale() const { return m_Scale; }
    const float* GetColour() const { return m_Colour; }
    int32 GetRenderFlags() const { return m_RenderFlags; }
    int32 GetConditions() const { return m_Conditions; }
    int32 GetRenderObjectID() const { return m_RenderObjectID; }
    int32 GetCurSequenceID() const { return m_CurSequenceID; }
    int32 GetCurSequenceStartTime() const { return m_CurSequenceStartTime; }
    float GetCurSequenceSpeed() const { return m_CurSequenceSpeed; }
    int32 GetLastSequenceID() const { return m_LastSequenceID; }
    int32 GetStartSequenceAfterCurrent() const { return m_StartSequenceAfterCurrent; }

    static constexpr int32 kRenderFlagHidden = 0x10;
    static constexpr int32 kRenderFlagTinted = static_cast<int32>(0x80000000u);
    static constexpr int32 kConditionPlayerColour = 0x8000;

private:
    // The layer's object pool, or null without a layer.
    static CALObjectPoolManager* Layer();
    // Sequence durations of the owner's variation; 0 when it lacks the sequence.
    int32 GetSequenceDuration(int32 sequence) const;
    void SendColour();

    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    D3DXQUATERNION m_Rotation {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale = 1.0f;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32 m_RenderFlags = 0;
    int32 m_Conditions = 0;
    int32 m_ConditionValue = 0;
    int32 m_RenderObjectID = -1;
    int32 m_CurSequenceID = -1;
    int32 m_CurSequenceStartTime = 0;
    float m_CurSequenceSpeed = 1.0f;
    int32 m_LastSequenceID = 0;
    int32 m_LastLoopedSequenceID = 0;
    float m_LastLoopedSequenceSpeed = 1.0f;
    int32 m_StartSequenceAfterCurrent = -1;
    int32 m_ShowMode = 1;
};
