#pragma once
// The mesh property: the object's visible model. It keeps the object's
// render state (transform, colour, flags, conditions, damage, glyph, the
// current sequence) in render parameters and owns the object's render
// object in the abstraction layer's object pool.
//
// Why it is built this way:
// - Two kinds by the asset's "MovementInterpolation": a static mesh sends
//   every change at once as a queued object command; an interpolated mesh
//   only changes its parameters and sends the whole block per refresh, the
//   render side gliding from the start info to the target info by time.
// - Floats are render values only; sequence timing is game time in ms.
// - The render side never reads simulation state back.

#include "Components2/GOP/ObjectProperty.h"
#include "al/RenderParameters.h"
#include "platform/D3DXMath.h"

#include <string>

class CALObjectPoolManager;

class CPropertyMesh : public CObjectProperty {
public:
    static constexpr int32 kRenderFlagHidden = 0x10;
    static constexpr int32 kRenderFlagTinted = static_cast<int32>(0x80000000u);
    static constexpr int32 kConditionPlayerColour = 0x8000;
    static constexpr int32 kConditionWorldFlag = 0x80;

    CPropertyMesh();
    ~CPropertyMesh() override;

    void Create(int32 mode) override;
    void Notify(int32 mode) override;
    void OnWorldStart(bool flag) override;
    void Destroy(int32 reason) override;
    // The interpolation step of an interpolated mesh.
    void Update() override;
    void GetName(std::string& name) const override { name = "PropertyMesh"; }
    void RefreshVisuals() override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetTypeID() const override { return PROPERTYTYPE_MESH; }
    bool NeedsUpdate() const override { return IsInterpolated(); }
    int32 GetSize() const override { return static_cast<int32>(sizeof(CPropertyMesh)); }

    // White colour, show mode, glyph and idle sequence from the asset.
    void InitRenderState();

    // Render floats (x, height, z); "both" also sets the start of a glide.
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
    // Only a change is applied and sent.
    void SetCondition(int32 bits, bool on);
    // One state flag by its number (0..31), such as a ship's sails or a
    // siege ladder's attachment; others are ignored.
    void SetStateFlag(int32 flag, bool on)
    {
        if (flag >= 0 && flag < 32)
            SetCondition(static_cast<int32>(1u << flag), on);
    }
    void SetDamage(uint8 damage);
    void SetSequenceSpeed(float speed);
    // Starts the sequence at the start time (game milliseconds).
    void StartSequence(int32 sequence, int32 startTime, float speed);
    // A sequence of the owner's variation: looped, or once and then back to
    // the last looped one; after current waits for the end of the cycle.
    void PlaySequence(int32 sequence, bool looped, float speed, bool afterCurrent);
    // -1 without an idle sequence, else 0.
    int32 PlayIdleSequence(float speed, bool afterCurrent);
    // False when unchanged or the variation lacks the sequence.
    bool SetIdleSequence(int32 sequence, float speed, bool afterCurrent);
    // The waiting sequence is due: -1 when none waited, else 0.
    int32 OnSequenceTimer();

    // The render object of the owner's variation, replacing any older one.
    // An idle sequence the variation cannot play gives way to "idle01", then
    // the lowest sequence it plays, then none.
    void ResolveIdleSequence();
    void CreateRenderObject();
    void ReleaseRenderObject();
    // After a variation change.
    void RecreateRenderObject();
    // Fades by 0.002 (out) or 0.001 (in) per elapsed ms; nothing is sent.
    void Fade(bool fadeOut, bool fadeIn, int32 elapsed);
    void SetStartHeight(float height);
    // 1 shown, 0 hidden.
    void SetShowMode(int32 mode);
    int32 GetShowMode() const { return m_ShowMode; }
    bool IsVisible() const { return m_ShowMode == 1; }
    // Ms left of the current cycle (less one tick), 0 when unknown.
    int32 GetRemainingSequenceTime() const;

    const float* GetPosition() const { return m_RenderParameters.m_MovementInfos[0].m_Position; }
    D3DXQUATERNION GetRotation() const { return D3DXQUATERNION(m_RenderParameters.m_MovementInfos[0].m_Rotation); }
    float GetScale() const { return m_RenderParameters.GetScaleAt(); }
    // The colour at the render time.
    const float* GetColour() const;
    CRenderParameters* GetRenderParameters() { return &m_RenderParameters; }
    int32 GetRenderObjectID() const { return m_RenderObjectID; }
    void CopyObjectIDToParameters() { m_RenderParameters.m_OwnerKey = m_RenderObjectID; }
    void ClearParametersObjectID() { m_RenderParameters.m_OwnerKey = 0; }

    int32 GetRenderFlags() const { return static_cast<int32>(m_RenderParameters.m_RenderFlags); }
    int32 GetConditions() const { return m_RenderParameters.m_Conditions; }
    int32 GetCurSequenceID() const { return m_RenderParameters.m_CurSequenceID; }
    int32 GetCurSequenceStartTime() const { return m_RenderParameters.m_CurSequenceStartTime; }
    float GetCurSequenceSpeed() const { return m_RenderParameters.m_CurSequenceSpeed; }
    int32 GetIdleSequenceID() const { return m_IdleSequenceID; }
    int32 GetLastSequenceID() const { return m_LastSequenceID; }
    int32 GetLastLoopedSequenceID() const { return m_LastLoopedSequenceID; }
    float GetLastLoopedSequenceSpeed() const { return m_LastLoopedSequenceSpeed; }
    int32 GetStartSequenceAfterCurrent() const { return m_StartSequenceAfterCurrent; }
    bool IsInterpolated() const;

private:
    // The layer's object pool, or null without a layer.
    static CALObjectPoolManager* Layer();
    // Sequence durations of the owner's variation; 0 when it lacks the sequence.
    int32 GetSequenceDuration(int32 sequence) const;
    CRenderParameters::MovementInfo& Target() { return m_RenderParameters.m_MovementInfos[0]; }
    CRenderParameters::MovementInfo& Start() { return m_RenderParameters.m_MovementInfos[1]; }
    void SendTransform();
    void SendColour(const float colour[4]);
    void ApplyOwnerPlayerColour();

    CRenderParameters m_RenderParameters;
    int32 m_RenderObjectID = -1;
    int32 m_IdleSequenceID = -1;
    int32 m_LastSequenceID = 0;
    int32 m_LastLoopedSequenceID = 0;
    float m_LastLoopedSequenceSpeed = 1.0f;
    int32 m_ShowMode = 1;
    int32 m_SoundDescriptionID = -1;
    int32 m_StartSequenceAfterCurrent = -1;
    // Local: whether the last tick ran as a catch-up tick of its frame.
    bool m_LastTickCatchingUp = false;
    // Local answer buffer of GetColour.
    mutable float m_ColourAt[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
