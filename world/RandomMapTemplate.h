#pragma once
// A random-map template: the world's size, the slots where islands go, the
// players' start positions (a normal and an easy-mode set), three resource
// profile names and the light profiles of the north and south climes. The
// random map generator loads each template of its lists once and picks one
// per generated map; the small pair records are its settings' building blocks.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <memory>
#include <vector>

class CInOut;

// One island slot of a template: where (in tiles), which kind of island
// (Type), and the set of climes it may come from.
class CIslandTemplate {
public:
    // "Type", "Rect", "Climes"; missing elements keep their values.
    bool Serialize(CInOut& ar);

    RECT m_Rect{0, 0, 64, 64};
    int32 m_Type = 0;
    int32 m_Climes = 0;
};

// "North" then "South"; true only when both were present (or written).
class CNorthSouthPair {
public:
    bool Serialize(CInOut& ar);

    int32 m_North = 0;
    int32 m_South = 0;
};

// "Min" then "Max"; true only when both were present (or written).
class CMinMaxPair {
public:
    bool Serialize(CInOut& ar);

    int32 m_Min = 0;
    int32 m_Max = 0;
};

class CRandomMapTemplate {
public:
    using IslandTemplateMap = std::map<int32, std::unique_ptr<CIslandTemplate>>;

    CRandomMapTemplate() = default;
    CRandomMapTemplate(const CZQString& name, int32 width, int32 height);
    CRandomMapTemplate(const CRandomMapTemplate&) = delete;
    CRandomMapTemplate& operator=(const CRandomMapTemplate&) = delete;

    // Name empty, size 0 x 0, every island template deleted; the positions
    // and profiles stay.
    void Reset();
    // Reset, then the "RandomMapTemplate" document; false only when the file
    // does not open or bind, whatever elements are missing.
    bool Load(const CZQString& path);
    // XML text with full end tags; false when the file does not open or bind.
    bool Save(const CZQString& path) const;
    // The "RandomMapTemplate" element's members inside the current element.
    bool Serialize(CInOut& ar);

    // Null for a key that is absent or stores no template.
    CIslandTemplate* FindIslandTemplate(int32 key) const;
    // Takes ownership; replaces an entry of the same key.
    void SetIslandTemplate(int32 key, std::unique_ptr<CIslandTemplate> islandTemplate);
    // The smallest key from 1 upward that has no entry.
    int32 GetFreeIslandTemplateKey() const;

    // The normal start positions; an index outside the list makes set,
    // insert and remove do nothing.
    int32 AddPlayerPosition(const POINT& point) { return Add(m_PlayerPositions, point); }
    void SetPlayerPosition(int32 index, const POINT& point) { Set(m_PlayerPositions, index, point); }
    void InsertPlayerPosition(int32 index, const POINT& point) { Insert(m_PlayerPositions, index, point); }
    void RemovePlayerPosition(int32 index) { Remove(m_PlayerPositions, index); }
    // The easy-mode start positions, the same way.
    int32 AddEasyPlayerPosition(const POINT& point) { return Add(m_PlayerPositionsEasy, point); }
    void SetEasyPlayerPosition(int32 index, const POINT& point) { Set(m_PlayerPositionsEasy, index, point); }
    void InsertEasyPlayerPosition(int32 index, const POINT& point) { Insert(m_PlayerPositionsEasy, index, point); }
    void RemoveEasyPlayerPosition(int32 index) { Remove(m_PlayerPositionsEasy, index); }

    CZQString m_Name = CZQString("RandomMapTemplate");
    int32 m_Width = 0;
    int32 m_Height = 0;
    IslandTemplateMap m_IslandTemplates;
    std::vector<POINT> m_PlayerPositions;
    std::vector<POINT> m_PlayerPositionsEasy;
    CZQString m_ResourceProfiles[3];
    CZQString m_NorthLightProfile;
    CZQString m_SouthLightProfile;

private:
    bool SerializeIslandTemplates(CInOut& ar);
    bool SerializeResourceProfiles(CInOut& ar);
    static int32 Add(std::vector<POINT>& list, const POINT& point);
    static void Set(std::vector<POINT>& list, int32 index, const POINT& point);
    static void Insert(std::vector<POINT>& list, int32 index, const POINT& point);
    static void Remove(std::vector<POINT>& list, int32 index);
};
