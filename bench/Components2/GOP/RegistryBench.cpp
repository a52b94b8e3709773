// The object registries: register, look up (live and absent HIDs), remove
// oldest-first and newest-first, at three sizes, against std::unordered_map
// on the same HIDs; and the heap each registered object costs.

#include "bench/Bench.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"

#include <malloc.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Meaningful as a difference of two readings: the absolute value includes whatever else the
// process has allocated.
size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// HIDs as the manager hands them out, looked up in a scattered order.
std::vector<int32> ScatteredOrder(const std::vector<int32>& hids)
{
    // A Fisher-Yates shuffle driven by a linear congruential generator. The fixed seed gives the
    // same permutation for a given count on each run, so runs stay comparable; the uint32 product
    // may wrap, and x % i keeps the index inside the part not yet settled.
    std::vector<int32> order = hids;
    uint32 x = 12345;
    for (size_t i = order.size(); i > 1; --i) {
        x = x * 1664525u + 1013904223u;
        std::swap(order[i - 1], order[x % i]);
    }
    return order;
}

// One manager filled with a given number of objects. m_Hids ties the steps together: Create()
// records the HIDs there in creation order, and the look-ups, the removals and the unordered_map
// peer all work from that list.
class CRegistryCase {
public:
    explicit CRegistryCase(int32 count, int32 registry = CGOPManager::REGISTRY_SIMPLE)
        : m_Count(count), m_Registry(registry)
    {
    }

    // Takes objects straight from the pool and registers them by hand, without going through
    // CreateObject(). It does not empty the registry first; a caller that repeats it has to call
    // ReleaseAll() before.
    void Create()
    {
        CBaseObjectManager* registry = m_Manager.GetRegistry(m_Registry);
        m_Hids.clear();
        for (int32 i = 0; i < m_Count; ++i) {
            CBaseObject* object = m_Manager.GetPoolManager()->AllocateObject(0);
            // The HID and the registry index are set before AddObject(), so the registry receives
            // an object that already carries both.
            object->m_ID = m_Manager.NewObjectID();
            object->SetRegisteredIndex(m_Registry);
            registry->AddObject(object);
            m_Hids.push_back(object->m_ID);
        }
    }

    // Creation order is age order, so walking m_Hids forwards removes the oldest first and
    // backwards the newest. The list itself is left intact, because the peer's erase batches use
    // the same HIDs afterwards.
    void Destroy(bool oldestFirst)
    {
        CBaseObjectManager* registry = m_Manager.GetRegistry(CGOPManager::REGISTRY_SIMPLE);
        if (oldestFirst)
            for (int32 hid : m_Hids)
                registry->RemoveObject(hid);
        else
            for (auto hid = m_Hids.rbegin(); hid != m_Hids.rend(); ++hid)
                registry->RemoveObject(*hid);
    }

    // The manager's look-up of live and absent HIDs only, for the objects of this case's registry.
    void RunLookups()
    {
        // The objects are made once, outside the timing, since look-ups leave them in place for
        // the next repetition.
        Create();
        std::unordered_map<int32, CBaseObject*> peer;
        for (int32 hid : m_Hids)
            peer.emplace(hid, nullptr);
        const std::vector<int32> live = ScatteredOrder(m_Hids);
        std::vector<int32> absent;
        // Moves each HID up by four times the count, 40,000 for 10,000 objects, so HIDs that span
        // less than that cannot meet a live one. The scattered order carries over.
        for (int32 hid : live)
            absent.push_back(hid + m_Count * 4);
        for (const bool present : {true, false}) {
            const std::vector<int32>& hids = present ? live : absent;
            const Bench::SFigures found = Bench::TimePerOp([&] {
                size_t hits = 0;
                for (int32 hid : hids)
                    hits += m_Manager.FindObject(hid) != nullptr;
                // Without a use of the sum the compiler could drop the whole loop of look-ups.
                Bench::Keep(hits);
                return m_Count;
            });
            const Bench::SFigures peerFound = Bench::TimePerOp([&] {
                size_t hits = 0;
                for (int32 hid : hids)
                    hits += peer.find(hid) != peer.end();
                Bench::Keep(hits);
                return m_Count;
            });
            Bench::PrintTime(std::string("CGOPManager::FindObject ") + (present ? "live" : "absent") + ", " +
                                 std::to_string(m_Count) + ", " + CGOPManager::GetRegistryName(m_Registry),
                             found, "unordered_map find", peerFound);
        }
        m_Manager.GetRegistry(m_Registry)->ReleaseAll();
    }

    // The order of the stages matters: the create timing leaves its last batch registered and its
    // HIDs in m_Hids, which the peer and the look-ups then need.
    void Run()
    {
        const std::string size = std::to_string(m_Count);
        // Emptying the registry is the untimed setup, so each repetition fills it from nothing. It
        // runs before a batch, not after, which is why the last batch survives.
        const Bench::SFigures create = Bench::TimePerOp([&] { m_Manager.GetRegistry(0)->ReleaseAll(); }, [&] {
            Create();
            return m_Count;
        });
        std::unordered_map<int32, CBaseObject*> peer;
        const Bench::SFigures peerCreate = Bench::TimePerOp([&] { peer.clear(); }, [&] {
            for (int32 hid : m_Hids)
                peer.emplace(hid, nullptr);
            return m_Count;
        });
        Bench::PrintTime("create, " + size, create, "unordered_map emplace", peerCreate);

        const std::vector<int32> live = ScatteredOrder(m_Hids);
        std::vector<int32> absent;
        for (int32 hid : live)
            absent.push_back(hid + m_Count * 4);
        for (const bool present : {true, false}) {
            const std::vector<int32>& hids = present ? live : absent;
            const char* what = present ? "live" : "absent";
            const Bench::SFigures found = Bench::TimePerOp([&] {
                size_t hits = 0;
                for (int32 hid : hids)
                    hits += m_Manager.FindObject(hid) != nullptr;
                Bench::Keep(hits);
                return m_Count;
            });
            CBaseObjectManager* registry = m_Manager.GetRegistry(0);
            // The same HIDs asked of the registry directly; set against the figure above, this
            // shows what going through the manager costs.
            const Bench::SFigures foundOne = Bench::TimePerOp([&] {
                size_t hits = 0;
                for (int32 hid : hids)
                    hits += registry->FindObject(hid) != nullptr;
                Bench::Keep(hits);
                return m_Count;
            });
            const Bench::SFigures peerFound = Bench::TimePerOp([&] {
                size_t hits = 0;
                for (int32 hid : hids)
                    hits += peer.find(hid) != peer.end();
                Bench::Keep(hits);
                return m_Count;
            });
            Bench::PrintTime(std::string("CGOPManager::FindObject ") + what + ", " + size, found,
                             "unordered_map find", peerFound);
            Bench::PrintTime(std::string("registry FindObject ") + what + ", " + size, foundOne,
                             "unordered_map find", peerFound);
        }

        for (const bool oldestFirst : {true, false}) {
            const Bench::SFigures destroy = Bench::TimePerOp(
                [&] {
                    // The first repetition still finds objects from an earlier stage; they must go
                    // before Create() replaces the HIDs in m_Hids.
                    m_Manager.GetRegistry(0)->ReleaseAll();
                    Create();
                },
                [&] {
                    Destroy(oldestFirst);
                    return m_Count;
                });
            const Bench::SFigures peerErase = Bench::TimePerOp(
                [&] {
                    // Puts back, untimed, the keys the previous repetition erased.
                    for (int32 hid : m_Hids)
                        peer.emplace(hid, nullptr);
                },
                [&] {
                    if (oldestFirst)
                        for (int32 hid : m_Hids)
                            peer.erase(hid);
                    else
                        for (auto hid = m_Hids.rbegin(); hid != m_Hids.rend(); ++hid)
                            peer.erase(*hid);
                    return m_Count;
                });
            Bench::PrintTime(std::string("destroy ") + (oldestFirst ? "oldest-first, " : "newest-first, ") + size,
                             destroy, "unordered_map erase", peerErase);
        }

        m_Manager.GetRegistry(0)->ReleaseAll();
        // The reading is taken after the release, so the difference covers one batch. m_Hids adds
        // nothing to it: clear() keeps the capacity earlier batches of the same size gave it.
        const size_t before = HeapInUse();
        Create();
        const size_t ours = HeapInUse() - before;
        m_Manager.GetRegistry(0)->ReleaseAll();
        peer.clear();
        const size_t peerBefore = HeapInUse();
        // A new map rather than the cleared peer, so that its bucket array is allocated inside the
        // measured span and counts too.
        std::unordered_map<int32, CBaseObject*> fresh;
        for (int32 hid : m_Hids)
            fresh.emplace(hid, nullptr);
        const size_t theirs = HeapInUse() - peerBefore;
        std::printf("%-58s bytes  %10.1f  (object and registry; unordered_map entry alone %.1f)\n",
                    ("heap per object, " + size).c_str(), double(ours) / m_Count, double(theirs) / m_Count);
    }

private:
    CGOPManager m_Manager {nullptr};
    int32 m_Count;
    int32 m_Registry;
    std::vector<int32> m_Hids;
};

} // namespace

void RunBlockingBench();

// "blocking" as the argument runs the blocking objects only.
int main(int argc, char** argv)
{
    // Only the first argument is looked at, and any other word runs everything.
    const bool blockingOnly = argc > 1 && std::string(argv[1]) == "blocking";
    if (!blockingOnly) {
        Bench::Heading("object registries");
        for (const int32 count : {10000, 30000, 100000}) {
            // A new case per size brings its own manager, so no objects carry over from the
            // smaller one.
            CRegistryCase registryCase(count);
            registryCase.Run();
        }
        // One probe for a HID of any registry.
        for (const int32 registry : {CGOPManager::REGISTRY_HANDLE, CGOPManager::REGISTRY_NATURE,
                                     CGOPManager::REGISTRY_GRASS}) {
            CRegistryCase lookups(100000, registry);
            lookups.RunLookups();
        }
    }
    RunBlockingBench();
    return 0;
}
