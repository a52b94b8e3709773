#include "render/resources/ShaderManager9.h"

int32 CShaderManager9::Init()
{
    FillIncludeStore();
    ChooseCacheFolder();
    OpenCacheIndex();
    return 1;
}

CShaderManager9::~CShaderManager9()
{
    CShaderManager9::Release();
}
