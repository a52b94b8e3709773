#pragma once
// A game engine over the bundled definitions (assets with the balancing, AI
// profiles and features) for the players' tests, and the archive helpers
// that write a member into memory and read it back in either form.

#include "GameEngineTestSupport.h"
#include "UnloadedDefinitions.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CBundledGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        // A copy of the game folder: what the game writes never lands in the source tree.
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        // The program's own instances, which the game code asks for.
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
        // As every game start of the program: no former test's menu state.
        CActivationManager::GetInstance()->Reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, EngineLayer(), &m_MainControl);
    }
    // The render layer the engine is made with; none unless a test draws.
    virtual CALImplementation* EngineLayer() { return nullptr; }
    void TearDown() override
    {
        m_Engine.reset();
        QuorTest::UnloadProfilesAndFeatures();
        std::filesystem::current_path(m_OldFolder);
    }

    CPlayer* Player(int32 id) { return m_Engine->GetPlayer(id); }
    CWorldManager* World() { return m_Engine->GetWorldManager(); }
    void AdvanceTime(int32 ms) { World()->AdvanceGameTime(ms); }

    std::filesystem::path m_OldFolder;
    CTestRootDispatcher m_Root;
    CRecordingMainControl m_MainControl;
    std::unique_ptr<CGameEngine> m_Engine;
};

// Writes the object as the member element name.
template <class T>
std::string WriteMember(const char* name, T& object, bool binary)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        archive.SerializeNamedMember(name, object);
    }
    return file.Text();
}

template <class T>
bool ReadMember(const std::string& bytes, const char* name, T& object, bool binary)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    if (!archive.Open(&file, true, true, binary))
        return false;
    return archive.SerializeNamedMember(name, object);
}

// The names of the children of the member element, in document order.
inline std::vector<std::string> ChildNames(const std::string& bytes, const char* name, bool binary)
{
    std::vector<std::string> names;
    CTestMemoryFile file(bytes);
    CInOut archive;
    if (!archive.Open(&file, true, true, binary) || !archive.BeginElement(name))
        return names;
    CXMLNode* element = archive.GetCurrentNode();
    for (int32 i = 0; i < element->GetChildCount(); ++i)
        names.push_back(element->GetChildAt(i)->GetName().GetString());
    archive.EndElement(name);
    return names;
}
