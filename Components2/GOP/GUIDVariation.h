#pragma once
// Object type variations and their store. Every object of one type and
// variation index shows the same render configuration (".cfg"); the ".ifo"
// file beside it gives the boxes, dummies, footprints, sequences and splines
// that placement, blocking, picking and animation rely on. Such a record is
// read once, shared by every object through a pointer, and reloaded in place
// when its file changes, so objects never copy it and see edits at once.
// The store hands out one record per configuration name and deletes none
// before it is cleared, which keeps those pointers valid for a whole game.
//
// Everything is object-local 20.12 fixed point in the world order (x, z,
// height); the files are in the render frame (y up), so their y becomes the
// height on reading.

#include "engine/base/AreaShape.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "engine/services/FileChangeNotify.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string_view>
#include <vector>

class CInOut;

// A box of a variation file: bounding box, intersect (hit) box or dummy.
struct CVariationBox {
    CFixedVector3 m_Position;
    // Half sizes.
    CFixedVector3 m_Extents;
    // Position - extents and position + extents.
    CFixedVector3 m_Min;
    CFixedVector3 m_Max;
    // Quaternion x, y, z, w in the file's frame, as read (not normalised).
    float m_Rotation[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // 20.12 degrees; for boxes read with a rotation, already reduced by 90.
    int64 m_Direction = 0;
};

class CGUIDVariation : public CFileChangeNotify {
public:
    // Keeps the name; a name holding ".cfg" loads and watches the ".ifo"
    // file of the lower-cased name, any other name gives an empty variation.
    explicit CGUIDVariation(const CZQString& configurationName);
    ~CGUIDVariation() override;
    CGUIDVariation(const CGUIDVariation&) = delete;
    CGUIDVariation& operator=(const CGUIDVariation&) = delete;

    // Reloads from the changed file.
    void OnFileChanged(const CZQString& fileName, int32 userValue) override;

    // Reads the ".ifo" file; false when it can not be opened or parsed (the
    // lists are then empty and the boxes keep their values).
    bool Load(const char* fileName);

    // The ".cfg" name with the caller's letter case.
    const CZQString& GetConfigurationName() const { return m_ConfigurationName; }
    const CVariationBox& GetBoundingBox() const { return m_BoundingBox; }
    // Horizontal radius of the bounding box.
    int64 GetRadius() const { return m_Radius; }
    // The build-blocker rectangle in whole tiles (rounded up) on x and z.
    void GetFootprintSize(int32& x, int32& z) const;
    // Tile points around the footprint relative to the origin: mode 1 the
    // ring next to the sides, mode 2 with its corners, else only the point
    // half a tile outside the lower corner. Appends to points.
    void GetConnectionPoints(std::vector<CFixedVector2>& points, int32 mode) const;

    // Duration of the sequence, 0 when the variation does not hold it.
    int32 GetSequenceValue(int32 id) const;
    const std::map<int32, int32>& GetSequenceDurations() const { return m_SequenceDurations; }
    // 20.12 speed of the sequence, 4096 when the variation does not hold it.
    int64 GetSequenceSpeed(int32 id) const;

    // Dummies by name; the name is lower-cased before the exact look-up.
    // False (outputs untouched) when no dummy has it.
    bool GetDummy(const char* name, CFixedVector3& position, int64& direction) const;
    bool GetDummyBox(const char* name, CFixedVector3& position, CFixedVector3& extents) const;
    // Appends every dummy name in the store's order.
    void GetDummyNames(std::vector<CZQString>& names) const;
    // The names that begin with the prefix (byte for byte), in the same order.
    void GetDummyNames(std::vector<CZQString>& names, const char* prefix) const;
    // How many numbered dummies base01, base02 ... (or base<sub>_01 ...)
    // follow each other from the first; names compare exactly.
    int32 CountDummies(const char* base, int32 sub) const;

    // Splines by exact name; false (outputs untouched) when missing.
    bool GetSpline(const char* name, std::vector<CFixedVector3>& points) const;
    // First point and, with two points or more, the direction towards the
    // second; false without spline or points.
    bool GetSplineStart(const char* name, CFixedVector3& point, int64& direction) const;
    // Last point and, with two points or more, the direction back towards
    // the one before it.
    bool GetSplineEnd(const char* name, CFixedVector3& point, int64& direction) const;

    // The hit boxes in file order (the bounding box when the file has none).
    const std::vector<CVariationBox>& GetIntersectBoxes() const { return m_IntersectBoxes; }
    // The rectangle around every build blocker and the origin.
    const CAreaShape& GetBuildBlockerRect() const { return m_BuildBlockerRect; }
    const std::vector<CAreaShape>& GetBuildBlockers() const { return m_BuildBlockers; }
    const std::vector<CAreaShape>& GetPathBlockers() const { return m_PathBlockers; }

private:
    // Orders names as CZQString's operator< does (as std::string compares:
    // byte by byte as unsigned char, a prefix first), and also finds a name
    // given as a plain view, so that a look-up needs no string of its own.
    // Dummy names are short: a plain loop, no library call per node.
    struct SNameLess {
        using is_transparent = void;
        static std::string_view View(const CZQString& name)
        {
            return std::string_view(name.GetString(), static_cast<size_t>(name.GetLength()));
        }
        static bool Less(std::string_view a, std::string_view b)
        {
            const size_t common = a.size() < b.size() ? a.size() : b.size();
            for (size_t i = 0; i < common; ++i)
                if (a[i] != b[i])
                    return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
            return a.size() < b.size();
        }
        bool operator()(const CZQString& a, const CZQString& b) const { return Less(View(a), View(b)); }
        bool operator()(const CZQString& a, std::string_view b) const { return Less(View(a), b); }
        bool operator()(std::string_view a, const CZQString& b) const { return Less(a, View(b)); }
    };

    // The dummy of the name in any letter case, or null.
    const CVariationBox* FindDummy(const char* name) const;
    void ClearLists();
    void ResetBoxes();
    void ReadInfoChild(CInOut& ar, const CZQString& element);
    void FinishLoad();

    CZQString m_ConfigurationName;
    std::map<int32, int32> m_SequenceDurations;
    std::map<int32, int64> m_SequenceSpeeds;
    CVariationBox m_BoundingBox;
    int64 m_Radius = 4096;
    std::map<CZQString, CVariationBox, SNameLess> m_Dummies;
    std::vector<CVariationBox> m_IntersectBoxes;
    CAreaShape m_BuildBlockerRect;
    std::vector<CAreaShape> m_BuildBlockers;
    std::vector<CAreaShape> m_PathBlockers;
    std::map<CZQString, std::vector<CFixedVector3>> m_Splines;
};

// The name of a numbered dummy: "%s%02d" of (base, index + 1) for sub -1,
// "%s%02d_%02d" of (base, sub + 1, index + 1) for both set, the base
// otherwise. Returned by value, so the game job and the main thread can both
// ask for names.
CZQString FormatDummyName(const char* base, int32 index, int32 sub);

class CGUIDManager {
public:
    // The one store of the program.
    static CGUIDManager& GetInstance();
    virtual ~CGUIDManager();
    CGUIDManager(const CGUIDManager&) = delete;
    CGUIDManager& operator=(const CGUIDManager&) = delete;

    // The stored variation of that name, made on first demand.
    CGUIDVariation* GetVariation(const CZQString& name);
    // Builds (and loads) the variation unless the entry already holds one.
    CGUIDVariation* CreateVariation(const CZQString& name);
    // Deletes every variation; pointers handed out become invalid.
    void Clear();
    int32 GetCount() const { return static_cast<int32>(m_Variations.size()); }

private:
    CGUIDManager() = default;
    std::map<CZQString, CGUIDVariation*> m_Variations;
};

// The index-th entry of the "Variations" list of the GUID's asset, or null.
const CZQString* GetVariationName(int32 guid, int32 index);
// The stored variation of that entry, or null.
CGUIDVariation* GetGUIDVariation(int32 guid, int32 index);
