#pragma once
// A game folder with one AI profile family: properties, one template "Base"
// and the profiles, loaded through the family's own loader. The template
// entries are process-wide, so every test starts and ends with them empty.

#include "data/ProfileDataGroups.h"
#include "data/ProfileDefinitions.h"
#include "tests/data/DefinitionTestSupport.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

inline std::string Xml(const std::string& name, const std::string& body)
{
    return "<" + name + ">" + body + "</" + name + ">";
}

inline std::string Xml(const std::string& name, int64 value) { return Xml(name, std::to_string(value)); }

// An asset on a template (or on a base asset when the template is empty)
// whose Standard group gives the GUID; the rest of the values follow.
inline std::string ProfileAsset(
    int32 guid, const std::string& templateName, const std::string& values, int32 baseGUID = 0)
{
    std::string asset = templateName.empty() ? Xml("BaseAssetGUID", baseGUID) : Xml("Template", templateName);
    return Xml("Asset", asset + Xml("Values", Xml("Standard", Xml("GUID", guid)) + values));
}

class CProfileFolderTest : public CDefinitionFolderTest {
protected:
    void SetUp() override
    {
        CDefinitionFolderTest::SetUp();
        GetProfileTemplates() = ProfileTemplates();
    }
    void TearDown() override
    {
        GetProfileTemplates() = ProfileTemplates();
        CDefinitionFolderTest::TearDown();
    }

    // Writes the three files; properties hold the template entries first.
    void WriteFamily(const std::string& assets, const std::string& defaultValues = "",
        const std::string& containerDefaults = "", const std::string& templateProperties = "")
    {
        Write("data/config/ai/Properties.xml",
            Xml("Properties", Xml("DefaultContainerValues", containerDefaults) + Xml("DefaultValues", defaultValues)));
        Write("data/config/ai/Templates.xml",
            Xml("Templates", Xml("Template", Xml("Name", "Base") + Xml("Properties", templateProperties))));
        Write("data/config/ai/AIProfiles.xml", Xml("AssetList", Xml("Assets", assets)));
    }

    // One profile (GUID 1) on the template "Base"; null when it was not filed.
    const CProfileDataContainer* LoadProfile(const std::string& values, const std::string& defaultValues = "",
        const std::string& containerDefaults = "", const std::string& templateProperties = "")
    {
        WriteFamily(ProfileAsset(1, "Base", values), defaultValues, containerDefaults, templateProperties);
        if (!m_Profiles.Load()) {
            return nullptr;
        }
        return m_Profiles.FindByGUID(1);
    }

    const CProfileDataContainer* GetPropertyDefaults() const { return m_Profiles.GetPropertyDefinitions(); }

    CProfileDefinitions m_Profiles;
};

// Tables of a group's scalar keys with their accessors: every key gets a
// value of its own, so a key read into the wrong member shows.
template <class TGroup, class TValue> struct SProfileKey {
    const char* m_Key;
    TValue (TGroup::*m_Get)() const;
};

template <class TGroup> using SIntKey = SProfileKey<TGroup, int32>;
template <class TGroup> using SFlagKey = SProfileKey<TGroup, bool>;
template <class TGroup> using SDistanceKey = SProfileKey<TGroup, int64>;

// Value of the key at position index: distances need more than 32 bits.
inline int64 KeyValue(size_t index, bool distance)
{
    return distance ? (int64(1) << 36) + int64(index) * 4096 + 7 : 1000 + int64(index) * 3;
}

template <class TGroup, class TValue> std::string KeysXml(const std::vector<SProfileKey<TGroup, TValue>>& keys)
{
    std::string xml;
    for (size_t index = 0; index < keys.size(); ++index) {
        const int64 value = std::is_same_v<TValue, bool> ? 1 : KeyValue(index, std::is_same_v<TValue, int64>);
        xml += Xml(keys[index].m_Key, value);
    }
    return xml;
}

template <class TGroup, class TValue>
void ExpectKeys(const TGroup& group, const std::vector<SProfileKey<TGroup, TValue>>& keys)
{
    for (size_t index = 0; index < keys.size(); ++index) {
        const TValue value = (group.*keys[index].m_Get)();
        if constexpr (std::is_same_v<TValue, bool>) {
            EXPECT_TRUE(value) << keys[index].m_Key;
        } else {
            EXPECT_EQ(int64(value), KeyValue(index, std::is_same_v<TValue, int64>)) << keys[index].m_Key;
        }
    }
}

// A value array element naming the given entries, each with its value.
inline std::string ArrayXml(const std::string& name, const std::vector<std::pair<std::string, int32>>& entries)
{
    std::string body;
    for (const auto& entry : entries) {
        body += Xml(entry.first, entry.second);
    }
    return Xml(name, body);
}
