/*
 * Checks how groups of asset properties are made, inherited and listed, from a single container up
 * to a full load of Properties.xml, Templates.xml and Assets.xml. The first tests feed short XML
 * texts straight into a container through ReadGroups. The fixture tests write whole files into a
 * test folder, call Load on one CAssetDefinitions and look at the result by GUID, by group list
 * and through the global tuning pointers. Values travel from the defaults into a template and from
 * there into an asset, copied at construction and then overwritten by the element's own keys.
 * Expected numbers therefore depend on the schema texts below, and a change to those affects
 * several tests at once.
 */
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"

#include "tests/data/DefinitionTestSupport.h"
#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <typeinfo>

namespace {

// Defaults, templates and assets for the inheritance rules: Properties.xml
// gives defaults to Building and Factory; template "Farmhouse" lists
// Standard and Building, "Plain" only Standard, "Kontor" a Standard with a
// GUID of its own, "Bare" no Standard, "Tuning" the three tuning groups.
const char* const kProperties =
    "<Properties>"
    "<DefaultValues>"
    "<Standard><Name>Unnamed</Name></Standard>"
    "<Building><WorkerCount>5</WorkerCount><BuildSound>33</BuildSound><BuildEffect>dust</BuildEffect></Building>"
    "<Factory><RawCapacity1>77</RawCapacity1><WorkerGUID>12</WorkerGUID></Factory>"
    "</DefaultValues>"
    "</Properties>";

// "Plain" sits two Group elements deep and "Kontor" one, so the tests that use them also need
// templates to be found at any of these depths. The GUID 3 inside "Kontor" is what an asset
// without a Standard of its own ends up with.
const char* const kTemplates =
    "<Templates>"
    "<Template><Name>Farmhouse</Name><Properties><Standard></Standard>"
    "<Building><BuildingType>Farm</BuildingType></Building></Properties></Template>"
    "<Group><Group><Template><Name>Plain</Name><Properties><Standard></Standard></Properties></Template></Group>"
    "<Template><Name>Kontor</Name><Properties><Standard><GUID>3</GUID><Name>Kontor</Name></Standard>"
    "<Building><BuildingType>Kontor</BuildingType><WorkerCount>8</WorkerCount></Building></Properties></Template>"
    "</Group>"
    "<Template><Name>Bare</Name><Properties><Mesh></Mesh></Properties></Template>"
    "<Template><Name>Tuning</Name><Properties><Standard></Standard><Balancing></Balancing>"
    "<FeedbackBalancing></FeedbackBalancing><GUIBalancing></GUIBalancing></Properties></Template>"
    "</Templates>";

// The GUID is written into every asset made here, so it replaces one that the template may carry.
// The groups text is pasted in as markup after Standard and is not escaped.
std::string Asset(const std::string& templateName, int32 guid, const std::string& groups = "")
{
    return "<Asset><Template>" + templateName + "</Template><Values><Standard><GUID>" + std::to_string(guid) +
           "</GUID></Standard>" + groups + "</Values></Asset>";
}

// Wraps the assets in the root that Assets.xml uses; the world files further down start at
// "Assets" instead.
std::string AssetList(const std::string& assets)
{
    return "<AssetList><Assets>" + assets + "</Assets></AssetList>";
}

// Collects ids in ascending order, whatever the order in the XML. Expected vectors must be written
// in id order too, or the comparison fails although the groups are right.
std::vector<int32> GroupsOf(const CPropertyDataContainer& asset)
{
    std::vector<int32> ids;
    for (int32 id = 0; id < PROPERTYGROUP_COUNT; ++id) {
        if (asset.HasGroup(id)) {
            ids.push_back(id);
        }
    }
    return ids;
}

// Gives each test a definitions object of its own and writes the three config files for it. Load
// may be called again on the same object, so pointers to assets or groups should be fetched anew
// after a load.
class PropertyDataLoadTest : public CDefinitionFolderTest {
protected:
    // Both arguments default to the shared texts. A test with its own Properties.xml passes that
    // text and must then write Assets.xml and call Load itself.
    void WriteSchema(const std::string& properties = kProperties, const std::string& templates = kTemplates)
    {
        Write("data/config/game/Properties.xml", properties);
        Write("data/config/game/Templates.xml", templates);
    }
    // Rewrites the standard schema on every call, so an earlier special schema is lost. The ASSERT
    // leaves only this helper when loading fails; the calling test goes on.
    void LoadAssets(const std::string& assetList)
    {
        WriteSchema();
        Write("data/config/game/Assets.xml", assetList);
        ASSERT_TRUE(m_Assets.Load());
    }
    // Reports a missing asset without stopping, because a gtest ASSERT cannot be used in a
    // function that returns a value. The reference then goes to a shared container without groups,
    // whose getters return null.
    const CPropertyDataContainer& Find(int32 guid) const
    {
        const CPropertyDataContainer* asset = m_Assets.FindByGUID(guid);
        EXPECT_NE(asset, nullptr) << "GUID " << guid;
        static const CPropertyDataContainer s_None(nullptr, false);
        return asset != nullptr ? *asset : s_None;
    }
    // Compares addresses, so the pointer must be that of the stored asset and not of an equal
    // copy.
    bool InList(int32 groupId, const CPropertyDataContainer* asset) const
    {
        const CAssetDefinitions::AssetList& list = m_Assets.GetGroupAssetList(groupId);
        return std::find(list.begin(), list.end(), asset) != list.end();
    }
    // Asks for the container at each call, so after a reload it refers to the current defaults. It
    // needs a load that has got as far as creating them.
    const CPropertyDefinitions& Defaults() const { return *m_Assets.GetPropertyDefinitions(); }

    // gtest builds a new fixture for each test, so assets do not carry over. The tuning pointers
    // and the class defaults are global and do outlive it.
    CAssetDefinitions m_Assets;
};

} // namespace

// Ties together the three things that must agree for each id: the entry in the name table, the
// class the factory creates and the lookup from name to id. A group inserted in one place but not
// in the others shows up here.
TEST(PropertyDataFactoryTest, EveryIdMakesTheClassOfItsName)
{
    CPropertyDataContainer container(nullptr, false);
    for (int32 id = 0; id < PROPERTYGROUP_COUNT; ++id) {
        SCOPED_TRACE(g_PropertyGroupNames[id]);
        CPropertyData* group = container.CreateGroup(id);
        // Fatal, since the next lines dereference the group.
        ASSERT_NE(group, nullptr);
        // The class is CPropertyData followed by the table's name, spelled as there.
        const std::string className = std::string("CPropertyData") + g_PropertyGroupNames[id];
        // With GCC and Clang, typeid gives a class in the global namespace as its length followed
        // by its name: CPropertyDataFarm has 17 characters and yields "17CPropertyDataFarm".
        // Dereferencing the pointer makes typeid report the created class, not the base. A
        // compiler with another naming scheme would fail here.
        EXPECT_EQ(std::string(typeid(*group).name()), std::to_string(className.size()) + className);
        // The owner is set by the factory even though the container does not hold the group.
        EXPECT_EQ(group->GetOwner(), &container);
        // The factory does not store what it makes.
        EXPECT_FALSE(container.HasGroup(id));
        EXPECT_EQ(PropertyGroupFromName(g_PropertyGroupNames[id]), id);
        EXPECT_STREQ(CPropertyDataContainer::GetGroupName(id), g_PropertyGroupNames[id]);
        // The container kept no pointer, so the test owns the group and has to free it.
        delete group;
    }
    // Ids are valid from 0 to PROPERTYGROUP_COUNT - 1. Just outside either end the factory gives
    // null, while the name lookup gives an empty text, which callers can print without a null
    // check.
    EXPECT_EQ(container.CreateGroup(PROPERTYGROUP_COUNT), nullptr);
    EXPECT_EQ(container.CreateGroup(-1), nullptr);
    EXPECT_STREQ(CPropertyDataContainer::GetGroupName(PROPERTYGROUP_COUNT), "");
    // Element names are compared exactly.
    EXPECT_EQ(PropertyGroupFromName("building"), -1);
    // A trailing blank is not trimmed by this lookup, although reading a container does accept
    // such an element, as the tests below show.
    EXPECT_EQ(PropertyGroupFromName("Building "), -1);
    // The table spells this name with a small "p"; the constant's name gives no hint of that.
    EXPECT_EQ(PropertyGroupFromName("ThirdPartyObject"), -1);
    EXPECT_EQ(PropertyGroupFromName("ThirdpartyObject"), PROPERTYGROUP_THIRDPARTYOBJECT);
    // A null name is answered like an unknown one.
    EXPECT_EQ(PropertyGroupFromName(nullptr), -1);
}

// Guards against a named getter that returns the slot of another group, which the compiler would
// not notice if only the index were wrong.
TEST(PropertyDataFactoryTest, GettersReturnTheSlotOfTheirGroup)
{
    // One empty element per table entry is enough to create every group.
    std::string all;
    for (const char* name : g_PropertyGroupNames) {
        all += std::string("<") + name + "></" + name + ">";
    }
    CPropertyDataContainer container(nullptr, false);
    ReadGroups(container, all);
    // Must come before the comparison: two absent groups would both be null and compare equal.
    for (int32 id = 0; id < PROPERTYGROUP_COUNT; ++id) {
        EXPECT_TRUE(container.HasGroup(id)) << g_PropertyGroupNames[id];
    }
    // Both arrays list the same 18 groups in the same order. An addition has to go into the same
    // position in each, as they are matched by index alone.
    const CPropertyData* const expected[] = {
        container.GetGroup(PROPERTYGROUP_BUILDING),     container.GetGroup(PROPERTYGROUP_FACTORY),
        container.GetGroup(PROPERTYGROUP_WAREPRODUCTION), container.GetGroup(PROPERTYGROUP_GLOBALUPGRADES),
        container.GetGroup(PROPERTYGROUP_PASSIVEUPGRADE), container.GetGroup(PROPERTYGROUP_STANDARD),
        container.GetGroup(PROPERTYGROUP_UPGRADABLE),   container.GetGroup(PROPERTYGROUP_BLOCKING),
        container.GetGroup(PROPERTYGROUP_MESH),         container.GetGroup(PROPERTYGROUP_NATURE),
        container.GetGroup(PROPERTYGROUP_OBJECT),       container.GetGroup(PROPERTYGROUP_OBJECTPOSITION),
        container.GetGroup(PROPERTYGROUP_RESOURCE),     container.GetGroup(PROPERTYGROUP_FARM),
        container.GetGroup(PROPERTYGROUP_THIRDPARTYOBJECT), container.GetGroup(PROPERTYGROUP_BALANCING),
        container.GetGroup(PROPERTYGROUP_FEEDBACKBALANCING), container.GetGroup(PROPERTYGROUP_GUIBALANCING),
    };
    // Storing the results as base pointers makes them comparable with what GetGroup returns.
    const CPropertyData* const actual[] = {
        container.GetBuilding(),       container.GetFactory(),        container.GetWareProduction(),
        container.GetGlobalUpgrades(), container.GetPassiveUpgrade(), container.GetStandard(),
        container.GetUpgradable(),     container.GetBlocking(),       container.GetMesh(),
        container.GetNature(),         container.GetObject(),         container.GetObjectPosition(),
        container.GetResource(),       container.GetFarm(),           container.GetThirdpartyObject(),
        container.GetBalancing(),      container.GetFeedbackBalancing(), container.GetGUIBalancing(),
    };
    // The index printed on failure is the position in the two arrays, not the group id.
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << i;
    }
    // On a const container without the group, a getter returns null and creates nothing.
    const CPropertyDataContainer empty(nullptr, false);
    EXPECT_EQ(empty.GetBuilding(), nullptr);
    EXPECT_EQ(empty.GetGUIBalancing(), nullptr);
}

// Pins down the constructor's second argument: true copies the parent's groups, false leaves the
// new container empty although a parent is given.
TEST(PropertyDataContainerTest, ConstructionCopiesExactlyTheParentsGroups)
{
    CPropertyDataContainer parent(nullptr, false);
    ReadGroups(parent, "<Building><WorkerCount>4</WorkerCount></Building><Standard><GUID>9</GUID></Standard>");
    CPropertyDataContainer child(&parent, true);
    EXPECT_EQ(GroupsOf(child), (std::vector<int32>{PROPERTYGROUP_BUILDING, PROPERTYGROUP_STANDARD}));
    // The copy is a separate object with the child as its owner. Sharing the parent's group would
    // make a key read by the child change the parent and all others built on it.
    EXPECT_NE(child.GetBuilding(), parent.GetBuilding());
    EXPECT_EQ(child.GetBuilding()->GetOwner(), &child);
    EXPECT_EQ(child.GetBuilding()->GetWorkerCount(nullptr), 4);
    EXPECT_EQ(child.GetParent(), &parent);
    const CPropertyDataContainer without(&parent, false);
    EXPECT_TRUE(GroupsOf(without).empty());

    // The factory hands back a present group unchanged.
    CPropertyData* building = child.GetBuilding();
    // Here the group is already stored, so the call returns that object and the caller must not
    // delete it, unlike a group fresh from the factory.
    EXPECT_EQ(child.CreateGroup(PROPERTYGROUP_BUILDING), building);

    // Values are copied once: a later change of the parent is not seen.
    ReadGroups(parent, "<Building><WorkerCount>40</WorkerCount></Building>");
    // The parent now reads 40, the child still has the 4 it was built with. Parents must therefore
    // be complete before children are constructed.
    EXPECT_EQ(child.GetBuilding()->GetWorkerCount(nullptr), 4);
}

// Feeds one text with repeated, misspelt, unknown and blank-padded elements, then checks which of
// them leave a group behind.
TEST(PropertyDataContainerTest, GroupElementsAreReadInIdOrderOnlyOnceAndByExactName)
{
    CPropertyDataContainer container(nullptr, false);
    ReadGroups(container,
               "<Standard><GUID>1</GUID></Standard>"
               "<Building><WorkerCount>1</WorkerCount></Building>"
               "<Building><WorkerCount>2</WorkerCount></Building>"
               "<factory><RawNeeded1>5</RawNeeded1></factory>"
               "<Unknown><GUID>7</GUID></Unknown>"
               "<Farm ><WorkerCount>3</WorkerCount></Farm >"
               "<Object ><ObjectType>Handle</ObjectType></Object >");
    // Only the first of two Building elements is read.
    EXPECT_EQ(container.GetBuilding()->GetWorkerCount(nullptr), 1);
    // Case matters for group elements; unknown names make nothing.
    EXPECT_FALSE(container.HasGroup(PROPERTYGROUP_FACTORY));
    // A trailing blank makes the group, whose keys are not read.
    ASSERT_NE(container.GetFarm(), nullptr);
    // The getter finds the group under its normal name; the blank in the element is not part of
    // it.
    ASSERT_NE(container.GetObject(), nullptr);
    // "Handle" was not taken over, so the type still has its reset value 0.
    EXPECT_EQ(container.GetObject()->GetObjectType(), 0);
    // Four groups remain from seven elements: the second Building, "factory" and "Unknown" add
    // none.
    EXPECT_EQ(GroupsOf(container), (std::vector<int32>{PROPERTYGROUP_BUILDING, PROPERTYGROUP_FARM,
                                                       PROPERTYGROUP_STANDARD, PROPERTYGROUP_OBJECT}));
}

// Follows single values through the chain and shows where it ends: only groups that the template
// lists bring their Properties.xml values along.
TEST_F(PropertyDataLoadTest, ValueResolutionOwnKeyThenParentThenReset)
{
    // The last asset gives no GUID and is found below as 3, the one in its template. GUIDs 1, 2
    // and 4 leave that number free.
    LoadAssets(AssetList(Asset("Farmhouse", 1, "<Building><WorkerCount>9</WorkerCount></Building>") +
                         Asset("Farmhouse", 2, "<Factory><RawNeeded1>3</RawNeeded1></Factory>") +
                         Asset("Plain", 4, "<Building><BuildingType>Farm</BuildingType></Building>") +
                         "<Asset><Template>Kontor</Template><Values></Values></Asset>"));

    // Own key, else the template's value, which started from Properties.xml.
    const CPropertyDataBuilding* farmhouse = Find(1).GetBuilding();
    ASSERT_NE(farmhouse, nullptr);
    // Three sources meet in one group: 9 is the asset's own key, type 4 is "Farm" from the
    // template, and 33 and "dust" come from Properties.xml by way of the template's copy.
    EXPECT_EQ(farmhouse->GetWorkerCount(nullptr), 9);
    EXPECT_EQ(farmhouse->GetBuildingType(), 4);
    EXPECT_EQ(farmhouse->GetBuildSound(), 33);
    EXPECT_STREQ(farmhouse->GetBuildEffect(), "dust");
    // The asset's Standard has only a GUID, so the name comes from the defaults.
    EXPECT_STREQ(Find(1).GetStandard()->GetName(), "Unnamed");

    // A group that the template lacks starts from the reset values, not from Properties.xml.
    const CPropertyDataFactory* factory = Find(2).GetFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->GetRawNeeded1(nullptr), 3);
    // Properties.xml says 77 and 12 for these two keys, but "Farmhouse" has no Factory to copy, so
    // the asset's new group starts at zero.
    EXPECT_EQ(factory->GetRawCapacity1(nullptr), 0);
    EXPECT_EQ(factory->GetWorkerGUID(), 0);
    // The result is the template's Building and Standard plus the asset's own Factory.
    EXPECT_EQ(GroupsOf(Find(2)), (std::vector<int32>{PROPERTYGROUP_BUILDING, PROPERTYGROUP_FACTORY,
                                                     PROPERTYGROUP_STANDARD}));
    const CPropertyDataBuilding* plain = Find(4).GetBuilding();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetBuildingType(), 4);
    // Would be 5 if the group were started from the defaults container; "Plain" lists no Building,
    // so it is 0.
    EXPECT_EQ(plain->GetWorkerCount(nullptr), 0);
    EXPECT_EQ(plain->GetBuildSound(), 0);
    EXPECT_STREQ(plain->GetBuildEffect(), "");

    // An asset with empty "Values" has exactly its template's groups and values.
    const CPropertyDataContainer& kontor = Find(3);
    EXPECT_EQ(GroupsOf(kontor), (std::vector<int32>{PROPERTYGROUP_BUILDING, PROPERTYGROUP_STANDARD}));
    EXPECT_EQ(kontor.GetBuilding()->GetBuildingType(), 1);
    // The template's 8 has replaced the default 5 before the asset was built from it.
    EXPECT_EQ(kontor.GetBuilding()->GetWorkerCount(nullptr), 8);
    EXPECT_STREQ(kontor.GetStandard()->GetName(), "Kontor");

    // The defaults container holds all 67 groups and no parent.
    for (int32 id = 0; id < PROPERTYGROUP_COUNT; ++id) {
        EXPECT_TRUE(Defaults().HasGroup(id)) << g_PropertyGroupNames[id];
    }
    EXPECT_EQ(Defaults().GetParent(), nullptr);
    // Still 5 after templates with 8 and assets with 9 were built: reading into a child does not
    // write back to the defaults.
    EXPECT_EQ(Defaults().GetBuilding()->GetWorkerCount(nullptr), 5);
    // A template holds only the groups that its XML lists.
    const CTemplateDefinition* plainTemplate = m_Assets.GetTemplateDefinitions()->FindTemplate("PLAIN");
    // The lookup is given "PLAIN" for a template named "Plain", so case does not matter for
    // template names, in contrast to group elements.
    ASSERT_NE(plainTemplate, nullptr);
    EXPECT_EQ(GroupsOf(*plainTemplate), (std::vector<int32>{PROPERTYGROUP_STANDARD}));
    // The defaults container is the parent although just one of its groups was taken over.
    EXPECT_EQ(plainTemplate->GetParent(), m_Assets.GetPropertyDefinitions());
}

// Puts the ways of finding a parent and of losing an asset into one list, so that it also shows
// that a skipped entry does not stop the ones after it.
TEST_F(PropertyDataLoadTest, ParentsBySkippedAndStoredAssets)
{
    LoadAssets(AssetList(
        Asset("Farmhouse", 1, "<Building><WorkerCount>9</WorkerCount></Building>") +
        // The template's name is compared without regard to case.
        Asset("fARMHOUSE", 2) +
        // No template of that name: the base asset is the parent.
        "<Asset><Template>Missing</Template><BaseAssetGUID>1</BaseAssetGUID><Values><Standard><GUID>5</GUID>"
        "</Standard></Values></Asset>"
        // No template and no such base asset: skipped.
        "<Asset><Template>Missing</Template><BaseAssetGUID>999</BaseAssetGUID><Values><Standard><GUID>6</GUID>"
        "</Standard></Values></Asset>"
        // Neither given: skipped (a missing base GUID counts as 0, and no asset has it).
        "<Asset><Values><Standard><GUID>7</GUID></Standard></Values></Asset>"
        // No "Values": not stored.
        "<Asset><Template>Kontor</Template></Asset>"
        // No Standard group: not stored.
        "<Asset><Template>Bare</Template><Values><Nature></Nature></Values></Asset>"));
    // The 9 was set on asset 1 itself, not in "Farmhouse", which proves that the base asset's
    // values are copied and not those of its template.
    EXPECT_EQ(Find(5).GetBuilding()->GetWorkerCount(nullptr), 9);
    EXPECT_EQ(Find(5).GetParent(), m_Assets.FindByGUID(1));
    // Type 4 can come only from the template, so the differently spelt name did find it.
    EXPECT_EQ(Find(2).GetBuilding()->GetBuildingType(), 4);
    EXPECT_EQ(m_Assets.FindByGUID(6), nullptr);
    EXPECT_EQ(m_Assets.FindByGUID(7), nullptr);
    // 3 is the GUID that the "Kontor" entry without "Values" would have taken from its template.
    EXPECT_EQ(m_Assets.FindByGUID(3), nullptr);
    // The three are GUIDs 1, 2 and 5.
    EXPECT_EQ(m_Assets.GetAssets().size(), 3u);
    // The dropped "Bare" asset had a Nature and an inherited Mesh. Neither may be listed, or the
    // list would point to an asset that is not stored.
    EXPECT_TRUE(m_Assets.GetGroupAssetList(PROPERTYGROUP_NATURE).empty());
    EXPECT_TRUE(m_Assets.GetGroupAssetList(PROPERTYGROUP_MESH).empty());
    EXPECT_EQ(m_Assets.GetGroupAssetList(PROPERTYGROUP_STANDARD).size(), 3u);
}

// Distinguishes creating a group from reading it, for a group the template lacks and for one it
// has.
TEST_F(PropertyDataLoadTest, TrailingBlankCreatesTheGroupWithoutReadingItsKeys)
{
    LoadAssets(AssetList(Asset("Farmhouse", 10,
                               "<Factory ><RawNeeded1>4</RawNeeded1></Factory >"
                               "<Building ><WorkerCount>99</WorkerCount></Building >"
                               "<Farm ></Farm >")));
    const CPropertyDataContainer& asset = Find(10);
    ASSERT_NE(asset.GetFactory(), nullptr);
    // "Farmhouse" has no Factory, so the unread key leaves the reset value 0 and not 4.
    EXPECT_EQ(asset.GetFactory()->GetRawNeeded1(nullptr), 0);
    ASSERT_NE(asset.GetBuilding(), nullptr);
    // The inherited 5 survives: the padded element neither reads 99 nor resets the group.
    EXPECT_EQ(asset.GetBuilding()->GetWorkerCount(nullptr), 5);
    EXPECT_NE(asset.GetFarm(), nullptr);
    // For the group lists, presence alone counts; whether keys were read makes no difference.
    EXPECT_TRUE(InList(PROPERTYGROUP_FARM, &asset));
}

// Group lists hold plain pointers to assets, so replacing one has to take the old pointer out of
// each list it was in, including groups the new asset does not have.
TEST_F(PropertyDataLoadTest, ReplacementByGUIDLeavesEveryList)
{
    // The first asset 20 has Standard, Building, Factory and Object; its successor has Standard
    // and Mesh. Only Standard is common to both.
    LoadAssets(AssetList(Asset("Farmhouse", 20, "<Factory></Factory><Object></Object>") + Asset("Farmhouse", 21) +
                         Asset("Plain", 20, "<Mesh></Mesh>")));
    CPropertyDataContainer* replacement = m_Assets.FindByGUID(20);
    ASSERT_NE(replacement, nullptr);
    // Nothing of the old asset is merged into the new one.
    EXPECT_EQ(GroupsOf(*replacement), (std::vector<int32>{PROPERTYGROUP_STANDARD, PROPERTYGROUP_MESH}));
    EXPECT_TRUE(m_Assets.GetGroupAssetList(PROPERTYGROUP_FACTORY).empty());
    EXPECT_TRUE(m_Assets.GetGroupAssetList(PROPERTYGROUP_OBJECT).empty());
    // Compares addresses and order; asset 20 has left the list because "Plain" has no Building.
    EXPECT_EQ(m_Assets.GetGroupAssetList(PROPERTYGROUP_BUILDING),
              (CAssetDefinitions::AssetList{m_Assets.FindByGUID(21)}));
    // The replacement stands at the end, behind 21, and does not take over the old position. Code
    // that uses the first entry of a list sees this change of order.
    EXPECT_EQ(m_Assets.GetGroupAssetList(PROPERTYGROUP_STANDARD),
              (CAssetDefinitions::AssetList{m_Assets.FindByGUID(21), replacement}));
    EXPECT_EQ(m_Assets.GetGroupAssetList(PROPERTYGROUP_MESH), (CAssetDefinitions::AssetList{replacement}));

    // A world's own asset file replaces by GUID the same way.
    Write("world/Island_Assets.xml", "<Assets>" + Asset("Farmhouse", 21, "<Nature></Nature>") + "</Assets>");
    EXPECT_TRUE(m_Assets.LoadWorldOverrides(Wide(Absolute("world/Island.www")).c_str()));
    CPropertyDataContainer* world = m_Assets.FindByGUID(21);
    ASSERT_NE(world, nullptr);
    EXPECT_NE(world->GetNature(), nullptr);
    // One entry, the new asset 21; the pointer to the old one is gone.
    EXPECT_EQ(m_Assets.GetGroupAssetList(PROPERTYGROUP_BUILDING), (CAssetDefinitions::AssetList{world}));
    // Now 21 has moved behind 20. The pointer to asset 20 fetched earlier still matches, as this
    // file did not touch it.
    EXPECT_EQ(m_Assets.GetGroupAssetList(PROPERTYGROUP_STANDARD), (CAssetDefinitions::AssetList{replacement, world}));
}

// Walks the three global tuning pointers through load, partial replacement and reload. They point
// into groups owned by containers, so each time such an owner goes away they have to be set again.
TEST_F(PropertyDataLoadTest, TuningPointersFollowTheFirstAssetAndFallBackToTheDefaults)
{
    // No asset holds a tuning group: the defaults container's groups.
    LoadAssets(AssetList(Asset("Farmhouse", 1)));
    // With no tuning asset the pointers are not null, so code can use them after a load without
    // checking for one.
    EXPECT_EQ(g_pBalancing, Defaults().GetBalancing());
    EXPECT_EQ(g_pFeedbackBalancing, Defaults().GetFeedbackBalancing());
    EXPECT_EQ(g_pGUIBalancing, Defaults().GetGUIBalancing());
    // The other name of each pointer is the same variable.
    EXPECT_EQ(&g_Balancing, &g_pBalancing);
    EXPECT_EQ(&g_FeedbackBalancing, &g_pFeedbackBalancing);
    EXPECT_EQ(&g_GUIBalancing, &g_pGUIBalancing);

    // The first asset of each group's list, in load order; one asset may hold
    // only some of the three.
    LoadAssets(AssetList(Asset("Farmhouse", 1, "<GUIBalancing></GUIBalancing>") + Asset("Tuning", 2) +
                         Asset("Tuning", 3)));
    // Asset 1 comes first but has no Balancing, so 2 is the first in that list, while for
    // GUIBalancing it is 1. Each pointer is chosen separately.
    EXPECT_EQ(g_pBalancing, Find(2).GetBalancing());
    EXPECT_EQ(g_pFeedbackBalancing, Find(2).GetFeedbackBalancing());
    EXPECT_EQ(g_pGUIBalancing, Find(1).GetGUIBalancing());

    // Replacing the designated asset moves the pointer off it: to the next
    // asset with the group, else back to the defaults.
    Write("world/A_Assets.xml", "<Assets>" + Asset("Plain", 2) + Asset("Plain", 1) + "</Assets>");
    // "Plain" holds no tuning group, so this takes assets 2 and 1 out of all three lists and
    // leaves 3 as the only candidate.
    EXPECT_TRUE(m_Assets.LoadWorldOverrides(Wide(Absolute("world/A.www")).c_str()));
    EXPECT_EQ(g_pBalancing, Find(3).GetBalancing());
    EXPECT_EQ(g_pGUIBalancing, Find(3).GetGUIBalancing());
    Write("world/B_Assets.xml", "<Assets>" + Asset("Plain", 3) + "</Assets>");
    EXPECT_TRUE(m_Assets.LoadWorldOverrides(Wide(Absolute("world/B.www")).c_str()));
    // With 3 replaced as well the lists are empty, and the pointers return to the defaults loaded
    // at the start.
    EXPECT_EQ(g_pBalancing, Defaults().GetBalancing());
    EXPECT_EQ(g_pFeedbackBalancing, Defaults().GetFeedbackBalancing());
    EXPECT_EQ(g_pGUIBalancing, Defaults().GetGUIBalancing());

    // The next full load without tuning assets is back on the new defaults.
    LoadAssets(AssetList(Asset("Tuning", 4)));
    // Moves the pointer onto an asset first, so that the following load has something to move it
    // back from.
    EXPECT_EQ(g_pBalancing, Find(4).GetBalancing());
    LoadAssets(AssetList(Asset("Plain", 4)));
    EXPECT_EQ(g_pBalancing, Defaults().GetBalancing());
    // The owner is compared with the current definitions, which ties the pointer to this load's
    // container and not to one of an earlier load.
    EXPECT_EQ(g_pBalancing->GetOwner(), m_Assets.GetPropertyDefinitions());
}

// A failed load must not leave the tuning pointers on groups of assets that the load has already
// removed.
TEST_F(PropertyDataLoadTest, TuningPointersStayOnLiveGroupsWhenALoadStops)
{
    LoadAssets(AssetList(Asset("Tuning", 4)));
    const CPropertyDataBalancing* before = g_pBalancing;
    // Makes sure the pointer starts on an asset, otherwise the later check against the defaults
    // would prove nothing.
    ASSERT_EQ(before, Find(4).GetBalancing());

    // Without Assets.xml the pointers stay on the defaults container's groups.
    Remove("data/config/game/Assets.xml");
    // Returns false, yet the old assets are gone: a failed load does not restore the previous
    // state.
    EXPECT_FALSE(m_Assets.Load());
    EXPECT_EQ(g_pBalancing, Defaults().GetBalancing());
    EXPECT_EQ(m_Assets.FindByGUID(4), nullptr);

    // Without Templates.xml the load stops earlier; whatever the pointers
    // designate is still a group with its owner.
    Remove("data/config/game/Templates.xml");
    EXPECT_FALSE(m_Assets.Load());
    // The test leaves open which container is designated here and asks only that the groups can be
    // used and have an owner.
    ASSERT_NE(g_pBalancing, nullptr);
    EXPECT_NE(g_pBalancing->GetOwner(), nullptr);
    EXPECT_NE(g_pGUIBalancing->GetOwner(), nullptr);
    EXPECT_NE(g_pFeedbackBalancing->GetOwner(), nullptr);
}

// Class defaults are what a new list entry starts from. They are static values of the group
// classes, not part of a container, so the order of blocks in Properties.xml and earlier loads
// both influence what is read.
TEST_F(PropertyDataLoadTest, ClassDefaultsAreReadInDocumentOrderAndSurviveReloads)
{
    // The getters return references to the static values, so assigning through them changes the
    // defaults. They are cleared first because an earlier load in the same process may have set
    // them.
    CPropertyDataWareProduction::GetDefaultPredecessorGUID() = 0;
    CPropertyDataWareProduction::GetDefaultSuccessorGUID() = 0;
    CPropertyDataObject::GetDefaultVariation().Empty();

    // An entry without a GUID takes the class default, so the resulting list reveals which default
    // was in force when it was read.
    const std::string entry = "<WareProduction><SuccessorGUIDs><Item></Item></SuccessorGUIDs></WareProduction>";
    // A "DefaultValues" element before the class defaults sees them as they
    // were; the two class-default elements are read in order, the later key
    // winning; the blocks may stand in nested groups.
    WriteSchema("<Properties>"
                "<DefaultValues>" + entry + "</DefaultValues>"
                "<DefaultContainerValues>"
                "<WareProduction><SuccessorGUIDs><GUID>7</GUID></SuccessorGUIDs>"
                "<PredecessorGUIDs><GUID>70</GUID></PredecessorGUIDs></WareProduction>"
                "<Object><Variations><Filename>first.gr2</Filename></Variations></Object>"
                "</DefaultContainerValues>"
                "<Groups><Group><DefaultContainerValues2>"
                "<Object><Variations><Filename>second.gr2</Filename></Variations></Object>"
                "</DefaultContainerValues2></Group></Groups>"
                "</Properties>",
                kTemplates);
    // Written by hand instead of through LoadAssets, which would overwrite the special
    // Properties.xml.
    Write("data/config/game/Assets.xml",
          AssetList(Asset("Plain", 1,
                          "<WareProduction><SuccessorGUIDs><Item></Item><Item><GUID>8</GUID></Item></SuccessorGUIDs>"
                          "<PredecessorGUIDs><item></item></PredecessorGUIDs></WareProduction>"
                          "<Object><Variations><Item></Item><Item><Filename>own.gr2</Filename></Item></Variations>"
                          "</Object>")));
    ASSERT_TRUE(m_Assets.Load());
    // The entry was read before the block that sets 7, so it got the cleared value 0.
    EXPECT_EQ(Defaults().GetWareProduction()->GetSuccessorGUIDs(), (std::vector<int32>{0}));
    const CPropertyDataContainer& asset = Find(1);
    // The empty Item takes the class default 7, the second gives its own 8.
    EXPECT_EQ(asset.GetWareProduction()->GetSuccessorGUIDs(), (std::vector<int32>{7, 8}));
    // The entry is spelt "item" here and is still accepted, unlike a group element in the wrong
    // case.
    EXPECT_EQ(asset.GetWareProduction()->GetPredecessorGUIDs(), (std::vector<int32>{70}));
    ASSERT_EQ(asset.GetObject()->GetVariations().size(), 2u);
    // "first.gr2" had been set by the earlier block and was replaced by the later one before any
    // asset was read.
    EXPECT_STREQ(asset.GetObject()->GetVariations()[0], "second.gr2");
    EXPECT_STREQ(asset.GetObject()->GetVariations()[1], "own.gr2");

    // A key left out in the next load keeps the value of the first; the
    // "DefaultValues" now sees the class default of the load before.
    WriteSchema("<Properties><DefaultValues>" + entry +
                    "</DefaultValues><DefaultContainerValues><WareProduction><PredecessorGUIDs><GUID>71</GUID>"
                    "</PredecessorGUIDs></WareProduction></DefaultContainerValues></Properties>",
                kTemplates);
    ASSERT_TRUE(m_Assets.Load());
    // The text is the same as in the first load, which gave 0; the 7 has been carried over in the
    // static default.
    EXPECT_EQ(Defaults().GetWareProduction()->GetSuccessorGUIDs(), (std::vector<int32>{7}));
    EXPECT_EQ(CPropertyDataWareProduction::GetDefaultSuccessorGUID(), 7);
    // Only this key was given the second time, so it goes from 70 to 71 while the successor
    // default stays 7.
    EXPECT_EQ(CPropertyDataWareProduction::GetDefaultPredecessorGUID(), 71);
    EXPECT_STREQ(CPropertyDataObject::GetDefaultVariation(), "second.gr2");

    // Restores the cleared state, as the values would otherwise reach tests that run later in this
    // process.
    CPropertyDataWareProduction::GetDefaultPredecessorGUID() = 0;
    CPropertyDataWareProduction::GetDefaultSuccessorGUID() = 0;
    CPropertyDataObject::GetDefaultVariation().Empty();
}
