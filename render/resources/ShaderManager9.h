#pragma once
// The back ends' shader managers (manager 2).
//
// TODO: least forms (the issues "Shader manager and cache index, and 2D GUI
// drawing" and "Direct3D 9 resources"): started with the manager's Init;
// effects, the compiled-shader cache and its index come with them.

#include "render/resources/ShaderManager.h"

class CShaderManager9 : public CShaderManager
{
};

class CShaderManager10 : public CShaderManager
{
};
