// libFuzzer target: a computer player's building pattern file (a city
// pattern ".pat" or, when the first byte is odd, a special pattern ".ipa";
// both are data files a modder edits) on arbitrary bytes, read as the world
// loads them. A city pattern that is taken forms a tree: every child index
// is found by a walk that ends; the pattern saved reads back.

#include "FuzzSupport.h"

#include "Game/KIEngine/AIPatternManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::LogIntoFolder();
    if (size == 0)
        return 0;
    const bool special = (data[0] & 1) != 0;
    const std::string path = FuzzSupport::WriteInput(special ? "input.ipa" : "input.pat", data + 1, size - 1);
    CAIPatternManager patterns;
    const bool read = patterns.LoadPatternFile(path.c_str());
    if (special || !read)
        return 0;
    if (patterns.GetPatterns().size() != 1)
        std::abort();
    CAIPattern* pattern = patterns.GetPatterns().front().get();
    if (patterns.FindPattern(pattern->m_Name.c_str()) == nullptr)
        std::abort();
    for (int32 index = -1; index < 64; ++index)
        CAIPatternManager::FindPatternNode(pattern->m_MainPattern, index);
    const std::string saved = (FuzzSupport::Folder() / "saved.pat").string();
    if (!patterns.SaveCurrentPattern(saved.c_str()))
        std::abort();
    CAIPatternManager again;
    if (!again.LoadPatternFile(saved.c_str()) || again.GetPatterns().size() != 1)
        std::abort();
    return 0;
}
