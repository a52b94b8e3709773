/*
 * Runs the inherited release as the Direct3D 9 manager is destroyed.
 */
#include "render/resources/ShaderManager9.h"

CShaderManager9::~CShaderManager9()
{
    CShaderManager9::Release();
}
