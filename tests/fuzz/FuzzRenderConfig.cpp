// libFuzzer target: a render-object configuration file (".cfg": the tree of
// configuration nodes of a model, its materials, transforms, effects,
// sequences and files; from archives and user content) on arbitrary bytes,
// loaded by the configuration manager as a render object's root is. A tree
// that loads is written in the tagged binary form and in text; each form
// must read back to a tree that writes the same text.

#include "FuzzSupport.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "render/config/ConfigManager.h"
#include "render/config/RootConfig.h"
#include "render/core/RenderEngine.h"
#include "render/resources/ResourceLoader.h"
#include "tests/render/ConfigTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

CConfigManager& Manager()
{
    static CConfigManager* s_Manager = [] {
        FuzzSupport::LogIntoFolder();
        // Relative names resolve in the private folder.
        FuzzSupport::EnterGameFolder();
        auto* engine = new CRenderEngine;
        engine->m_pResourceLoader = new CResourceLoader;
        auto* manager = new CConfigManager;
        manager->engine = engine;
        engine->m_Managers[MANAGER_CONFIG] = manager;
        return manager;
    }();
    return *s_Manager;
}

// The text a loaded file writes; empty when it does not load.
std::string TextOf(const std::string& name)
{
    CConfigManager& manager = Manager();
    std::string text;
    if (CRootConfigData* data = manager.GetOrLoadData(name.c_str(), true)) {
        const std::string path = (FuzzSupport::Folder() / "text.out").string();
        if (!QuorTest::WriteRootData(data, path, false))
            std::abort();
        text = FuzzSupport::ReadAll(path);
    }
    manager.UnloadFile(name.c_str());
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CConfigManager& manager = Manager();
    const std::string input = FuzzSupport::WriteInput("input.cfg", data, size);
    CRootConfigData* root = manager.GetOrLoadData(input.c_str(), true);
    if (root == nullptr) {
        manager.UnloadFile(input.c_str());
        return 0;
    }
    const std::string binary = (FuzzSupport::Folder() / "copy.bin.cfg").string();
    const std::string text = (FuzzSupport::Folder() / "copy.txt.cfg").string();
    if (!QuorTest::WriteRootData(root, binary, true) || !QuorTest::WriteRootData(root, text, false))
        std::abort();
    manager.UnloadFile(input.c_str());
    const std::string fromText = TextOf(text);
    if (fromText.empty() || TextOf(binary) != fromText)
        std::abort();
    return 0;
}
