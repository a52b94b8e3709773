/*
 * Reads and writes random-map templates and their small settings records as named elements through
 * CInOut, and edits the start-position lists. One Serialize body serves both directions: Load and
 * Save bind an archive to a file, enter "RandomMapTemplate" and call it. Island slots and profile
 * names have separate read and write branches, because reading walks whatever children are there.
 * Results of these nested parts are not passed on, so a template with missing or surplus parts
 * still loads.
 */
#include "world/RandomMapTemplate.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

namespace
{

constexpr int32 kOptional = CInOut::OPTIONAL;

} // namespace

bool CIslandTemplate::Serialize(CInOut& ar)
{
    // The flag matters for reading, where a missing element must not disturb the member; writing
    // passes 0.
    const int32 optional = ar.IsReading() ? kOptional : 0;
    ar.SerializeInt("Type", m_Type, optional);
    ar.SerializeMemberRect("Rect", m_Rect, optional);
    ar.SerializeInt("Climes", m_Climes, optional);
    return true;
}

bool CNorthSouthPair::Serialize(CInOut& ar)
{
    // Both are always processed, so a lone "North" still fills North.
    const bool north = ar.SerializeInt("North", m_North);
    const bool south = ar.SerializeInt("South", m_South);
    return north && south;
}

bool CMinMaxPair::Serialize(CInOut& ar)
{
    // Two separate calls, not one && chain, so "Max" is processed even when "Min" fails. The
    // values are not compared: Min 9 with Max 4 is accepted.
    const bool min = ar.SerializeInt("Min", m_Min);
    const bool max = ar.SerializeInt("Max", m_Max);
    return min && max;
}

CRandomMapTemplate::CRandomMapTemplate(const CZQString& name, int32 width, int32 height)
    : m_Name(name), m_Width(width), m_Height(height)
{
}

void CRandomMapTemplate::Reset()
{
    m_Name = CZQString();
    m_Width = 0;
    m_Height = 0;
    m_IslandTemplates.clear();
}

bool CRandomMapTemplate::Load(const CZQString& path)
{
    // Runs before the open, so a failed load leaves an unnamed 0 x 0 template without islands, not
    // the earlier one.
    Reset();
    CEngineFile file;
    if (!file.OpenA(path.GetString(), ENGINEFILE_READ))
        return false;
    CInOut ar;
    if (!ar.Open(&file, true, true, false))
        return false;
    if (ar.BeginElement("RandomMapTemplate")) {
        Serialize(ar);
        ar.EndElement("RandomMapTemplate");
    }
    return true;
}

bool CRandomMapTemplate::Save(const CZQString& path) const
{
    CEngineFile file;
    if (!file.OpenA(path.GetString(), ENGINEFILE_WRITE))
        return false;
    bool bound = false;
    {
        // The block ends the archive's life before the file is closed below.
        CInOut ar;
        bound = ar.Open(&file, false, true, false);
        if (bound && ar.BeginElement("RandomMapTemplate")) {
            // Writing leaves the template as it is.
            const_cast<CRandomMapTemplate*>(this)->Serialize(ar);
            ar.EndElement("RandomMapTemplate");
        }
    }
    const bool stored = file.Close();
    return bound && stored;
}

bool CRandomMapTemplate::Serialize(CInOut& ar)
{
    const int32 optional = ar.IsReading() ? kOptional : 0;
    ar.SerializeString("Name", m_Name, optional);
    ar.SerializeInt("Width", m_Width, optional);
    ar.SerializeInt("Height", m_Height, optional);
    SerializeIslandTemplates(ar);
    // More than three profiles are an error of that element only.
    SerializeResourceProfiles(ar);
    ar.SerializeIntPointList("PlayerPositions", m_PlayerPositions, optional);
    ar.SerializeIntPointList("PlayerPositionsEasymode", m_PlayerPositionsEasy, optional);
    // Reading enters the element only when it exists; writing creates it each time, so Begin and
    // End stay paired.
    if (!ar.IsReading() || ar.HasElement("WorldLightProfiles")) {
        ar.BeginElement("WorldLightProfiles");
        ar.SerializeString("North", m_NorthLightProfile, optional);
        ar.SerializeString("South", m_SouthLightProfile, optional);
        ar.EndElement("WorldLightProfiles");
    }
    return true;
}

bool CRandomMapTemplate::SerializeIslandTemplates(CInOut& ar)
{
    if (!ar.IsReading()) {
        ar.BeginElement("IslandTemplates");
        for (auto& [key, islandTemplate] : m_IslandTemplates) {
            int32 k = key;
            ar.SerializeInt("k", k);
            ar.BeginElement("v");
            // An empty slot is written as a "v" with a false flag and no "Island", so its key is
            // still there after reading back.
            bool hasValue = islandTemplate != nullptr;
            ar.SerializeBool("hasValue", hasValue);
            if (hasValue)
                ar.SerializeObjectMember("Island", *islandTemplate);
            ar.EndElement("v");
        }
        ar.EndElement("IslandTemplates");
        return true;
    }
    if (!ar.BeginElement("IslandTemplates"))
        return false;
    // A "v" goes under the key of the "k" before it, replacing what is there.
    int32 key = 0;
    // Children come in document order: k 1, v with an island, k 2, v without one gives entry 1 a
    // template and entry 2 a null pointer.
    ar.ForEachChild([&](const CZQString& name) {
        if (name == "k") {
            // Zeroed first so that the previous pair's key cannot carry over.
            key = 0;
            ar.SerializeElementValue(ar.GetCurrentNode(), key);
        } else if (name == "v") {
            bool hasValue = false;
            ar.SerializeBool("hasValue", hasValue, kOptional);
            std::unique_ptr<CIslandTemplate> islandTemplate;
            if (hasValue) {
                islandTemplate = std::make_unique<CIslandTemplate>();
                ar.SerializeObjectMember("Island", *islandTemplate, kOptional);
            }
            m_IslandTemplates[key] = std::move(islandTemplate);
        }
        return true;
    });
    ar.EndElement("IslandTemplates");
    return true;
}

bool CRandomMapTemplate::SerializeResourceProfiles(CInOut& ar)
{
    if (!ar.IsReading()) {
        ar.BeginElement("ResourceProfiles");
        for (CZQString& profile : m_ResourceProfiles)
            ar.SerializeString("i", profile);
        ar.EndElement("ResourceProfiles");
        return true;
    }
    if (!ar.BeginElement("ResourceProfiles"))
        return false;
    // Counts children beyond the array's end too, while the guard below stops writes there: with
    // four children three are stored, index ends at 4 and the result is false.
    int32 index = 0;
    ar.ForEachChild([&](const CZQString&) {
        if (index < 3)
            ar.SerializeElementValue(ar.GetCurrentNode(), m_ResourceProfiles[index]);
        ++index;
        return true;
    });
    ar.EndElement("ResourceProfiles");
    return index <= 3;
}

CIslandTemplate* CRandomMapTemplate::FindIslandTemplate(int32 key) const
{
    const auto found = m_IslandTemplates.find(key);
    return found == m_IslandTemplates.end() ? nullptr : found->second.get();
}

void CRandomMapTemplate::SetIslandTemplate(int32 key, std::unique_ptr<CIslandTemplate> islandTemplate)
{
    // A null pointer still makes an entry, which GetFreeIslandTemplateKey counts as taken.
    m_IslandTemplates[key] = std::move(islandTemplate);
}

int32 CRandomMapTemplate::GetFreeIslandTemplateKey() const
{
    // Keys 1, 2 and 4 give 3.
    int32 key = 1;
    while (m_IslandTemplates.count(key) != 0)
        ++key;
    return key;
}

int32 CRandomMapTemplate::Add(std::vector<POINT>& list, const POINT& point)
{
    list.push_back(point);
    return static_cast<int32>(list.size()) - 1;
}

void CRandomMapTemplate::Set(std::vector<POINT>& list, int32 index, const POINT& point)
{
    if (index >= 0 && index < static_cast<int32>(list.size()))
        list[static_cast<size_t>(index)] = point;
}

void CRandomMapTemplate::Insert(std::vector<POINT>& list, int32 index, const POINT& point)
{
    // An index equal to the size is refused: a list of two takes 0 or 1 here, and appending goes
    // through Add.
    if (index >= 0 && index < static_cast<int32>(list.size()))
        list.insert(list.begin() + index, point);
}

void CRandomMapTemplate::Remove(std::vector<POINT>& list, int32 index)
{
    if (index >= 0 && index < static_cast<int32>(list.size()))
        list.erase(list.begin() + index);
}
