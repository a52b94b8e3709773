#pragma once
// The Direct3D 9 shader manager (manager 2).

#include "render/resources/ShaderManager.h"

class CShaderManager9 : public CShaderManager
{
public:
    // Released as the base releases: the index is written, the shaders deleted.
    ~CShaderManager9() override;
};
