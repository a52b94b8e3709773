// The bundled army scripts and the army property's rows of the interface
// description: every function the army property serves has its row in the
// army group with the count it pops, and every script the military objects
// start compiles against the bundled interface with the parameters the
// objects hand over.

#include "Game/GameObjectProperty.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/KIEngine/KIAPI.h"
#include "csl/CSLDir.h"
#include "csl/CSLModule.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(AIArmyScriptsTest, TheInterfaceDescriptionNamesEveryArmyFunctionWithItsCount)
{
    const std::string folder = std::string(QUOR_GAME_DIR) + "/data/ai";
    CCSLDir dir(folder.c_str(), (folder + "/cslapi.xml").c_str(), true);
    struct SRow {
        int32 m_Id;
        int32 m_Count;
    };
    const SRow rows[] = {
        {CPropertyArmy::kFunctionSetArmySpeed, 1},
        {CPropertyArmy::kFunctionGetPatrolGUID, 0},
        {CPropertyArmy::kFunctionGetDefenderGUID, 0},
        {CPropertyArmy::kFunctionSetRelocationPlaceholder, 1},
        {CPropertyArmy::kFunctionHandOver, 1},
        {CPropertyArmy::kFunctionJoinSupport, 1},
        {CPropertyArmy::kFunctionGetArcherGUID, 0},
        {CPropertyArmy::kFunctionRename, 0},
        {CPropertyArmy::kFunctionClearRelocationSite, 0},
        {CPropertyArmy::kFunctionGetLeaderGUID, 0},
        {CPropertyArmy::kFunctionTakeOverHome, 1},
        {CPropertyArmy::kFunctionBindHome, 1},
        {CPropertyArmy::kFunctionStartRelocateCooldown, 2},
        {CPropertyArmy::kFunctionFindCampSite, 2},
        {CPropertyArmy::kFunctionJoinAttack, 1},
        {CPropertyArmy::kFunctionGetConstructGUID, 1},
        {CPropertyArmy::kFunctionGetCommittedArmy, 0},
    };
    for (const SRow& row : rows) {
        API record;
        ASSERT_TRUE(dir.GetAPIFunction(row.m_Id & 0xFFFFF, record)) << std::hex << row.m_Id;
        EXPECT_EQ(record.pathID, row.m_Id >> 20) << std::hex << row.m_Id;
        EXPECT_EQ(record.Value, row.m_Count) << std::hex << row.m_Id;
        // The group reaches the army property of the called object.
        EXPECT_EQ(CKIAPI::GetPropertyTypeForGroup(row.m_Id >> 20), PROPERTYTYPE_ARMY);
    }
}

TEST(AIArmyScriptsTest, TheScriptsTheMilitaryObjectsStartCompileWithTheirParameters)
{
    const std::string folder = std::string(QUOR_GAME_DIR) + "/data/ai";
    CCSLDir dir(folder.c_str(), (folder + "/cslapi.xml").c_str(), true);
    ASSERT_TRUE(dir.LoadModules(false, nullptr));
    struct SScript {
        const char* m_Name;
        int32 m_Parameters;
    };
    // The parameter arrays the military object and the army hand over.
    const SScript scripts[] = {{"AttackingArmy", 2}, {"SupportingArmy", 2}, {"MarchingArmy", 9}, {"ReturningArmy", 2}};
    for (const SScript& script : scripts) {
        CCSLModule* module = nullptr;
        dir.FindModule(script.m_Name, module, true, false);
        ASSERT_NE(module, nullptr) << script.m_Name;
        ASSERT_TRUE(module->Load(false)) << script.m_Name;
        EXPECT_TRUE(module->IsCompiled()) << script.m_Name;
        EXPECT_EQ(module->GetParameterCount(), script.m_Parameters) << script.m_Name;
    }
}

} // namespace
