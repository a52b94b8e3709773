/*
 * Writes small property, template and asset files into a test folder, loads them through
 * CAssetDefinitions and checks what can be looked up afterwards. LoadAssets writes the three files
 * and runs a full load; tests then merge override files on top or load again. Results are read in
 * three ways that must agree: the lookup by GUID, the asset list of each property group, and the
 * global balancing pointers. Those globals are shared by the whole program and change with loads
 * and merges, so a test loads its own assets before it looks at them.
 */
#include "data/AssetDefinitions.h"

#include "engine/files/ResourceArchive.h"
#include "tests/data/DefinitionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const char* const kProperties =
    "<Properties><DefaultValues><Standard><Name>Unnamed</Name></Standard></DefaultValues></Properties>";

// Building has only a Standard group, with a version that assets inherit. Tuning adds Balancing
// and GUIBalancing but no FeedbackBalancing, so the tests can see the global references follow an
// asset or the defaults separately. It sits in a Group to show that nested templates are found.
const char* const kTemplates =
    "<Templates>"
    "<Template><Name>Building</Name><Properties><Standard><Versions>Addon01</Versions></Standard></Properties>"
    "</Template>"
    "<Group><Template><Name>Tuning</Name><Properties><Standard></Standard><Balancing></Balancing>"
    "<GUIBalancing></GUIBalancing></Properties></Template></Group>"
    "</Templates>";

// The extra XML goes inside the Standard group after the GUID, so it can set a name or versions
// but cannot add another group.
std::string Asset(const std::string& templateName, int32 guid, const std::string& more = "")
{
    return "<Asset><Template>" + templateName + "</Template><Values><Standard><GUID>" + std::to_string(guid) +
           "</GUID>" + more + "</Standard></Values></Asset>";
}

class AssetDefinitionsTest : public CDefinitionFolderTest {
protected:
    void LoadAssets(const std::string& assetList)
    {
        Write("data/config/game/Properties.xml", kProperties);
        Write("data/config/game/Templates.xml", kTemplates);
        Write("data/config/game/Assets.xml", assetList);
        // A failed ASSERT here leaves only this helper; the calling test is marked as failed but
        // goes on.
        ASSERT_TRUE(m_Assets.Load());
    }
    static bool InList(const CAssetDefinitions::AssetList& list, const CPropertyDataContainer* container)
    {
        return std::find(list.begin(), list.end(), container) != list.end();
    }
    CAssetDefinitions m_Assets;
};

} // namespace

TEST_F(AssetDefinitionsTest, SameGUIDReplacesAndMovesToTheEndOfTheLists)
{
    // Assets are read from nested Groups and from the outer Assets element, but not from the
    // unknown element Other, so GUID 9 never appears. GUID 1 comes first as a Building and again
    // later as a Tuning.
    LoadAssets("<AssetList><Groups><Group><Name>ignored</Name><Groups><Group><Assets>" + Asset("Building", 1) +
               Asset("Tuning", 2) + Asset("Building", 3) + "</Assets></Group></Groups></Group></Groups>"
               "<Assets>" + Asset("Tuning", 1, "<Name>second</Name>") + "</Assets><Other>" + Asset("Building", 9) +
               "</Other></AssetList>");
    const CPropertyDataContainer* replacement = m_Assets.FindByGUID(1);
    ASSERT_NE(replacement, nullptr);
    EXPECT_STREQ(replacement->GetStandard()->GetName(), "second");
    EXPECT_EQ(m_Assets.FindByGUID(9), nullptr);

    const CAssetDefinitions::AssetList& standard = m_Assets.GetGroupAssetList(CPropertyDataContainer::GROUP_STANDARD);
    // The replaced asset leaves its old place and the new one is appended: 1, 2, 3 becomes 2, 3,
    // 1. In the balancing list it joins behind 2, as the Building it replaces was not there.
    ASSERT_EQ(standard.size(), 3u);
    EXPECT_EQ(standard[0], m_Assets.FindByGUID(2));
    EXPECT_EQ(standard[1], m_Assets.FindByGUID(3));
    EXPECT_EQ(standard[2], replacement);
    const CAssetDefinitions::AssetList& balancing = m_Assets.GetGroupAssetList(CPropertyDataContainer::GROUP_BALANCING);
    ASSERT_EQ(balancing.size(), 2u);
    EXPECT_EQ(balancing[1], replacement);
    // Group numbers out of range give an empty list, not an error.
    EXPECT_TRUE(m_Assets.GetGroupAssetList(67).empty());
    EXPECT_TRUE(m_Assets.GetGroupAssetList(-1).empty());

    // CollectGUIDs appends, so the 42 stays in front. The GUIDs come in ascending order, unlike
    // the lists, where 1 is now last.
    std::vector<int32> guids{42};
    m_Assets.CollectGUIDs(guids);
    EXPECT_EQ(guids, (std::vector<int32>{42, 1, 2, 3}));
}

TEST_F(AssetDefinitionsTest, GlobalTuningGroupsFollowTheFirstAssetThatHasThem)
{
    LoadAssets("<AssetList><Assets>" + Asset("Building", 1) + "</Assets></AssetList>");
    EXPECT_EQ(g_Balancing, m_Assets.GetPropertyDefinitions()->GetBalancing());
    EXPECT_EQ(g_FeedbackBalancing, m_Assets.GetPropertyDefinitions()->GetFeedbackBalancing());
    EXPECT_EQ(g_GUIBalancing, m_Assets.GetPropertyDefinitions()->GetGUIBalancing());
    // The two names are one variable, so a change through either is seen through both.
    EXPECT_EQ(&g_Balancing, &g_pBalancing);

    LoadAssets("<AssetList><Assets>" + Asset("Building", 1) + Asset("Tuning", 2) + Asset("Tuning", 3) +
               "</Assets></AssetList>");
    // Assets 2 and 3 both have the group, and the first one loaded holds the reference. Neither
    // has FeedbackBalancing, so that reference stays on the defaults.
    EXPECT_EQ(g_pBalancing, m_Assets.FindByGUID(2)->GetBalancing());
    EXPECT_EQ(g_pGUIBalancing, m_Assets.FindByGUID(2)->GetGUIBalancing());
    EXPECT_EQ(g_pFeedbackBalancing, m_Assets.GetPropertyDefinitions()->GetFeedbackBalancing());

    // A failed schema leaves the map empty and the references where they were.
    CPropertyDataBalancing* before = g_pBalancing;
    Remove("data/config/game/Templates.xml");
    EXPECT_FALSE(m_Assets.Load());
    EXPECT_TRUE(m_Assets.GetAssets().empty());
    EXPECT_EQ(g_pBalancing, before);
    // A missing asset file after a good schema: empty map, references on the defaults.
    Write("data/config/game/Templates.xml", kTemplates);
    Remove("data/config/game/Assets.xml");
    EXPECT_FALSE(m_Assets.Load());
    EXPECT_EQ(g_pBalancing, m_Assets.GetPropertyDefinitions()->GetBalancing());
}

TEST_F(AssetDefinitionsTest, ReplacingTheTuningAssetNeverLeavesAStalePointer)
{
    // Asset 6 names no template and takes its groups from asset 5, Balancing included. It can
    // therefore take over the reference when 5 loses the group.
    LoadAssets("<AssetList><Assets>" + Asset("Tuning", 5) +
               "<Asset><BaseAssetGUID>5</BaseAssetGUID><Values><Standard><GUID>6</GUID></Standard></Values></Asset>"
               "</Assets></AssetList>");
    ASSERT_EQ(g_pBalancing, m_Assets.FindByGUID(5)->GetBalancing());
    const CPropertyDataContainer* derived = m_Assets.FindByGUID(6);

    // A plain override file (no tuning update of its own) replaces asset 5.
    Write("mod/Replace.xml", "<Assets>" + Asset("Building", 5) + "</Assets>");
    EXPECT_TRUE(m_Assets.LoadOverrideFile(Wide("mod/Replace.xml").c_str()));
    // Asset 6 still has Balancing, so it holds the reference now.
    EXPECT_EQ(g_pBalancing, derived->GetBalancing());
    EXPECT_EQ(g_pGUIBalancing, derived->GetGUIBalancing());
    // The asset built on the replaced one keeps a readable parent.
    ASSERT_NE(derived->GetDefaults(), nullptr);
    // The lookup for GUID 5 now gives the Building, but asset 6 still points to the replaced
    // container. That one must stay alive with its Balancing group, or the values asset 6 inherits
    // would be read from freed memory.
    EXPECT_EQ(derived->GetDefaults()->GetStandard()->GetGUID(), 5);
    EXPECT_TRUE(derived->GetDefaults()->HasGroup(CPropertyDataContainer::GROUP_BALANCING));

    // With no asset left that has the group, the reference goes back to the defaults.
    Write("mod/Replace6.xml", "<Assets>" + Asset("Building", 6) + "</Assets>");
    EXPECT_TRUE(m_Assets.LoadOverrideFile(Wide("mod/Replace6.xml").c_str()));
    EXPECT_EQ(g_pBalancing, m_Assets.GetPropertyDefinitions()->GetBalancing());
    EXPECT_EQ(g_pGUIBalancing, m_Assets.GetPropertyDefinitions()->GetGUIBalancing());
    EXPECT_TRUE(m_Assets.GetGroupAssetList(CPropertyDataContainer::GROUP_BALANCING).empty());
}

TEST_F(AssetDefinitionsTest, OverrideFilesWorldFilesAndArchiveMembers)
{
    LoadAssets("<AssetList><Assets>" + Asset("Building", 1) + "</Assets></AssetList>");

    // A top-level "AssetList" is not walked, but the merge succeeds.
    Write("mod/List.xml", "<AssetList><Assets>" + Asset("Building", 2) + "</Assets></AssetList>");
    // The result tells whether the file could be read, not whether it held assets: this one gives
    // true and adds nothing, the missing file below gives false.
    EXPECT_TRUE(m_Assets.LoadOverrideFile(Wide("mod/List.xml").c_str()));
    EXPECT_EQ(m_Assets.FindByGUID(2), nullptr);
    EXPECT_FALSE(m_Assets.LoadOverrideFile(Wide("mod/Missing.xml").c_str()));

    Write("maps/Island7_Assets.xml", "<Group><Assets>" + Asset("Tuning", 3) + "</Assets></Group>");
    // The override's name is built from the world file's: maps/Island7.www leads to
    // maps/Island7_Assets.xml. Unlike AssetList, a Group at the top of the file is walked.
    EXPECT_TRUE(m_Assets.LoadWorldOverrides(Wide("maps/Island7.www").c_str()));
    ASSERT_NE(m_Assets.FindByGUID(3), nullptr);
    EXPECT_EQ(g_pBalancing, m_Assets.FindByGUID(3)->GetBalancing());
    // The world's override beside a world file without a folder.
    Write("Plain_Assets.xml", "<Assets>" + Asset("Building", 4) + "</Assets>");
    EXPECT_TRUE(m_Assets.LoadWorldOverrides(Wide("Plain.www").c_str()));
    EXPECT_NE(m_Assets.FindByGUID(4), nullptr);

    const std::string member = "<Assets>" + Asset("Building", 7) + "</Assets>";
    CResourceArchiveWriter writer;
    ASSERT_TRUE(writer.AddMember(u"Assets.xml", reinterpret_cast<const BYTE*>(member.data()),
                                 static_cast<uint32>(member.size()), 0, true));
    ASSERT_TRUE(writer.Save(Absolute("user.zqa"), false));
    EXPECT_TRUE(m_Assets.LoadArchiveOverride(Wide(Absolute("user.zqa")).c_str(), u"Assets.xml"));
    EXPECT_NE(m_Assets.FindByGUID(7), nullptr);

    // The next full load drops the merged assets.
    ASSERT_TRUE(m_Assets.Load());
    EXPECT_EQ(m_Assets.FindByGUID(3), nullptr);
    EXPECT_EQ(m_Assets.FindByGUID(7), nullptr);
    EXPECT_EQ(g_pBalancing, m_Assets.GetPropertyDefinitions()->GetBalancing());
}

TEST_F(AssetDefinitionsTest, StandardGroupVersionsAndTolerantGroupNames)
{
    struct SCase {
        const char* m_Versions;
        uint32 m_Mask;
    };
    // The names used here map to bits 0 (Quorvessa), 4 (Demo02), 5 (Addon01) and 10 (Patch02),
    // whatever their case. Unknown names and an empty part in the middle are skipped, but an empty
    // part at the start ends the list, so ";Patch02" gives 0. An empty element also gives 0, while
    // a missing one keeps the template's Addon01, bit 5.
    const SCase cases[] = {
        {"<Versions>Quorvessa;Addon01</Versions>", (1u << 0) | (1u << 5)},
        {"<Versions>addon01;;Patch02</Versions>", (1u << 5) | (1u << 10)},
        {"<Versions>;Patch02</Versions>", 0},
        {"<Versions></Versions>", 0},
        {"<Versions>Beta99;Demo02</Versions>", 1u << 4},
        {"", 1u << 5},
    };
    std::string assets;
    for (size_t i = 0; i < std::size(cases); ++i) {
        assets += Asset("Building", static_cast<int32>(i + 1), cases[i].m_Versions);
    }
    assets += "<Asset><Template>Building</Template><Values><Standard><GUID>50</GUID></Standard><Balancing />"
              "</Values></Asset>";
    LoadAssets("<AssetList><Assets>" + assets + "</Assets></AssetList>");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].m_Versions);
        const CPropertyDataContainer* asset = m_Assets.FindByGUID(static_cast<int32>(i + 1));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->GetStandard()->GetVersions(), cases[i].m_Mask);
        // No case sets a name, so it comes through the template from the default values in
        // Properties.xml.
        EXPECT_STREQ(asset->GetStandard()->GetName(), "Unnamed");
    }
    // A group element with a trailing blank creates the group without reading it.
    EXPECT_TRUE(m_Assets.FindByGUID(50)->HasGroup(CPropertyDataContainer::GROUP_BALANCING));
    EXPECT_EQ(m_Assets.FindByGUID(50)->CreateGroup(67), nullptr);
    // Creating a group that exists returns the existing one, so the values already read are kept.
    EXPECT_EQ(m_Assets.FindByGUID(50)->CreateGroup(CPropertyDataContainer::GROUP_STANDARD),
              m_Assets.FindByGUID(50)->GetStandard());
}
