#pragma once
// A game folder with one quest family: properties, the templates "Base"
// (Standard and Quest, so its definitions are quests) and "Bare" (Standard
// only), and the quest file,
// loaded through the family's own loader. The item-default records are
// process-wide, so every test starts and ends with them empty.

#include "data/QuestDataGroups.h"
#include "data/QuestDefinitions.h"
#include "tests/data/DefinitionTestSupport.h"

#include <string>

inline std::string QXml(const std::string& name, const std::string& body)
{
    return "<" + name + ">" + body + "</" + name + ">";
}

inline std::string QXml(const std::string& name, int64 value) { return QXml(name, std::to_string(value)); }

// A definition on a template (or on a base definition when the template is
// empty) whose Standard group gives the GUID; the other groups follow.
inline std::string QuestAsset(int32 guid, const std::string& templateName, const std::string& values,
                              int32 baseGUID = 0)
{
    const std::string head = templateName.empty() ? QXml("BaseAssetGUID", baseGUID) : QXml("Template", templateName);
    return QXml("Asset", head + QXml("Values", QXml("Standard", QXml("GUID", guid)) + values));
}

// A quest file: one group of the GUID holding the definitions.
inline std::string QuestFile(const std::string& assets, int32 groupGUID = 500, int32 groupType = 1)
{
    return QXml("AssetList", QXml("Groups", QXml("Group", QXml("GUID", groupGUID) + QXml("GroupType", groupType) +
                                                             QXml("Assets", assets))));
}

class CQuestFolderTest : public CDefinitionFolderTest {
protected:
    void SetUp() override
    {
        CDefinitionFolderTest::SetUp();
        ResetQuestItemDefaults();
    }
    void TearDown() override
    {
        ResetQuestItemDefaults();
        CDefinitionFolderTest::TearDown();
    }

    // "Properties" holds the given children in that order (the order matters).
    void WriteFamily(const std::string& questFile, const std::string& propertiesBody = "",
                     const std::string& templateProperties = "")
    {
        Write("data/config/questconfig/Properties.xml", QXml("Properties", propertiesBody));
        // The template always has Standard and Quest, empty unless the test gives them.
        std::string groups = templateProperties;
        if (groups.find("<Quest>") == std::string::npos) {
            groups = "<Quest/>" + groups;
        }
        if (groups.find("<Standard>") == std::string::npos) {
            groups = "<Standard/>" + groups;
        }
        Write("data/config/questconfig/Templates.xml",
              QXml("Templates", QXml("Template", QXml("Name", "Base") + QXml("Properties", groups)) +
                                    QXml("Template", QXml("Name", "Bare") + QXml("Properties", "<Standard/>"))));
        Write("data/config/questconfig/Quests.xml", questFile);
    }

    // One quest (GUID 1) on "Base"; null when it was not filed.
    const CQuestDataContainer* LoadQuest(const std::string& values, const std::string& propertiesBody = "",
                                         const std::string& templateProperties = "")
    {
        WriteFamily(QuestFile(QuestAsset(1, "Base", values)), propertiesBody, templateProperties);
        if (!m_Quests.LoadBase()) {
            return nullptr;
        }
        return m_Quests.FindByGUID(1);
    }

    static std::string DefaultValues(const std::string& body) { return QXml("DefaultValues", body); }
    static std::string ContainerValues(const std::string& body) { return QXml("DefaultContainerValues", body); }

    CQuestDefinitions m_Quests;
};
