// The render-object preload caches: one static object per configuration
// the coming scene needs, so that the render side loads their models and
// textures up front; they are removed again once they have served.

#include "app/MainControl.h"

#include "al/ALImplementation.h"
#include "Game/GameCreateParameters.h"
#include "app/InitFile.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"

#include <set>
#include <string>

namespace
{

constexpr const char* kDefaultCache = "data/config/game/defaultpreload.cfgcache";
constexpr const char* kRandomMapCache = "data/config/game/randommappreload.cfgcache";
constexpr int32 kProgressFirst = 1400;
constexpr int32 kProgressSpan = 100;
constexpr int32 kProgressDone = 1500;
constexpr int32 kReportEvery = 10;
constexpr float kDefaultPosition[3] = {0.0f, 0.0f, 0.0f};
constexpr float kLevelPosition[3] = {1.0f, 1.0f, 1.0f};
constexpr float kNoRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};

} // namespace

void CMainControl::PreloadDefaultObjects()
{
    if (CALObjectPoolManager* pools = CALImplementation::GetObjectPoolManager(m_AL)) {
        CALRenderObjectWriter* writer = m_AL->GetRenderObjectWriter();
        if (writer)
            writer->LoadPreloadConfigs(kDefaultCache, false);
        // This only forgets the ids. Objects of an earlier preload must have gone through
        // ReleasePreloadObjects before, since they can no longer be removed by id afterwards.
        m_PreloadObjects.clear();
        for (const std::string& name : writer ? writer->GetPreloadConfigs() : std::set<std::string>())
            m_PreloadObjects.push_back(
                pools->AddStaticObject(CZQString(name.c_str()), kDefaultPosition, kNoRotation, 1.0f, 0));
    }
    RenderLoadingStep(0);
}

// Mode 1 takes every variation of every asset, mode 0 the names from a cache file. Any other mode
// leaves the set empty, so no object is added but the progress still reaches its end.
void CMainControl::PreloadLevelObjects()
{
    // A set, so a variation shared by several assets gets one static object.
    std::set<std::string> names;
    CALObjectPoolManager* pools = CALImplementation::GetObjectPoolManager(m_AL);
    const int32 mode = g_InitFile ? g_InitFile->m_PreloadAll : 0;
    if (mode == 1) {
        for (const auto& [guid, asset] : CAssetDefinitions::GetInstance()->GetAssets()) {
            (void)guid;
            if (const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr)
                for (const CZQString& variation : object->GetVariations())
                    names.insert(variation.GetString());
        }
    } else if (CALRenderObjectWriter* writer = m_AL ? m_AL->GetRenderObjectWriter() : nullptr; mode == 0 && writer) {
        const bool record = g_InitFile && g_InitFile->m_RecordCFGCache;
        std::string file;
        if (g_GameCreateParameters.m_RandomMap) {
            file = kRandomMapCache;
        } else {
            // A fixed map has a cache named after its map string: "maps/a" reads
            // "maps/a.cfgcache".
            file = Platform::Utf16ToUtf8(g_GameCreateParameters.GetRandomMapString().GetString());
            file += ".cfgcache";
        }
        writer->LoadPreloadConfigs(file.c_str(), record);
        names = writer->GetPreloadConfigs();
    }
    m_PreloadObjects.clear();
    const int32 count = static_cast<int32>(names.size());
    int32 index = 0;
    for (const std::string& name : names) {
        if (pools)
            m_PreloadObjects.push_back(
                pools->AddStaticObject(CZQString(name.c_str()), kLevelPosition, kNoRotation, 1.0f, 0));
        // Counted even without a pool manager, so the loading bar moves all the same.
        ++index;
        // With 250 names, the tenth gives 1400 + 1000 / 250 = 1404 and the last gives 1500. The
        // division is safe from a zero count because the loop does not run for an empty set.
        if (index % kReportEvery == 0)
            RenderLoadingStep(kProgressFirst + index * kProgressSpan / count);
    }
    // The static objects were added through a command queue, which is committed once for the whole
    // batch.
    if (pools)
        pools->CommitQueuedCommands();
    RenderLoadingStep(kProgressDone);
}

// Uses the ids that either preload stored. The list is emptied even when there is no pool manager,
// so a second call does nothing.
void CMainControl::ReleasePreloadObjects()
{
    if (CALObjectPoolManager* pools = CALImplementation::GetObjectPoolManager(m_AL))
        for (int32 id : m_PreloadObjects)
            pools->RemoveStaticObject(id);
    m_PreloadObjects.clear();
}
