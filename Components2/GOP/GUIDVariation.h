#pragma once
// The global store of asset variations: one record per variation name
// (a model file), made on first use and kept for the life of the program.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>

// TODO: radius, extents, footprint shapes, hit boxes, dummies and splines
// are read from the variation's model once models can be loaded; the record
// holds only its name and a zero radius.
class CGUIDVariation {
public:
    explicit CGUIDVariation(const CZQString& name) : m_Name(name) {}
    const CZQString& GetName() const { return m_Name; }
    int64 GetRadius() const { return m_Radius; }

private:
    CZQString m_Name;
    int64 m_Radius = 0;
};

class CGUIDManager {
public:
    static CGUIDManager& GetInstance();
    ~CGUIDManager();

    // The variation of that name; a name not yet stored gets a new record.
    CGUIDVariation* GetVariation(const CZQString& name);
    int32 GetCount() const { return static_cast<int32>(m_Variations.size()); }

private:
    CGUIDManager() = default;
    std::map<CZQString, CGUIDVariation*> m_Variations;
};

// The index-th entry of the "Variations" list of the GUID's asset, or null.
const CZQString* GetVariationName(int32 guid, int32 index);
// The stored variation of that entry, or null.
CGUIDVariation* GetGUIDVariation(int32 guid, int32 index);
