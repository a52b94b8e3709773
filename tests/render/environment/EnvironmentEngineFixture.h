#pragma once
// The headless engine of the environment tests: a frame through the
// command queue, and the shared constants and global defines it leaves.

#include "render/core/ConstantsCache.h"
#include "render/device/Direct3D.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderDefines.h"
#include "tests/render/GUITestSupport.h"

namespace QuorTest
{

class EnvironmentEngineFixture : public GUIEngineFixture
{
protected:
    // An empty frame, run.
    void Frame()
    {
        BeginFrame();
        EndFrame();
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
    }
    // The floats of the shared constant; null when none is registered.
    const float* Constant(const char* name) const
    {
        CConstantsCache* constants = Engine()->m_pDevice->GetConstantsCache();
        CConstant* constant = constants->GetConstant(constants->GetConstantIndex(name));
        return constant ? constant->GetFloats() : nullptr;
    }
    CTexture* ConstantTexture(const char* name) const
    {
        CConstantsCache* constants = Engine()->m_pDevice->GetConstantsCache();
        CConstant* constant = constants->GetConstant(constants->GetConstantIndex(name));
        return constant ? constant->GetTexture() : nullptr;
    }
    bool HasDefine(const char* name) const { return Engine()->m_pDevice->GetShaderDefines()->HasDefine(name); }
};

} // namespace QuorTest
