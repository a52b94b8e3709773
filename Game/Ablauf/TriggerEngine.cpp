#include "Game/Ablauf/TriggerEngine.h"

#include "Game/GameEngine/GameEngine.h"
#include "engine/files/EngineFile.h"

bool CTriggerEngine::LoadFromFile(const CZQStringW& file)
{
    CEngineFile stream;
    return stream.Open(file.GetString(), 0x8003);
}

int32 CTriggerEngine::GetNamedValue(const std::string& name) const
{
    return g_GameEngine ? g_GameEngine->GetNamedValue(name) : 0;
}
