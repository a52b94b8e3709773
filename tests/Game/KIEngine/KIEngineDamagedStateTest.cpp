// The AI engine's savegame element with damaged saved code: a stored code
// image of the directory's module or of a replaced revision that does not
// read back makes the engine's read answer false (the savegame is refused),
// with the module named in the log; the same element whole reads.

#include "KIEngineTestSupport.h"

#include "csl/CSLModule.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/services/Logger.h"
#include "tests/Game/StoredFormSupport.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::string Ticker(int32 revision)
{
    return "module Ticker()\n{\n    var count\n    while (count < 100000)\n    {\n        count++\n"
           "        _Sleep(100)\n        swapscript revision = " +
           std::to_string(revision) + "\n    }\n}\n";
}

class KIEngineDamagedStateTest : public KIEngineFixture {
protected:
    void SetUp() override
    {
        Begin({{"Ticker", Ticker(1)}});
        for (int32 player = 0; player < CKIControlEngine::kPlayerSlots; ++player)
            ASSERT_TRUE(m_AI->StartKIControl(player));
    }
    // The engine's element as text.
    std::string Save()
    {
        CMemoryStreamFile file;
        {
            CInOut ar;
            EXPECT_TRUE(ar.Open(&file, false, true, false));
            ar.BeginElement("m_KIEngine");
            EXPECT_TRUE(m_AI->Serialize(ar));
            ar.EndElement("m_KIEngine");
        }
        const std::vector<BYTE>& bytes = file.GetData();
        return std::string(bytes.begin(), bytes.end());
    }
    // The text read into a fresh game engine's AI engine: its answer.
    bool Load(const std::string& text)
    {
        m_Engine.reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
        m_AI = m_Engine->GetKIControlEngine();
        CMemoryStreamFile file(text.data(), static_cast<uint32>(text.size()));
        CInOut ar;
        EXPECT_TRUE(ar.Open(&file, true, true, false));
        EXPECT_TRUE(ar.BeginElement("m_KIEngine"));
        const bool read = m_AI->Serialize(ar);
        ar.EndElement("m_KIEngine");
        return read;
    }
};

} // namespace

TEST_F(KIEngineDamagedStateTest, DamagedSavedCodeOfTheDirectoryOrAReplacedRevisionFailsTheRead)
{
    const int32 id = m_AI->StartKIModuleFromString("Ticker()", 2, -1);
    ASSERT_GT(id, 0);
    for (int32 now = 100; now <= 300; now += 100)
        Tick(now);
    // The directory's code as an image; then a second revision in the
    // directory (kept as a tree) while the sleeping module keeps the first,
    // an image in the replaced revisions.
    const std::string first = Save();
    const fs::path path = m_Folder / "data/ai/Ticker.csl";
    std::ofstream(path) << Ticker(2);
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::hours(1));
    ASSERT_TRUE(m_AI->ReloadModule(CZQString("Ticker")));
    ASSERT_EQ(m_AI->GetOldModules().size(), 1u);
    const std::string second = Save();

    struct SCase {
        const std::string* m_Saved;
        const char* m_Member; // null: whole
        const char* m_Line;
    };
    for (const SCase& c : {SCase {&first, nullptr, nullptr}, SCase {&second, nullptr, nullptr},
                           SCase {&first, "CSLModules", "the stored code of module Ticker is damaged"},
                           SCase {&second, "m_oldModules", "the stored code of a replaced module revision is damaged"}}) {
        std::string text = *c.m_Saved;
        const std::string which = std::string(c.m_Member ? c.m_Member : "whole") + (c.m_Saved == &first ? " 1" : " 2");
        if (c.m_Member) {
            ASSERT_NE(DamageFirstCodeImageSize(text, c.m_Member), std::string::npos) << which;
        }
        CLogLines log;
        CLogger::GetInstance()->AddListener(&log);
        const bool read = Load(text);
        CLogger::GetInstance()->RemoveListener(&log);
        EXPECT_EQ(read, c.m_Member == nullptr) << which;
        if (c.m_Line) {
            EXPECT_TRUE(log.Has("the stored code image is damaged")) << which;
            EXPECT_TRUE(log.Has(c.m_Line)) << which;
        } else {
            EXPECT_FALSE(log.Has("damaged")) << which;
            ASSERT_NE(Module(id), nullptr);
            // Either way the module runs on its saved first revision, the
            // file on disk being the second.
            ASSERT_EQ(m_AI->GetOldModules().size(), 1u) << which;
            EXPECT_EQ(Module(id)->GetModule(), m_AI->GetOldModules()[0].get()) << which;
        }
    }
}
