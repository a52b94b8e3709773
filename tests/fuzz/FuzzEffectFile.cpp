// libFuzzer target: a particle effect file (".efc", from archives and user
// content) on arbitrary bytes, read as the resource loader reads it. A file
// keeps at most 256 sub-effects; what is read is saved, and the saved file
// must read back to as many sub-effects and save again. (Not to the same
// bytes: a file name's normal form drops one "./" of ".//./" per pass.)

#include "FuzzSupport.h"

#include "engine/files/EngineFile.h"
#include "render/effects/Effect.h"
#include "render/effects/EffectManager.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::LogIntoFolder();
    static CEffectManager s_Manager;
    CEffect effect;
    effect.m_pManager = &s_Manager;
    CEngineFile file;
    if (file.AttachMemory(data, static_cast<uint32>(size)) != 0)
        effect.ReadSubEffects(file);
    const size_t count = effect.GetSubEffects().size();
    if (count > static_cast<size_t>(CEffect::kMaxSubEffects))
        std::abort();
    effect.UpdateEndlessFlag();
    effect.UpdateSharedFlag();
    const std::string first = (FuzzSupport::Folder() / "first.efc").string();
    const std::string second = (FuzzSupport::Folder() / "second.efc").string();
    if (effect.Save(first.c_str()) != 1)
        std::abort();
    effect.Clear();
    // An effect without sub-effects saves an empty document.
    if (count == 0)
        return 0;
    CEffect again;
    again.m_pManager = &s_Manager;
    if (!again.Load(first.c_str()) || again.GetSubEffects().size() != count)
        std::abort();
    if (again.Save(second.c_str()) != 1 || FuzzSupport::ReadAll(second).empty())
        std::abort();
    again.Clear();
    return 0;
}
