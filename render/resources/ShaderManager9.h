#pragma once
// The back ends' shader managers (manager 2).

#include "render/resources/ShaderManager.h"

class CShaderManager9 : public CShaderManager
{
public:
    // The include store filled, the cache folder chosen and the cache index
    // opened, in this order; 1.
    int32 Init() override;
    // Released as the base releases: the index is written.
    ~CShaderManager9() override;
};

// TODO: least form (the issue "Direct3D 10 back end and resources"): started
// with the manager's Init; the tenth version's start steps come with it.
class CShaderManager10 : public CShaderManager
{
};
