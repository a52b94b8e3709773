#pragma once
// Helpers of the asset property tests: an XML text read into an archive
// positioned on its top level, containers read from such texts, and feature
// containers for the upgraded values.

#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CPropertyTestDocument {
public:
    explicit CPropertyTestDocument(const std::string& text) : m_Text(text)
    {
        m_File.AttachMemory(m_Text.data(), static_cast<uint32>(m_Text.size()));
        m_bOpen = m_Archive.Open(&m_File, true, false, false);
    }
    CPropertyTestDocument(const CPropertyTestDocument&) = delete;
    CPropertyTestDocument& operator=(const CPropertyTestDocument&) = delete;

    CInOut& Archive() { return m_Archive; }
    bool IsOpen() const { return m_bOpen; }

private:
    std::string m_Text;
    CEngineFile m_File;
    CInOut m_Archive;
    bool m_bOpen = false;
};

// Reads group elements (the text's top level) into a container.
inline void ReadGroups(CPropertyDataContainer& container, const std::string& groups)
{
    CPropertyTestDocument document(groups);
    ASSERT_TRUE(document.IsOpen());
    container.Serialize(document.Archive());
}

// A parent (the defaults container or a template) with the given groups,
// and an asset built on it the way the loader builds one.
struct SPropertyTestChain {
    std::unique_ptr<CPropertyDataContainer> m_pParent;
    std::unique_ptr<CPropertyDataContainer> m_pAsset;
};

inline SPropertyTestChain MakeChain(const std::string& parentGroups, const std::string& assetGroups)
{
    SPropertyTestChain chain;
    chain.m_pParent = std::make_unique<CPropertyDataContainer>(nullptr, false);
    if (!parentGroups.empty()) {
        ReadGroups(*chain.m_pParent, parentGroups);
    }
    chain.m_pAsset = std::make_unique<CPropertyDataContainer>(chain.m_pParent.get(), true);
    ReadGroups(*chain.m_pAsset, assetGroups);
    return chain;
}

// A feature whose groups are read from the text's top level.
inline std::unique_ptr<CFeatureDataContainer> MakeFeature(const std::string& groups)
{
    auto feature = std::make_unique<CFeatureDataContainer>(nullptr, false);
    CPropertyTestDocument document(groups);
    EXPECT_TRUE(document.IsOpen());
    feature->Serialize(document.Archive());
    return feature;
}

// One modifier element: <Key><Percental>p</Percental><Value>v</Value></Key>.
inline std::string Modifier(const std::string& key, bool percental, int32 value)
{
    return "<" + key + "><Percental>" + (percental ? "1" : "0") + "</Percental><Value>" + std::to_string(value) +
           "</Value></" + key + ">";
}

// Owns features and hands out their list.
class CPropertyTestFeatures {
public:
    CPropertyTestFeatures& Add(const std::string& groups)
    {
        m_Owned.push_back(MakeFeature(groups));
        m_List.push_back(m_Owned.back().get());
        return *this;
    }
    const std::vector<CFeatureDataContainer*>& List() const { return m_List; }

private:
    std::vector<std::unique_ptr<CFeatureDataContainer>> m_Owned;
    std::vector<CFeatureDataContainer*> m_List;
};
