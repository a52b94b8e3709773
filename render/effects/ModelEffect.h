#pragma once
// The definition of an emitter of small model instances: the model file
// and fifteen curves over an instance's life (non-uniform scale included).

#include "engine/base/ZQString.h"
#include "render/effects/EmitterEffect.h"

class CModelObject;

class CModelEffect : public CEmitterEffect
{
public:
    enum ECurve : int32
    {
        VELOCITY_X,
        VELOCITY_Y,
        VELOCITY_Z,
        GRAVITY_X,
        GRAVITY_Y,
        GRAVITY_Z,
        ROTATION,
        ROTATION_Y,
        ROTATION_Z,
        COLOR,
        ALPHA,
        EMIT_AREA,
        SCALE,
        SCALE_Y,
        SCALE_Z,
        CURVE_COUNT
    };

    CModelEffect();
    // The default instance data, "Model", then the curves.
    int32 Read(CInOut& archive) override;
    void Reset() override;
    // The velocity spread by the emission area (not vertically) and the
    // scales times the model's radius (1 without a model).
    void GetBounds(float minimum[3], float maximum[3]) override;
    // 245 and the curves.
    bool SetParameter(int32 id, const void* data, uint32 bytes) override;
    bool GetParameter(int32 id, const void*& data, uint32& bytes) override;
    // The base resources, the model at level 0, then the colour-map row.
    void Prepare() override;

    CEffectCurve m_Curves[CURVE_COUNT];
    CModelObject* m_pModel = nullptr;
    CZQString m_ModelFile;
};
