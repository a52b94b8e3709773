#pragma once
// The computer players' building patterns, loaded once with the world: city
// patterns (a square split into a tree of child areas, each with typed
// rectangles) and special patterns (street nodes and objects). Builders find
// a pattern by name and a child area by its index.

#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <memory>
#include <string>
#include <vector>

class CInOut;

// One typed rectangle of a node, in tiles relative to the pattern's corner.
struct CAIPatternElement : public CAccess {
    int32 m_Type = 0;
    RECT m_Rect{0, 0, 0, 0};
    int32 m_Direction = 0;

    // "m_Type", "m_Rect", "m_Direction".
    bool Serialize(CInOut& archive) override;
    bool operator==(const CAIPatternElement& other) const;
};

class CAIPatternNode {
public:
    CAIPatternNode() = default;
    // The children go first.
    ~CAIPatternNode();
    CAIPatternNode(const CAIPatternNode&) = delete;
    CAIPatternNode& operator=(const CAIPatternNode&) = delete;

    int32 m_ChildType = 0;
    std::vector<CAIPatternElement> m_Elements;
    // Owned; an entry may be null (an index that named no node).
    std::vector<CAIPatternNode*> m_Childs;
    CAIPatternNode* m_Parent = nullptr;
    int32 m_ChildIndex = -1;
};

// An object of a special pattern.
struct CAIPatternObject {
    int32 m_GUID = 0;
    int32 m_Direction = 0;
    CFixedVector2 m_Position;
};

class CAIPattern {
public:
    CAIPattern() = default;
    ~CAIPattern();
    CAIPattern(const CAIPattern&) = delete;
    CAIPattern& operator=(const CAIPattern&) = delete;

    int32 m_Type = 0;
    int32 m_Size = 64;
    std::string m_FileName = "Default.dat";
    std::string m_Name;
    std::string m_PropertyText;
    CAIPatternNode* m_MainPattern = nullptr;
    CAIPatternNode* m_CurrentNode = nullptr;
    bool m_Beauty = false;
    bool m_Concept = true;
    std::vector<RECT> m_PublicBuildingList;
    int32 m_AnchorLeft = 0;
    int32 m_AnchorRight = 0;
    int32 m_AnchorTop = 0;
    int32 m_AnchorBottom = 0;
    std::vector<CFixedVector2> m_StreetNodes;
    std::vector<CAIPatternObject> m_ObjectNodes;
};

class CAIPatternManager {
public:
    // The pattern files in their load order.
    static const std::vector<std::string>& GetPatternFiles();

    CAIPatternManager() = default;
    virtual ~CAIPatternManager();
    CAIPatternManager(const CAIPatternManager&) = delete;
    CAIPatternManager& operator=(const CAIPatternManager&) = delete;

    // Reads the fixed list of files; a file that does not open, or whose
    // document does not, is skipped. False when none was read.
    bool LoadPatterns();
    // One city pattern file (".pat") or special pattern file (".ipa").
    bool LoadPatternFile(const char* fileName);
    // Reads a city pattern from an opened document; false (nothing added)
    // for a node tree with a cycle or a shared child.
    bool ReadCityPattern(CInOut& archive);
    void ReadSpecialPattern(CInOut& archive);

    // The first pattern of that exact name; null when none.
    CAIPattern* FindPattern(const char* name) const;
    // Depth-first from the node (the node first): the node with that child
    // index; null when none.
    static CAIPatternNode* FindPatternNode(CAIPatternNode* node, int32 index);
    // The AI engine's names for the two look-ups.
    CAIPattern* FindByName(const char* name) const { return FindPattern(name); }
    static CAIPatternNode* FindNodeByChildIndex(CAIPatternNode* node, int32 index)
    {
        return FindPatternNode(node, index);
    }

    // Writes the current pattern (clamped to the last) under the file name;
    // nothing without patterns.
    void WritePattern(CInOut& archive, const char* fileName);

    // Editing the current pattern (the pattern tools; the game calls none).
    CAIPattern* GetCurrentPattern();
    void SelectNextPattern();
    void SelectPreviousPattern();
    void RemoveCurrentPattern();
    // A new pattern made current; for the editing operations.
    CAIPattern* AddPattern();
    // A child node below the current node (the main node when there is none).
    CAIPatternNode* AddChildNode();
    void AddElement(int32 type, const RECT& rect, int32 direction = 0);
    // Whether the rectangle overlaps an element of the current node's chain
    // (the node and its parents); touching does not count.
    bool OverlapsCurrentChain(const RECT& rect);
    bool SaveCurrentPattern(const char* fileName);

    const std::vector<std::unique_ptr<CAIPattern>>& GetPatterns() const { return m_Patterns; }
    int32 GetCurrentPatternIndex() const { return m_CurrentPattern; }

private:
    void ClampCurrent();

    std::vector<std::unique_ptr<CAIPattern>> m_Patterns;
    std::vector<CAIPatternNode*> m_LooseNodes;
    int32 m_CurrentPattern = 0;
};
