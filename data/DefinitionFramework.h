#pragma once
// The one framework behind every definition family (assets, AI profiles,
// features, texts).
//
// Why it is built this way:
// - All families share one shape: a container of optional groups by group id
//   with a defaults container, a property-defaults container read from
//   "Properties.xml", named templates from "Templates.xml", and asset files
//   whose "Asset" elements name a template or a base asset. The shape is
//   written once here as templates; a family supplies only its group table,
//   its group classes and where it files the assets.
// - Definition files may come from downloaded user content. Reading never
//   fails: absent keys keep their values, unknown names are skipped, and every
//   loop is bounded by the document the serialiser already bounded.
// - Pointers handed out by a load must stay valid. A container replaced by an
//   asset of the same GUID, a template or a defaults group replaced by a
//   reload is therefore retired, not destroyed: it leaves every map and list
//   at once but lives until the family is reloaded in full (families that
//   delete on reload) or destroyed, so no parent link, held group or tuning
//   pointer ever designates freed memory.
// - The top-level family objects (CAssetDefinitions, CProfileDefinitions,
//   CFeatureDefinitions, CTextDefinitions) live here in data/ beside their
//   containers rather than in engine/base: they are the families' own roots.

#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

// Reading rules of the member kinds. The definition files are only read;
// writing archives are left alone.
namespace DefinitionRead {

// Integer, flag and raw 20.12 fixed-point members: a missing element keeps the value.
void Int(CInOut& ar, const char* name, int32& value);
void Flag(CInOut& ar, const char* name, bool& value);
void Fixed(CInOut& ar, const char* name, int64& value);
// A present element (also with one trailing blank) empties the string; the
// text is then read under the exact name, unescaped.
void String(CInOut& ar, const char* name, CZQString& value);
// The element's text as a name of the table, without regard to case; a
// missing element or an unknown name keeps the value.
void Enum(CInOut& ar, const char* name, int32& value, const SEnumNameTable& table);
// Names separated by ";": the walk ends at the first empty part, blanks are
// not trimmed, unknown names are skipped; bits beyond 31 are dropped.
uint32 FlagSetFromText(const char* text, const SEnumNameTable& table);
// A present element clears the mask, then its text sets the named bits.
void FlagSet(CInOut& ar, const char* name, uint32& mask, const SEnumNameTable& table);
// "Item" or "Item " without regard to case.
bool IsItemName(const CZQString& name);
// The text of the named child; empty when it is missing.
CZQString Text(CInOut& ar, const char* name);

// A list element: present empties the list; each "Item" child appends a copy
// of the record, then readItem reads its keys from the child.
template <class T, class TRead>
void List(CInOut& ar, const char* name, std::vector<T>& list, const T& record, TRead&& readItem)
{
    if (ar.HasElementTolerant(name)) {
        list.clear();
    }
    if (!ar.BeginElement(name)) {
        return;
    }
    int32 position = ar.CurrentHasChildren() ? 1 : 0;
    CZQString childName;
    while (position > 0) {
        const bool entered = ar.EnterChildWithText(position, childName);
        if (entered && IsItemName(childName)) {
            T item = record;
            readItem(ar, item);
            list.push_back(item);
        }
        ar.LeaveNode();
        if (!entered) {
            break;
        }
    }
    ar.EndElement(name);
}

} // namespace DefinitionRead

// The container of one definition: at most one group per id, the defaults
// container its new groups start from. TContainer supplies
//   static const char* GetGroupName(int32 id);
//   static TGroup* MakeGroup(int32 id, TContainer* owner);   // null outside 0..N-1
//   int32 GetStandardGUID(bool& hasStandard) const;
template <class TContainer, class TGroup, int32 N>
class TDataContainer {
public:
    static constexpr int32 GROUP_COUNT = N;

    virtual ~TDataContainer()
    {
        for (TGroup*& group : m_pGroups) {
            delete group;
            group = nullptr;
        }
        for (TGroup* group : m_RetiredGroups) {
            delete group;
        }
    }
    TDataContainer(const TDataContainer&) = delete;
    TDataContainer& operator=(const TDataContainer&) = delete;

    // Reads the groups named under the current element, in id order. A group
    // element is created by the tolerant test but read only under its exact
    // name. Always true.
    virtual bool Serialize(CInOut& ar)
    {
        if (!ar.IsReading()) {
            return true;
        }
        for (int32 id = 0; id < N; ++id) {
            const char* name = TContainer::GetGroupName(id);
            if (!ar.HasElementTolerant(name)) {
                continue;
            }
            TGroup* group = CreateGroup(id);
            m_pGroups[id] = group;
            if (group != nullptr && ar.BeginElement(name)) {
                group->Serialize(ar);
                ar.EndElement(name);
            }
        }
        return true;
    }

    // The group factory: an existing group unchanged, else a new one that has
    // copied its defaults; null outside the family's range. Does not store.
    TGroup* CreateGroup(int32 id)
    {
        if (id < 0 || id >= N) {
            return nullptr;
        }
        if (m_pGroups[id] != nullptr) {
            return m_pGroups[id];
        }
        TGroup* group = TContainer::MakeGroup(id, static_cast<TContainer*>(this));
        if (group != nullptr) {
            group->CopyFromDefaults();
        }
        return group;
    }

    bool HasGroup(int32 id) const { return id >= 0 && id < N && m_pGroups[id] != nullptr; }
    // Frees the groups RecreateAllGroups replaced, once nothing points at them.
    void DeleteRetiredGroups()
    {
        for (TGroup* group : m_RetiredGroups) {
            delete group;
        }
        m_RetiredGroups.clear();
    }
    TContainer* GetDefaults() const { return m_pDefaults; }
    TGroup* GetGroup(int32 id) const { return id >= 0 && id < N ? m_pGroups[id] : nullptr; }

protected:
    explicit TDataContainer(TContainer* defaults) : m_pDefaults(defaults) {}

    // Called from the family container's constructor, once it is complete:
    // with createAll, a copy of every group the defaults container has.
    void CreateGroupsOfDefaults(bool createAll)
    {
        if (m_pDefaults == nullptr || !createAll) {
            return;
        }
        for (int32 id = 0; id < N; ++id) {
            if (m_pDefaults->HasGroup(id)) {
                m_pGroups[id] = CreateGroup(id);
            }
        }
    }

    // The property defaults before each read: every group anew from its
    // built-in values. The old groups are kept alive for held pointers.
    void RecreateAllGroups()
    {
        for (TGroup*& group : m_pGroups) {
            if (group != nullptr) {
                m_RetiredGroups.push_back(group);
                group = nullptr;
            }
        }
        for (int32 id = 0; id < N; ++id) {
            m_pGroups[id] = CreateGroup(id);
        }
    }

private:
    TGroup* m_pGroups[N] = {};
    TContainer* m_pDefaults;
    std::vector<TGroup*> m_RetiredGroups;
};

// The base of every group of a family: the owning container and the two
// operations. Assignment copies the members and keeps the owner, so a
// group's CopyFromDefaults is one assignment from the defaults group.
template <class TContainer>
class TDataGroup {
public:
    explicit TDataGroup(TContainer* container) : m_pContainer(container) {}
    virtual ~TDataGroup() = default;
    TDataGroup(const TDataGroup&) = delete;

    virtual bool Serialize(CInOut& ar) = 0;
    virtual void CopyFromDefaults() = 0;
    TContainer* GetContainer() const { return m_pContainer; }

protected:
    TDataGroup& operator=(const TDataGroup&) { return *this; }

    // The group of the same id in the defaults container, or null.
    template <class TGroupClass>
    const TGroupClass* FindDefaultsGroup() const
    {
        const TContainer* defaults = m_pContainer != nullptr ? m_pContainer->GetDefaults() : nullptr;
        return defaults != nullptr ? static_cast<const TGroupClass*>(defaults->GetGroup(TGroupClass::GROUP_ID))
                                   : nullptr;
    }
    // True for the family's property defaults (the container without defaults).
    bool IsPropertyDefaults() const { return m_pContainer != nullptr && m_pContainer->GetDefaults() == nullptr; }

private:
    TContainer* m_pContainer;
};

// The family's property defaults: a container with every group, read from
// "Properties.xml". The family's reader of "DefaultContainerValues" fills its
// item-default records.
template <class TContainer>
class TPropertyDefinitions : public TContainer {
public:
    using DefaultsReader = void (*)(CInOut& ar);

    explicit TPropertyDefinitions(DefaultsReader reader) : TContainer(nullptr, false), m_Reader(reader) {}

    // False when the file is missing, does not parse or lacks "Properties".
    bool Load(const char* path);

private:
    void ReadLevel(CInOut& ar);

    DefaultsReader m_Reader;
};

// One named template: a container whose defaults are the property defaults
// and which holds only the groups its "Properties" element names.
template <class TContainer>
class TTemplateDefinition : public TContainer {
public:
    explicit TTemplateDefinition(TContainer* propertyDefaults) : TContainer(propertyDefaults, false) {}
    const CZQString& GetName() const { return m_Name; }
    void SetName(const CZQString& name) { m_Name = name; }

private:
    CZQString m_Name;
};

// The family's templates from "Templates.xml", bound to its property defaults.
template <class TTemplate, class TPropertyDefs>
class TTemplateDefinitions {
public:
    explicit TTemplateDefinitions(TPropertyDefs* propertyDefinitions) : m_pPropertyDefinitions(propertyDefinitions) {}
    ~TTemplateDefinitions()
    {
        for (TTemplate* item : m_Templates) {
            delete item;
        }
        DeleteRetired();
    }
    TTemplateDefinitions(const TTemplateDefinitions&) = delete;
    TTemplateDefinitions& operator=(const TTemplateDefinitions&) = delete;

    // Replaces the templates; the old ones stay alive for the assets that
    // point at them. False when the file is missing, does not parse or
    // lacks "Templates".
    bool Load(const char* path);
    // The first template, in reading order, whose name equals the text
    // without regard to case; null when none does.
    TTemplate* FindTemplate(const char* name) const
    {
        for (TTemplate* item : m_Templates) {
            if (item->GetName().CompareNoCase(name) == 0) {
                return item;
            }
        }
        return nullptr;
    }
    const std::vector<TTemplate*>& GetTemplates() const { return m_Templates; }
    // For families that delete their containers on reload: once those are
    // gone, nothing points at the replaced templates any more.
    void DeleteRetired()
    {
        for (TTemplate* item : m_Retired) {
            delete item;
        }
        m_Retired.clear();
    }

private:
    void ReadLevel(CInOut& ar);

    TPropertyDefs* m_pPropertyDefinitions;
    std::vector<TTemplate*> m_Templates;
    std::vector<TTemplate*> m_Retired;
};

// Where the walk of an asset file stands: the number of enclosing "Groups"
// elements and the talent position (used by the feature family only).
struct SDefinitionCursor {
    int32 m_Depth = 0;
    int32 m_TreeIndex = -2;
    int32 m_CellIndex1 = -1;
    int32 m_CellIndex2 = -1;
};

// The text of one file path for the definition readers: "%s/%s%s" from the
// folder of the world file, its name without extension and the suffix. A
// world file without a folder gives the current folder ".".
std::u16string MakeWorldOverridePath(const WCHAR* worldFile, const char* suffix);
// "%s|%s" of an archive path and a member name, as the file layer names a member.
std::u16string MakeArchiveMemberName(const WCHAR* archivePath, const WCHAR* memberName);

// The loading shared by the families. TDerived supplies
//   TContainer* FindStoredAsset(int32 guid) const;
//   void StoreAsset(TContainer* container, int32 guid, const SDefinitionCursor& cursor);
template <class TDerived, class TContainer, class TPropertyDefs, class TTemplateDefs>
class TDefinitionFamily {
public:
    TPropertyDefs* GetPropertyDefinitions() const { return m_pPropertyDefinitions; }
    TTemplateDefs* GetTemplateDefinitions() const { return m_pTemplateDefinitions; }
    // Frees what the loads since the last call replaced and kept alive for the
    // pointers taken from it (containers, templates, the property defaults'
    // groups): for a moment when nothing holds such a pointer, the end of a game.
    void FreeReplaced()
    {
        DeleteRetired();
        m_pTemplateDefinitions->DeleteRetired();
        m_pPropertyDefinitions->DeleteRetiredGroups();
    }

protected:
    explicit TDefinitionFamily(typename TPropertyDefs::DefaultsReader reader)
        : m_pPropertyDefinitions(new TPropertyDefs(reader)),
          m_pTemplateDefinitions(new TTemplateDefs(m_pPropertyDefinitions))
    {
    }
    ~TDefinitionFamily()
    {
        DeleteRetired();
        delete m_pTemplateDefinitions;
        delete m_pPropertyDefinitions;
    }
    TDefinitionFamily(const TDefinitionFamily&) = delete;
    TDefinitionFamily& operator=(const TDefinitionFamily&) = delete;

    // Properties then templates of the family's folder ("./data/config/x/").
    bool LoadSchema(const char* folder);

    // Opens a file (narrow or wide name) and walks it: inside "AssetList" when
    // underAssetList, else from the document's top level. Result: the file was
    // opened and parsed (and had "AssetList" when asked for).
    bool ReadAssetFile(const char* path, bool underAssetList);
    bool ReadAssetFileW(const WCHAR* path, bool underAssetList);
    // Reads a member of a resource archive into memory and walks it from the
    // top level. False only when the archive or the member can not be read;
    // parsed tells whether the bytes gave a document.
    bool ReadArchiveMember(const WCHAR* archivePath, const WCHAR* memberName, bool& parsed);

    // The walk over "Groups", "Group" and "Assets" below the current element.
    void ReadGroups(CInOut& ar, SDefinitionCursor cursor);
    // One "Asset" element (the current one).
    void ReadAsset(CInOut& ar, const SDefinitionCursor& cursor);

    // Keeps a replaced container alive until DeleteRetired.
    void Retire(TContainer* container)
    {
        if (container != nullptr) {
            m_Retired.push_back(container);
        }
    }
    void DeleteRetired()
    {
        for (TContainer* container : m_Retired) {
            delete container;
        }
        m_Retired.clear();
    }

    TPropertyDefs* m_pPropertyDefinitions;
    TTemplateDefs* m_pTemplateDefinitions;
    std::vector<TContainer*> m_Retired;

private:
    bool WalkDocument(CInOut& ar, bool underAssetList);
};

#include "data/DefinitionFramework.inl"
