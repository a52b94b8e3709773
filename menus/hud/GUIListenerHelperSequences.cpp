// The alert and blink sequences the in-game menus start on their windows,
// and the length of an upgrade chain.

#include "menus/hud/GUIListenerHelper.h"

#include "Components2/GOP/GOPManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUpgrade.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/managers/GUISequenceManager.h"

#include <set>

namespace
{
constexpr const char* kRedAlertSequence = "data/config/gui/sequences/RedAlert.xml";
constexpr const char* kFirstBlinkSequence = "data/config/gui/sequences/firstblink.xml";

// Null while there is no GUI core; the callers then do nothing.
CGUISequenceManager* Sequences()
{
    CGUICore* core = CGUICore::GetInstance();
    return core ? &core->GetSequenceManager() : nullptr;
}
} // namespace

// Resolves the name and passes the result on; an unknown window is left to the null check of the
// other overload.
void CGUIListenerHelper::SetRedAlert(const char* windowName, bool on)
{
    if (windowName != nullptr && windowName[0] != '\0')
        SetRedAlert(GetGUIElementMap().FindWnd(windowName), on);
}

void CGUIListenerHelper::SetRedAlert(CGUIWnd* window, bool on)
{
    CGUISequenceManager* sequences = Sequences();
    if (!sequences || !window)
        return;
    const std::string name = window->GetAccessID();
    // Callers may repeat the same state freely: a running alert is not started a second time, and
    // one that is not running is not finished.
    const bool running = sequences->IsSequenceRunning(name, kRedAlertSequence);
    if (on && !running)
        sequences->StartSequence(kRedAlertSequence, "complete", name, false);
    else if (!on && running)
        sequences->FinishSequences(name, kRedAlertSequence);
}

void CGUIListenerHelper::StartFirstBlink(CGUIWnd* window, bool onlyWithoutSequences)
{
    CGUISequenceManager* sequences = Sequences();
    if (!sequences || !window)
        return;
    const std::string name = window->GetAccessID();
    // With the flag set, a sequence of whatever kind on the window holds the blink back; without
    // it, just a blink that already runs does.
    if (onlyWithoutSequences ? sequences->HasSequences(name) : sequences->IsSequenceRunning(name, kFirstBlinkSequence))
        return;
    sequences->StartSequence(kFirstBlinkSequence, "complete", name, false);
}

void CGUIListenerHelper::FinishFirstBlink(CGUIWnd* window)
{
    CGUISequenceManager* sequences = Sequences();
    if (sequences && window && sequences->IsSequenceRunning(window->GetAccessID(), kFirstBlinkSequence))
        sequences->FinishSequences(window->GetAccessID(), kFirstBlinkSequence);
}

// Unlike the default first blink, this gives way to whatever sequence the window already has, not
// just to the same one.
void CGUIListenerHelper::StartSequenceOnce(CGUIWnd* window, const char* sequence)
{
    CGUISequenceManager* sequences = Sequences();
    if (sequences && window && !sequences->HasSequences(window->GetAccessID()))
        sequences->StartSequence(sequence, "complete", window->GetAccessID(), false);
}

// The count includes the starting GUID: 10 to 20 to 30 with no further upgrade gives 3, and GUID 0
// gives 0.
int32 CGUIListenerHelper::CountUpgradeChain(int32 guid)
{
    // A chain that returns to a GUID it passed ends there.
    std::set<int32> seen;
    // The insert fails for a GUID already in the set, which ends a loop such as 10 to 20 to 10
    // with a count of 2.
    while (guid != 0 && seen.insert(guid).second) {
        const CPropertyDataContainer* asset = GetAssetByGUID(guid);
        if (!asset)
            break;
        const CPropertyDataUpgradable* upgradable = asset->GetUpgradable();
        guid = upgradable ? upgradable->GetUpgradeGUID() : 0;
    }
    // A GUID enters the set before its asset is looked up, so a last one without an asset must be
    // left out here: if 30 has none, 10 to 20 to 30 counts 2.
    int32 count = 0;
    for (int32 g : seen)
        count += GetAssetByGUID(g) ? 1 : 0;
    return count;
}
