#pragma once
// A render engine with a resource loader and a configuration manager, and
// writers of small configuration files in a fresh working folder.

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "render/config/ConfigManager.h"
#include "render/config/ConfigNodes.h"
#include "render/config/RootConfig.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/resources/ResourceLoader.h"
#include "tests/render/TestFolder.h"
#include "tests/render/TextureTestSupport.h"

#include <atomic>
#include <string>

namespace QuorTest
{

// Settings as a record asks, without a device to limit them.
class CAnySettings : public CEngineSettings
{
public:
    int32 Validate(int32 index, int32 requested) override
    {
        (void)index;
        return requested;
    }
};

// Counts the files it reads.
class CCountingConfigManager : public CConfigManager
{
public:
    void OnResourceLoaded(CResourceRequest* request) override
    {
        ++m_Reads;
        CConfigManager::OnResourceLoaded(request);
    }
    std::atomic<int32> m_Reads {0};
};

struct SConfigWorld
{
    explicit SConfigWorld(bool background = false)
    {
        engine.m_pResourceLoader = new CResourceLoader;
        engine.m_StartupParameters[1] = background ? 1 : 0;
        manager = new CCountingConfigManager;
        manager->engine = &engine;
        engine.m_Managers[MANAGER_CONFIG] = manager;
    }
    // Runs the frame step until the manager has nothing outstanding.
    bool Settle()
    {
        return WaitUntil([&] {
            manager->PreRender();
            return manager->GetResourceCount() == 0;
        });
    }

    CWorkingFolder folder {"quor-config"};
    // The engine deletes the manager, then the loader.
    CRenderEngine engine;
    CCountingConfigManager* manager = nullptr;
};

// A child element of a list.
inline std::string ConfigChild(const std::string& type, const std::string& members = "")
{
    return "<m_Config>" + members + "<m_ConfigType>" + type + "</m_ConfigType></m_Config>";
}

inline std::string SequenceChild(int32 id, float speed = 1.0f)
{
    return ConfigChild("SEQUENCE", "<m_SequenceID>" + std::to_string(id) + "</m_SequenceID><m_Speed>" +
                                       std::to_string(speed) + "</m_Speed>");
}

inline std::string FileChild(const std::string& file)
{
    return ConfigChild("FILE", "<m_FileName>" + file + "</m_FileName>");
}

inline std::string Repeat(const std::string& text, int32 count)
{
    std::string all;
    for (int32 i = 0; i < count; ++i)
        all += text;
    return all;
}

// A root file; lists is the list elements' text.
inline std::string RootFile(const std::string& lists, const char* type = "ROOT")
{
    return "<m_Config>" + lists + "<m_ConfigType>" + type + "</m_ConfigType></m_Config>";
}

inline std::string List(const char* name, const std::string& children)
{
    return std::string("<") + name + ">" + children + "</" + name + ">";
}

// Writes a data root as the manager's files hold it, in text or tagged binary.
inline bool WriteRootData(CRootConfigData* data, const std::string& path, bool binary)
{
    CEngineFile out;
    if (!out.OpenA(path.c_str(), ENGINEFILE_WRITE))
        return false;
    bool written = false;
    {
        CInOut archive;
        if (archive.Open(&out, false, true, binary) && archive.BeginElement("m_Config")) {
            data->Serialize(archive);
            archive.EndElement("m_Config");
            written = true;
        }
    }
    return out.Close() && written;
}

// The root of a file's text, read by the manager as written (binary false)
// or after a trip through the tagged binary form (binary true).
inline CRootConfig* ReadInForm(SConfigWorld& world, const std::string& name, const std::string& text, bool binary)
{
    world.folder.Write(name + ".txt.cfg", text);
    if (!binary)
        return world.manager->CreateConfig((name + ".txt.cfg").c_str());
    CRootConfigData* first = world.manager->GetOrLoadData((name + ".txt.cfg").c_str(), true);
    const std::string binaryName = name + ".bin.cfg";
    if (!first || !WriteRootData(first, binaryName, true))
        return nullptr;
    return world.manager->CreateConfig(binaryName.c_str());
}

} // namespace QuorTest
