#pragma once
// The stored forms of objects: an object's element as the savegame (or map)
// writes it, and those of a whole world by HID, to compare worlds after a
// save and a load.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// The world's objects as a savegame keeps them: flock animals are scenery,
// made anew by their spawners and never saved.
inline std::vector<CBaseObject*> AllObjects(CGOPManager& manager)
{
    std::vector<CBaseObject*> found;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        manager.GetObjectsInRect(index, RECT {0, 0, manager.GetWidth(), manager.GetHeight()}, found);
    std::vector<CBaseObject*> objects;
    for (CBaseObject* object : found)
        if (!object->GetProperty(PROPERTYTYPE_BOID))
            objects.push_back(object);
    return objects;
}

// Every member the object stores, as the text of its "Object" element.
inline std::string StoredForm(CBaseObject* object, bool savegame = true)
{
    CMemoryStreamFile file;
    {
        CInOut ar;
        EXPECT_TRUE(ar.Open(&file, false, true, false));
        ar.BeginElement("Object");
        object->Serialize(ar, savegame, nullptr);
        ar.EndElement("Object");
    }
    const std::vector<BYTE>& bytes = file.GetData();
    return std::string(bytes.begin(), bytes.end());
}

inline std::map<int32, std::string> StoredFormsByHID(CGOPManager& manager)
{
    std::map<int32, std::string> forms;
    for (CBaseObject* object : AllObjects(manager))
        forms[object->m_ID] = StoredForm(object);
    return forms;
}

// One byte of a stored form damaged: the first digit of the first code image
// size ("binTreeSize") inside the element member, moved by one. The position
// of that size's element, or npos when the element holds no image.
inline size_t DamageFirstCodeImageSize(std::string& text, const std::string& member)
{
    const std::string tag = "<binTreeSize>";
    const size_t from = text.find("<" + member + ">");
    const size_t to = text.find("</" + member + ">", from);
    const size_t at = from == std::string::npos ? std::string::npos : text.find(tag, from);
    if (at == std::string::npos || at > to)
        return std::string::npos;
    char& digit = text[at + tag.size()];
    if (digit < '1' || digit > '9')
        return std::string::npos;
    digit = digit == '9' ? '1' : static_cast<char>(digit + 1);
    return at;
}
