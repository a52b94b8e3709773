#include "al/ALCameraHandle.h"

namespace
{
CALCameraHandle* s_LayerCamera = nullptr;
}

CALCameraHandle::CALCameraHandle()
{
    s_LayerCamera = this;
}

CALCameraHandle::~CALCameraHandle()
{
    if (s_LayerCamera == this)
        s_LayerCamera = nullptr;
}

void CALCameraHandle::GetPosition(float* xyz) const
{
    for (int32 i = 0; i < 3; ++i)
        xyz[i] = m_Eye[i];
}

void CALCameraHandle::GetTarget(float* xyz) const
{
    for (int32 i = 0; i < 3; ++i)
        xyz[i] = m_Target[i];
}

void CALCameraHandle::SetEyeAndTarget(const float* eye, const float* target)
{
    for (int32 i = 0; i < 3; ++i) {
        m_Eye[i] = eye[i];
        m_Target[i] = target[i];
    }
}

CALCameraHandle* GetLayerCameraHandle()
{
    return s_LayerCamera;
}
