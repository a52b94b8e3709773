#pragma once
// Loads the bundled asset definitions (from a copy of game/) for tests that read real tuning values.

#include "data/AssetDefinitions.h"
#include "tests/platform/TempGameFolder.h"

#include <filesystem>

inline bool LoadBundledAssets(CAssetDefinitions& assets)
{
    const std::filesystem::path oldFolder = std::filesystem::current_path();
    std::filesystem::current_path(QuorTest::GameFolderCopyOf(QUOR_GAME_DIR));
    const bool loaded = assets.Load();
    std::filesystem::current_path(oldFolder);
    return loaded;
}
