#pragma once
// What the world, island and savegame targets share: the bundled asset
// definitions loaded once from a copy of the game folder, and object
// managers that release their objects while every registry still exists.

#include "FuzzSupport.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "data/AssetDefinitions.h"
#include "engine/services/MemoryLog.h"

#include "../Components2/GOP/TestManagers.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace FuzzWorld
{

class CEditorManager : public CRecordingManager
{
public:
    ~CEditorManager() override { ReleaseAllObjects(); }
};

class CGameManager : public CGameLikeManager
{
public:
    ~CGameManager() override { ReleaseAllObjects(); }
};

inline void Prepare()
{
    static const bool s_Ready = [] {
        CMemoryLog::Instance().SetLogFolder(FuzzSupport::Folder().string());
        FuzzSupport::EnterGameFolder();
        if (!CAssetDefinitions::GetInstance()->Load())
            std::abort();
        return true;
    }();
    (void)s_Ready;
}

// Every registered object as (HID, GUID, variation, player, direction,
// position, registry), in HID order.
using ObjectImage = std::tuple<int32, int32, int32, int32, int64, int64, int64, int64, int32>;
inline std::vector<ObjectImage> ImagesOf(CGOPManager& manager)
{
    std::vector<ObjectImage> images;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        for (CBaseObject* object : manager.GetRegistry(index)->GetObjectList())
            images.emplace_back(object->m_ID, object->m_GUID, object->m_Variation, object->m_PlayerID,
                                object->m_Direction, object->m_Position.m_x, object->m_Position.m_y,
                                object->m_Position.m_z, index);
    std::sort(images.begin(), images.end());
    return images;
}

} // namespace FuzzWorld
