#pragma once
// The back ends' shader managers (manager 2).

#include "render/resources/ShaderManager.h"

class CShaderManager9 : public CShaderManager
{
public:
    // Released as the base releases: the index is written, the shaders deleted.
    ~CShaderManager9() override;
};

// TODO: least form (the issue "Direct3D 10 back end and resources"): started
// with the base's Init; the tenth version's effect pool comes with it.
class CShaderManager10 : public CShaderManager
{
};
