#include "Game/Ablauf/TriggerEngine.h"

#include "engine/files/EngineFile.h"

bool CTriggerEngine::LoadFromFile(const CZQStringW& file)
{
    CEngineFile stream;
    return stream.Open(file.GetString(), 0x8003);
}
