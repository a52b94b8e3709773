// quor_mkconfig: writes the sequences and effect nodes of the data set's
// configuration files through the configuration manager's own writer.
//   quor_mkconfig DESCRIPTION OUTPUT_FOLDER
// Each line of the description: PATH RECIPE. The game folder beside the
// description's tools folder gives the file a recipe starts from (its
// models and materials); the recipe's sequences and effect nodes replace
// the ones it has. Recipes:
//   bird: the gull's two flight sequences (2010 wing beats, 2011 gliding),
//         each looping its animation of the first model; the glide's
//         condition track raises the gliding bit all through it, with which
//         the model's colour transform shades the spread wings;
//   build_dust: one effect node of the build dust puff, played once by the
//         build-effect sequence 5000; its info file gives the game the
//         sequence's length;
//   impact: one effect node of the puff in "particles" beside the file,
//         played once by each of the impact sequences of stone, wood and
//         water (2001, 2002, 2003);
//   range_impact: the same, played by the fight sequences fight01 and
//         fight02 (1023, 1024) that a shot's crater plays;
//   arrow: one effect node of the file's own ".efc", a looping arrow that
//         starts by itself and that the game aims through pushed data;
//   plume: one effect node of the looping puff in "particles" beside the
//         file (a building's fire or smoke), which starts by itself and
//         runs until the game takes the object away;
//   tornado, flash, sandstorm, storm: one disaster node of that type, which
//         the game places and feeds through pushed data;
//   boarding: one effect node of the looping smoke in "particles" beside
//         the file, played by the looped fight sequence fight04 (1026) that
//         a boarding starts and ends (no info file: nothing asks its length);
//   shroud: the same, played by the looped fight01 (1023) that a ship's
//         shroud of smoke starts and ends;
//   explosion: one effect node of the burst in "particles" beside the
//         file, played once by idle01 (1006), which a ship's explosion
//         starts; its info file gives the game the sequence's length.
// The impacts' sequences last as long as their effect file runs (read from
// the game folder). Same description, same bytes.

#include "render/config/ConfigManager.h"
#include "render/config/ConfigNodes.h"
#include "render/config/DisasterConfig.h"
#include "render/config/EffectConfig.h"
#include "render/config/RootConfigData.h"
#include "render/config/SequenceConfig.h"
#include "render/core/RenderEngine.h"
#include "render/effects/BaseEffect.h"
#include "render/effects/Effect.h"
#include "render/effects/EffectManager.h"
#include "render/resources/ResourceLoader.h"

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The build dust's definition runs Delay 0 + max(Duration, LifeTime) ms.
constexpr int32 kBuildDustLength = 1200;
constexpr int32 kBuildEffectSequence = 5000;
// The balancing's impact sequences of stone, wood and water, and its
// fight01 and fight02.
constexpr int32 kStoneImpactSequence = 2001;
constexpr int32 kWoodImpactSequence = 2002;
constexpr int32 kWaterImpactSequence = 2003;
constexpr int32 kFightSequence = 1023;
constexpr int32 kBuildingFightSequence = 1024;
// The balancing's fight04, fight01 and idle01, which a boarding, a shroud
// of smoke and a ship's explosion play.
constexpr int32 kBoardingSequence = 1026;
constexpr int32 kShroudSequence = 1023;
constexpr int32 kExplosionSequence = 1006;
constexpr int32 kGullBeatSequence = 2010;
constexpr int32 kGullGlideSequence = 2011;
// The gull's animations: the wing beat and the glide, in milliseconds.
constexpr int32 kFlyLength = 500;
constexpr int32 kGlideLength = 2000;
// The condition bit the gull's glide raises (its model's colour transform
// picks the gliding state by it).
constexpr int32 kGlidingCondition = 0x100;

struct SWorld
{
    SWorld()
    {
        engine.m_pResourceLoader = new CResourceLoader;
        manager = new CConfigManager;
        manager->engine = &engine;
        engine.m_Managers[MANAGER_CONFIG] = manager;
    }
    CRenderEngine engine;
    CConfigManager* manager = nullptr;
};

void DropList(CRootConfigData& root, int32 kind)
{
    while (root.GetRootListCount(kind) > 0)
        root.RemoveRootListChild(kind, root.GetRootListCount(kind) - 1);
}

CSequenceConfigData* AddSequence(CConfigManager& manager, CRootConfigData& root, int32 id, bool looped)
{
    auto* sequence = static_cast<CSequenceConfigData*>(manager.CreateConfigData(CONFIG_SEQUENCE, &root));
    if (!sequence)
        return nullptr;
    sequence->m_SequenceID = id;
    sequence->m_Looped = looped ? 1 : 0;
    sequence->m_Loaded = 1;
    sequence->m_Tracks.try_emplace(0);
    root.AddRootListChild(sequence);
    return sequence;
}

bool AddElement(CSequenceConfigData& sequence, const TRACK_ELEMENT_RECORD& record)
{
    return sequence.InsertElement(0, static_cast<uint32>(sequence.m_Tracks[0].size()), record);
}

bool AddAnimationSequence(CConfigManager& manager, CRootConfigData& root, int32 id, int32 animation, int32 length)
{
    CSequenceConfigData* sequence = AddSequence(manager, root, id, true);
    ANIMATION_TRACK_ELEMENT_RECORD record {};
    record.m_Type = CTrackElement::TRACK_ELEMENT_ANIMATION;
    record.m_StartTime = 0;
    record.m_EndTime = length;
    record.m_ModelID = 0;
    record.m_AnimationID = animation;
    return sequence && AddElement(*sequence, record);
}

bool BuildBird(CConfigManager& manager, CRootConfigData& root)
{
    DropList(root, CONFIG_SEQUENCE);
    if (root.GetRootListCount(CONFIG_MODEL) != 1 ||
        !AddAnimationSequence(manager, root, kGullBeatSequence, 0, kFlyLength) ||
        !AddAnimationSequence(manager, root, kGullGlideSequence, 1, kGlideLength))
        return false;
    // The glide's second track: the condition over the whole glide.
    auto* glide = static_cast<CSequenceConfigData*>(root.GetRootListChild(1, CONFIG_SEQUENCE));
    if (!glide)
        return false;
    glide->m_Tracks.try_emplace(1);
    CONDITION_TRACK_ELEMENT_RECORD record {};
    record.m_Type = CTrackElement::TRACK_ELEMENT_CONDITION;
    record.m_StartTime = 0;
    record.m_EndTime = kGlideLength;
    record.m_Condition = kGlidingCondition;
    return glide->InsertElement(1, 0, record);
}

// Sequence ids with their lengths in milliseconds.
using SequenceList = std::vector<std::pair<int32, int32>>;

// The root's only effect node, of the file; no sequences yet.
bool AddEffectNode(CConfigManager& manager, CRootConfigData& root, const std::string& file)
{
    DropList(root, CONFIG_SEQUENCE);
    DropList(root, CONFIG_EFFECT);
    auto* effect = static_cast<CEffectConfigData*>(manager.CreateConfigData(CONFIG_EFFECT, &root));
    if (!effect)
        return false;
    effect->m_FileName = file.c_str();
    effect->m_Loaded = 1;
    root.AddRootListChild(effect);
    return true;
}

// The root's only disaster node, of the type; the node's box is every
// disaster's, 8192 by 200 by 8192 units.
bool AddDisasterNode(CConfigManager& manager, CRootConfigData& root, int32 type)
{
    DropList(root, CONFIG_DISASTER);
    auto* disaster = static_cast<CDisasterConfigData*>(manager.CreateConfigData(CONFIG_DISASTER, &root));
    if (!disaster)
        return false;
    disaster->m_DisasterType = type;
    disaster->m_Loaded = 1;
    root.AddRootListChild(disaster);
    root.m_Center[1] = 100.0f;
    root.m_Extent[0] = root.m_Extent[2] = 4096.0f;
    root.m_Extent[1] = 100.0f;
    root.m_Radius = 5793.6f;
    return true;
}

int32 DisasterRecipeType(const std::string& recipe)
{
    static const char* const kRecipes[] = {"tornado", "flash", "sandstorm", "storm"};
    for (int32 i = 0; i < 4; ++i)
        if (recipe == kRecipes[i])
            return i + 1;
    return 0;
}

// One effect node of the file, played from 0 to its length by every
// sequence of the list (once, or looped).
bool BuildEffectOnce(CConfigManager& manager, CRootConfigData& root, const std::string& file,
                     const SequenceList& sequences, bool looped = false)
{
    if (!AddEffectNode(manager, root, file))
        return false;
    root.m_Center[1] = 1.0f;
    root.m_Extent[0] = root.m_Extent[1] = root.m_Extent[2] = 1.5f;
    root.m_Radius = 2.598f;
    for (const auto& [id, length] : sequences) {
        CSequenceConfigData* sequence = AddSequence(manager, root, id, looped);
        EFFECT_TRACK_ELEMENT_RECORD record {};
        record.m_Type = CTrackElement::TRACK_ELEMENT_EFFECT;
        record.m_StartTime = 0;
        record.m_EndTime = length;
        record.m_EffectID = 0;
        if (!sequence || !AddElement(*sequence, record))
            return false;
    }
    return true;
}

// Delay + max(Duration, LifeTime) of the effect file's longest sub-effect; 0 when it can not be read.
int32 EffectLength(const std::filesystem::path& source, const std::string& file)
{
    CEffectManager manager;
    CEffect effect;
    effect.m_pManager = &manager;
    int32 length = 0;
    if (effect.Load((source / file).string().c_str()))
        for (const CBaseEffect* definition : effect.GetSubEffects())
            if (definition)
                length = std::max(length, static_cast<int32>(definition->m_Delay +
                                                             std::max(definition->m_Duration, definition->m_LifeTime)));
    effect.Clear();
    return length;
}

// The game's record of the configuration: its box and sequence lengths.
bool WriteInfo(const std::filesystem::path& path, const SequenceList& sequences)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<Info>\n"
           "  <BoundingBox>\n"
           "    <Position><x>0</x><y>4096</y><z>0</z></Position>\n"
           "    <Extents><x>6144</x><y>6144</y><z>6144</z></Extents>\n"
           "  </BoundingBox>\n";
    for (const auto& [id, length] : sequences)
        out << "  <Sequence><Id>" << id << "</Id><Duration>" << length << "</Duration></Sequence>\n";
    out << "</Info>\n";
    return static_cast<bool>(out);
}

bool Write(const std::string& recipe, const std::string& path, const std::filesystem::path& source,
           const std::filesystem::path& output)
{
    SWorld world;
    CRootConfigData* root = nullptr;
    if (recipe == "bird") {
        std::filesystem::current_path(source);
        root = world.manager->GetOrLoadData(path.c_str(), true);
    } else {
        root = static_cast<CRootConfigData*>(world.manager->CreateConfigData(CONFIG_ROOT, nullptr));
    }
    if (!root)
        return false;
    const std::filesystem::path file(path);
    const std::string puff =
        (file.parent_path() / "particles" / file.filename()).replace_extension(".efc").generic_string();
    SequenceList sequences;
    if (recipe == "build_dust")
        sequences = {{kBuildEffectSequence, kBuildDustLength}};
    else if (recipe == "impact" || recipe == "range_impact" || recipe == "boarding" || recipe == "shroud" ||
             recipe == "explosion") {
        const int32 length = EffectLength(source, puff);
        if (length <= 0)
            return false;
        if (recipe == "boarding")
            sequences = {{kBoardingSequence, length}};
        else if (recipe == "shroud")
            sequences = {{kShroudSequence, length}};
        else if (recipe == "explosion")
            sequences = {{kExplosionSequence, length}};
        else if (recipe == "impact")
            sequences = {{kStoneImpactSequence, length}, {kWoodImpactSequence, length}, {kWaterImpactSequence, length}};
        else
            sequences = {{kFightSequence, length}, {kBuildingFightSequence, length}};
    }
    bool built = false;
    if (recipe == "bird")
        built = BuildBird(*world.manager, *root);
    else if (recipe == "build_dust")
        built = BuildEffectOnce(*world.manager, *root, "data/graphics/effects/particles/build_dust_01.efc", sequences);
    else if (recipe == "impact" || recipe == "range_impact" || recipe == "explosion")
        built = BuildEffectOnce(*world.manager, *root, puff, sequences);
    else if (recipe == "boarding" || recipe == "shroud")
        built = BuildEffectOnce(*world.manager, *root, puff, sequences, true);
    else if (recipe == "arrow")
        // No sequence: the looping arrow starts by itself.
        built = AddEffectNode(*world.manager, *root, std::filesystem::path(path).replace_extension(".efc").generic_string());
    else if (recipe == "plume")
        built = AddEffectNode(*world.manager, *root, puff);
    else if (const int32 type = DisasterRecipeType(recipe))
        built = AddDisasterNode(*world.manager, *root, type);
    if (!built)
        return false;
    std::filesystem::create_directories(output / file.parent_path());
    std::filesystem::current_path(output);
    if (world.manager->SaveRootData(root, path.c_str()) != 1)
        return false;
    // Game objects stand on the tornado, storm and sandstorm files, so their
    // variations need the info file's boxes; the flash is the renderer's own.
    const int32 disaster = DisasterRecipeType(recipe);
    // A looped effect runs until the game ends it: the game asks no length of it.
    const bool looped = recipe == "boarding" || recipe == "shroud";
    if ((!sequences.empty() && !looped) || (disaster != 0 && recipe != "flash"))
        return WriteInfo(output / std::filesystem::path(path).replace_extension(".ifo"), sequences);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quor_mkconfig DESCRIPTION OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path description = std::filesystem::absolute(argv[1]);
    const std::filesystem::path source = description.parent_path().parent_path().parent_path() / "game";
    std::filesystem::create_directories(argv[2]);
    const std::filesystem::path output = std::filesystem::absolute(argv[2]);
    std::ifstream in(description);
    if (!in) {
        std::fprintf(stderr, "quor_mkconfig: can not read %s\n", argv[1]);
        return 1;
    }
    std::string line;
    int32 written = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string path;
        std::string recipe;
        if (!(fields >> path >> recipe) || !Write(recipe, path, source, output)) {
            std::fprintf(stderr, "quor_mkconfig: bad line: %s\n", line.c_str());
            return 1;
        }
        ++written;
    }
    return written > 0 ? 0 : 1;
}
