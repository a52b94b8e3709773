// libFuzzer target: a definition file on arbitrary bytes, read on top of the
// bundled definitions as a world's own file is. One source serves the five
// families; QUOR_FUZZ_FAMILY picks the family: 1 assets, 2 computer
// character profiles, 3 quests, 4 texts, 5 features. Each input starts from
// freshly loaded bundled definitions, so no input sees another's.

#include "FuzzSupport.h"

#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/QuestDefinitions.h"
#include "data/TextDefinitions.h"
#include "engine/services/MemoryLog.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// The base of every family but the assets needs the assets.
void LoadAssets()
{
    static const bool s_Loaded = [] {
        CMemoryLog::Instance().SetLogFolder(FuzzSupport::Folder().string());
        FuzzSupport::EnterGameFolder();
        return CAssetDefinitions::GetInstance()->Load();
    }();
    if (!s_Loaded)
        std::abort();
}

CZQStringW Wide(const std::string& path)
{
    return CZQStringW(CZQString(path.c_str()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadAssets();
#if QUOR_FUZZ_FAMILY == 1
    CAssetDefinitions* family = CAssetDefinitions::GetInstance();
    family->Load();
    (void)FuzzSupport::WriteInput("input_Assets.xml", data, size);
    family->LoadWorldOverrides(Wide((FuzzSupport::Folder() / "input.www").string()).GetString());
#elif QUOR_FUZZ_FAMILY == 2
    CProfileDefinitions* family = CProfileDefinitions::GetInstance();
    family->Load();
    family->LoadOverrideFile(Wide(FuzzSupport::WriteInput("input_Profiles.xml", data, size)).GetString());
#elif QUOR_FUZZ_FAMILY == 3
    CQuestDefinitions* family = GetQuestDefinitions();
    family->LoadBase();
    (void)FuzzSupport::WriteInput("input_Quests.xml", data, size);
    family->LoadBesideWorldFile(Wide((FuzzSupport::Folder() / "input.www").string()).GetString());
#elif QUOR_FUZZ_FAMILY == 4
    CTextDefinitions* family = CTextDefinitions::GetInstance();
    family->Load();
    family->LoadOverrideFile(Wide(FuzzSupport::WriteInput("input_Texts.xml", data, size)).GetString());
#elif QUOR_FUZZ_FAMILY == 5
    CFeatureDefinitions* family = CFeatureDefinitions::GetInstance();
    family->Load();
    family->LoadOverrideFile(Wide(FuzzSupport::WriteInput("input_Features.xml", data, size)).GetString());
#else
#error "QUOR_FUZZ_FAMILY names no definition family"
#endif
    return 0;
}
