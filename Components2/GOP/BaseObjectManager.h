#pragma once
// One object registry of the object manager ("Simple", "Handle", "Nature",
// "Grass"). Objects are kept in an ordered map by HID and in a list in the
// order they were registered, so every walk over a registry visits objects
// in the same order on every machine; a dynamic grid answers area queries.
// Objects added or removed while the registry updates its objects wait in
// queues until the walk is over. Only objects whose properties need ticks
// are in the tick list, so trees and grass cost nothing per tick; objects can
// be parked out of the world without losing their HID.
//
// Look-ups go through a hash index beside the ordered map. Removing an object
// leaves a hole in the registration list and in the tick list that walks
// skip; the lists are closed up once holes are half of them, so removing is
// constant time and both orders stay as registered.

#include "Components2/GOP/HidMap.h"
#include "Components2/GOP/ObjectOrder.h"
#include "engine/base/FixedVector.h"
#include "engine/services/DynGrid.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class CBaseObject;
class CGOPManager;
class CInOut;
class CIslandRecord;

class CBaseObjectManager {
public:
    CBaseObjectManager(CGOPManager* manager, int32 index, const char* name);
    // Releases and frees every object still registered.
    ~CBaseObjectManager();
    CBaseObjectManager(const CBaseObjectManager&) = delete;
    CBaseObjectManager& operator=(const CBaseObjectManager&) = delete;

    // Sizes the spatial grid over the world rectangle with cells of 8 x 8 tiles.
    bool Init(const RECT& world);

    // Registers the object under its HID (queued while the registry updates).
    void AddObject(CBaseObject* object);
    // The registered object; while updating also one waiting to be added;
    // null when the registry is switched off.
    CBaseObject* FindObject(int32 hid) const
    {
        if (m_SwitchedOff || m_Clearing)
            return nullptr;
        if (CBaseObject* object = m_ObjectList.Find(hid))
            return object;
        return m_Updating ? FindPending(hid) : nullptr;
    }
    // The object removes itself and its memory goes back to the pools; false
    // for a HID that is not registered.
    bool RemoveObject(int32 hid);
    // Releases and frees every object and empties the registry.
    void ReleaseAll();
    // Each ticked object's Update, then the queued additions, tick requests
    // and removals.
    void Tick();
    void Update() { Tick(); }
    // Enters an object whose properties need ticks into the tick list
    // (queued while ticking); nothing for the other registries.
    void AddToTickList(CBaseObject* object);
    // Takes the object out of the world (not found, not in the grid), HID kept.
    bool ParkObject(int32 hid);
    // Puts a parked object back into the main map and the grid.
    bool UnparkObject(int32 hid);
    // Re-keys a registered object and re-enters it into the tick list; the
    // object already carries the new HID.
    void ChangeHID(int32 oldHid, int32 newHid);
    // Every object's OnWorldStart, then its properties' update registration.
    void NotifyWorldStart(bool flag);
    // Object count, ticked count, then per property type the update lists it is in.
    void GetStatistics(std::vector<std::string>& lines) const;
    // Releases and frees every object, parked ones too.
    void Clear() { ReleaseAll(); }
    // Every object re-reads its asset data; answers false.
    bool RefreshAssetData();
    // Requests the removal of the player's removable objects and of its units,
    // armies, ships and influence holders.
    void RemovePlayerObjects(int32 player);
    void RemoveObjectsOfPlayer(int32 player) { RemovePlayerObjects(player); }

    enum : int32 { SERIALIZE_SAVEGAME = 0x01, SERIALIZE_BINARY = 0x02 };
    // Children "Object" count 1, "BinaryObjects" their leading count word
    // (never more records than the block has room for).
    int32 CountStoredObjects(CInOut& ar) const;
    // Writes or reads the objects inside the current "Objects" element.
    // Savegames of registries that allow it store their compact objects in
    // one "BinaryObjects" block. Reading island data (no savegame) into the
    // game turns marker objects into object positions of the island record.
    // False when a binary block could not be read in full (also kept for
    // HasReadFailed, since the registry walk does not pass the answer on).
    bool SerializeObjects(CInOut& ar, int32 mode, CIslandRecord* island);
    bool HasReadFailed() const { return m_ReadFailed; }
    void ClearReadFailed() { m_ReadFailed = false; }

    void InsertIntoGrid(CBaseObject* object);
    void RemoveFromGrid(CBaseObject* object);
    // Objects listed in the grid cells meeting the tile rectangle, each once
    // (cell-exact, not tile-exact).
    bool QueryRect(const RECT& tiles, std::vector<CBaseObject*>& out);
    bool QueryCells(const std::vector<RECT>& rects, std::vector<CBaseObject*>& out);
    // Objects whose footprint contains the position.
    void QueryPoint(const CFixedVector3& position, std::vector<CBaseObject*>& out);
    bool CollectInRect(const RECT& tiles, std::vector<CBaseObject*>& out) { return QueryRect(tiles, out); }
    bool CollectInRects(const std::vector<RECT>& rects, std::vector<CBaseObject*>& out)
    {
        return QueryCells(rects, out);
    }
    void CollectAtPosition(const CFixedVector3& position, std::vector<CBaseObject*>& out)
    {
        QueryPoint(position, out);
    }

    int32 GetObjectCount() const { return static_cast<int32>(m_Objects.size()); }
    int32 GetTickCount() const { return static_cast<int32>(m_Ticked.Size()); }
    bool IsTicked(int32 hid) const { return m_Ticked.Contains(hid); }
    bool IsParked(int32 hid) const { return m_Parked.count(hid) != 0; }
    // Objects in the order they were registered.
    const CObjectOrder& GetObjectList() const { return m_ObjectList; }
    const std::string& GetName() const { return m_Name; }
    int32 GetIndex() const { return m_Index; }
    int32 GetMemorySize() const;

    void SetSwitchedOff(bool off);
    // False while switched off or while every object is being released.
    bool AnswersLookups() const { return !m_SwitchedOff && !m_Clearing; }
    void SetUseTickList(bool use) { m_UseTickList = use; }
    bool UsesTickList() const { return m_UseTickList; }
    void SetAllowBinary(bool allow) { m_AllowBinary = allow; }
    bool AllowsBinary() const { return m_AllowBinary; }
    bool IsUpdating() const { return m_Updating; }

private:
    // An object waiting to be added while the registry updates.
    CBaseObject* FindPending(int32 hid) const;
    // One "Object" element of the current node (see SerializeObjects).
    void ReadObjectElement(CInOut& ar, bool savegame, CIslandRecord* island);
    // Lists the object under hid at the end of the registration list.
    void IndexObject(int32 hid, CBaseObject* object);
    // Takes the object under hid out of the index and the registration list.
    void UnindexObject(int32 hid);
    void EraseFromTickList(int32 hid);
    // Tells the manager whether this registry answers look-ups and has objects waiting.
    void ReportLookupState();
    // Closes the holes of the tick list (outside its walk).
    void CompactTickList();
    void FreeObject(CBaseObject* object);

    struct STickEntry {
        int32 m_Hid;
        bool m_Live;
    };

    CGOPManager* m_Manager;
    int32 m_Index;
    std::string m_Name;
    // Every registered HID in order; null for one removed during the walk.
    std::map<int32, CBaseObject*> m_Objects;
    // The non-null entries of m_Objects in registration order, found by HID.
    CObjectOrder m_ObjectList;
    // HIDs whose objects are ticked, in the order they asked for ticks (an
    // entry whose object left is no longer live), and each one's place in it.
    std::vector<STickEntry> m_TickList;
    CHidMap<int32> m_Ticked;
    size_t m_TickHoles = 0;
    std::map<int32, CBaseObject*> m_Parked;
    std::vector<CBaseObject*> m_PendingAdd;
    std::vector<CBaseObject*> m_PendingTick;
    std::vector<int32> m_PendingRemove;
    // Removed during a walk; freed when it ends.
    std::vector<CBaseObject*> m_PendingFree;
    CDynGrid m_Grid;
    bool m_SwitchedOff = false;
    bool m_UseTickList = false;
    bool m_AllowBinary = false;
    bool m_Updating = false;
    bool m_Clearing = false;
    bool m_ReadFailed = false;
};
