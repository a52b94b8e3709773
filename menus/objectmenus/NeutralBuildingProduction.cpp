// The neutral building menu's production and producer panels: a third
// party's factory with its raw-material stores, and a producer whose
// delivery quest the player answers with a production size. The shared
// wheel animation lives here too.

#include "menus/objectmenus/NeutralBuildingMenu.h"

#include "Game/GUITargets.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyThirdPartyObject.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "Game/QuestManager/QuestWorldAccess.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "data/QuestDataTasks.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/objectmenus/ManufactoryWheel.h"

#include <cstdio>
#include <cstring>

namespace
{
// Player ids from 0 to 29 are accepted before a quest pool or a warehouse is looked up; an id of
// -1 gets neither.
constexpr int32 kLastPlayer = 29;
// Bounds both the icon lookup and the scan for needed wares. The scan uses the next value, 68, for
// "no ware left".
constexpr int32 kLastGoods = 67;
constexpr int32 kToolTipNumber = 400;
constexpr int32 kProducerRows = 4;
// "NeutralBuildingType" of the production buildings.
constexpr int32 kTypeHonour = 3;
// For types other than these two, the production panel reads no factory and keeps its defaults: no
// materials, a disabled button and a wheel at rest.
constexpr int32 kTypePassiveSupport = 5;
// Production sizes (the quest balancing's "Low", "Normal" and "Many").
constexpr int32 kSizeFew = 0;
constexpr int32 kSizeNormal = 1;
constexpr int32 kSizeMany = 2;

// Goods 0 to 67 become the icon GUID from the GUI balancing. Other values, and any value while no
// balancing is loaded, come back unchanged, so -1 stays -1 and 68 stays 68.
int32 WareIcon(int32 ware)
{
    return ware >= 0 && ware <= kLastGoods && g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetProductIconGUID(ware)
                                                                        : ware;
}

int32 Percent(int32 amount, int32 capacity)
{
    // The product is formed in 64 bits because amount * 100 leaves the int32 range above about 21
    // million. The division truncates, so 2500 of 4000 gives 62, and a capacity of 0 gives 0
    // instead of a division by zero.
    return capacity > 0 ? static_cast<int32>(int64{amount} * 100 / capacity) : 0;
}

// Compares names first, so a panel refresh that finds the same background does not release and set
// it again. A window without a background name goes straight to the set.
void SetBackgroundIfChanged(CGUIWnd* window, const CZQString& name)
{
    const char* current = window->GetBackgroundName();
    if (current != nullptr && std::strcmp(current, name.GetString()) == 0)
        return;
    window->ReleaseBackground();
    window->SetBackground(name.GetString());
}

CZQStringW TextOf(int32 guid)
{
    CZQStringW text;
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    // The sign is tested before the cast, since -1 would turn into 4294967295 as an unsigned id.
    // Each failure ends in an empty string, so callers can append the result without a test.
    if (texts == nullptr || guid < 0 || !texts->FindText(static_cast<uint32>(guid), text))
        return CZQStringW();
    return text;
}

const CPropertyProduction* ProductionOf(const CHandle* object)
{
    // A farm property wins over a factory property. A missing property passes through dynamic_cast
    // as null, so the result is null for a building with neither; the object itself must not be
    // null.
    if (const auto* farm = dynamic_cast<const CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)))
        return farm;
    return dynamic_cast<const CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FACTORY));
}
} // namespace

void CNeutralBuildingListener::SetWheelSpeed(int32 speed, CGUIWnd* label)
{
    // A productivity of 100 becomes a turn of 600000 / 100 = 6000 ms, and 50 becomes 12000 ms.
    ObjectMenuWheel::SetTurning(label, ObjectMenuWheel::PeriodOfProductivity(speed));
}

CQuestInstance* CNeutralBuildingListener::GetSelectedBuildingWaresQuest() const
{
    // Null covers both a selection without the third party property and a building without such a
    // quest, so callers need one test. It is looked up on each call and not kept between events.
    const CPropertyThirdPartyObject* function = SelectedFunction();
    return function != nullptr ? function->GetGetWaresQuest() : nullptr;
}

void CNeutralBuildingListener::PostProduce(int32 quest, int32 size) const
{
    IMainControlLink* link = m_Engine != nullptr ? m_Engine->GetMainControlLink() : nullptr;
    // The 3 matches the three values after it: player, quest id and size. Without an engine or a
    // link the command is dropped silently.
    if (link != nullptr)
        link->PostGameCommand({kCmdProduce, 3, LocalPlayer(), quest, size});
}

// --- Production ---------------------------------------------------------------------------

int32 CNeutralBuildingListener::OnUpdateProductionPanel(const CGUIEventContext& /*context*/)
{
    // 1.
    CHandle* building = nullptr;
    // The call also fills building, which is dereferenced from here on and so relies on being set
    // whenever a property is returned.
    if (SelectedFunction(&building) == nullptr)
        return 1;
    const CPropertyDataContainer* data = building->GetPropertyData();
    const CPropertyDataThirdpartyObject* asset = data != nullptr ? data->GetThirdpartyObject() : nullptr;
    if (asset == nullptr)
        return 1;
    // Affects the start button and its tool tip; stores and wheel are shown for unclaimed
    // buildings too.
    const bool claimed = IsClaimed(building);
    int32 count = 0;
    int32 q1 = 0;
    int32 q2 = 0;
    int32 r1 = -1;
    int32 r2 = -1;
    bool active = false;
    int32 status = 0;
    bool buttonEnabled = false;
    // 2.
    const int32 type = asset->GetNeutralBuildingType();
    if (type == kTypeHonour || type == kTypePassiveSupport) {
        const CPropertyDataFactory* factoryData = data->GetFactory();
        const auto* factory = dynamic_cast<const CPropertyFactory*>(building->GetProperty(PROPERTYTYPE_FACTORY));
        if (factoryData != nullptr && factory != nullptr) {
            r1 = factoryData->GetRawMaterial1();
            r2 = factoryData->GetRawMaterial2();
            // A second raw material of 0 means the factory needs just one, which later selects the
            // one-to-one card.
            count = r2 != 0 ? 2 : 1;
            int32 capacity = 0;
            int32 needed = 0;
            int32 reserved = 0;
            int32 held = 0;
            factory->GetRawStore(r1, capacity, needed, reserved, held);
            q1 = Percent(factory->m_RawGoods1, capacity);
            // Cleared so that the first store's capacity cannot leak into the second percentage:
            // with no second material the lookup is skipped and q2 becomes 0.
            capacity = 0;
            if (r2 != 0)
                factory->GetRawStore(r2, capacity, needed, reserved, held);
            q2 = Percent(factory->m_RawGoods2, capacity);
        }
        // ProductionOf hands out a const pointer; the const is cast away for the UpdateStatusIcon
        // call, whose result serves as the wheel's speed below.
        if (auto* production = const_cast<CPropertyProduction*>(ProductionOf(building))) {
            active = !production->m_ProductionStopped && production->m_IsProducing;
            status = production->UpdateStatusIcon();
        }
        buttonEnabled = claimed;
        const NeutralProductionValues* record =
            g_pGUIBalancing != nullptr
                ? g_pGUIBalancing->GetNeutralBuildingValues().FindProductionValues(building->m_GUID)
                : nullptr;
        // Without a balancing record the backgrounds, icon and tool tips stay as they were, while
        // the button's enabled state and the wheel are still updated.
        if (record != nullptr) {
            SetBackgroundIfChanged(m_NeutralbuildingProductionWheel.Get(), record->m_WheelBackground);
            SetBackgroundIfChanged(m_NeutralbuildingProductionWheelRotator.Get(), record->m_WheelRotator);
            CGUIWndButton* start = m_NeutralbuildingStartProductionButton.Get();
            start->SetIconGUID(start->IsToggled() ? record->m_InactiveIconGUID : record->m_ActiveIconGUID, false);
            if (claimed)
                start->SetStateToolTip(record->m_DefaultTooltip, 0, kToolTipNumber);
            else
                start->SetStateToolTip(record->m_DisconnectedTooltip, 1, kToolTipNumber);
            // Covers the rows of both cards: row 0 belongs to the one-material card, rows 1 and 2
            // to the two-material card.
            for (size_t row = 0; row < 3; ++row) {
                m_ProductionNeededWare[row]->SelectStateToolTip(record->m_WareTooltip, 0);
                m_ProductionNeededWare[row]->SetToolTipNumber(kToolTipNumber);
            }
        }
    }
    // 3. The raw materials by their count.
    CGUIWndCardLayout* layout = m_NeutralbuildingProductionLayout.Get();
    if (count == 1) {
        layout->SetCurrentCard(m_NeutralbuildingProduction1to1Panel.GetName().GetString());
        m_ProductionNeededWare[0]->SetIconGUID(WareIcon(r1));
        m_NeededWareAmountBar[0]->SetValue(q1);
    } else if (count == 2) {
        layout->SetCurrentCard(m_NeutralbuildingProduction2to1Panel.GetName().GetString());
        // With two materials the first goes to row 1, not row 0, so the same r1 and q1 land in
        // different windows depending on the count.
        m_ProductionNeededWare[1]->SetIconGUID(WareIcon(r1));
        m_NeededWareAmountBar[1]->SetValue(q1);
        m_ProductionNeededWare[2]->SetIconGUID(WareIcon(r2));
        m_NeededWareAmountBar[2]->SetValue(q2);
    } else {
        // Reached while count is still 0: another building type, or factory data or property
        // missing.
        layout->SetCurrentCard("");
        for (size_t row = 1; row <= 2; ++row) {
            m_ProductionNeededWare[row]->SetIconGUID(WareIcon(-1));
            m_NeededWareAmountBar[row]->SetValue(0);
        }
    }
    // 4.
    m_NeutralbuildingStartProductionButton->SetEnabled(buttonEnabled);
    // Runs on every path that gets this far, so a wheel left turning by a previously selected
    // building stops when this one is idle.
    SetWheelSpeed(active ? status : 0, m_NeutralbuildingProductionWheelRotator.Get());
    return 1;
}

// --- Producer -----------------------------------------------------------------------------

int32 CNeutralBuildingListener::OnUpdateProducerPanel(const CGUIEventContext& /*context*/)
{
    // 1.
    CHandle* building = Selected();
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (building == nullptr || world == nullptr)
        return 1;
    CGUIWndCardLayout* cards = m_NeutralbuildingProducerCards.Get();
    // Both conditions are required. The early return lets everything below assume a claimed and
    // connected building, and the cards must be shown again explicitly once that holds.
    if (!(IsConnected(building) && IsClaimed(building))) {
        cards->SetVisible(false);
        return 1;
    }
    cards->SetVisible(true);
    // 2.
    const CQuestInstance* quest = GetSelectedBuildingWaresQuest();
    const CQuestDataContainer* definition = quest != nullptr ? quest->GetDefinition() : nullptr;
    const CQuestDataGetWares* wares = definition != nullptr ? definition->GetGetWares() : nullptr;
    // A non-null wares implies a non-null quest, so this one test guards the state reads here and
    // in running. Without a delivery quest both flags are false and the panel falls through to the
    // waiting part.
    const bool done = wares != nullptr && quest->m_QuestState == QuestState::RewardPending;
    const bool running =
        wares != nullptr && (quest->m_QuestState == QuestState::Running || quest->m_QuestState == QuestState::Invited);
    // The last record for the building; record 0 when none matches, and an
    // empty one without any record.
    static const NeutralProducerValues kNone;
    const std::vector<NeutralProducerValues>* records =
        g_pGUIBalancing != nullptr ? &g_pGUIBalancing->GetNeutralBuildingValues().m_ProducerValues : nullptr;
    // The loop does not stop at a match, so with matches at 1 and 4 k ends as 4.
    size_t k = 0;
    if (records != nullptr)
        for (size_t i = 0; i < records->size(); ++i)
            if ((*records)[i].m_SelectedAsset == building->m_GUID)
                k = i;
    // Refers into the balancing's own vector or to the static kNone, which outlives the call, so
    // no record is copied.
    const NeutralProducerValues& record = records != nullptr && k < records->size() ? (*records)[k] : kNone;
    const int32 now = Now();
    // The quest pool belongs to the building's owner, whereas the warehouse checked further down
    // belongs to the local player.
    const int32 ownerID = building->m_PlayerID;
    CQuestManager* manager = world->GetQuestManager();
    const CQuestPool* pool =
        manager != nullptr && ownerID >= 0 && ownerID <= kLastPlayer ? manager->GetPool(ownerID) : nullptr;
    // 3. Producing for the quest's duration.
    if (done && !running) {
        cards->CancelTimedCard();
        cards->SetCurrentCard(m_NeutralbuildingProducingCard.GetName().GetString());
        CGUIWndLabel* icon = m_NeutralbuildingProducerWheelIcon.Get();
        icon->SetIconGUID(record.m_IconGUID);
        const int32 duration = quest->GetRewardDelay();
        CGUIWndCircularlyProgressBar* ring = m_NeutralbuildingProducerCooldown.Get();
        ring->SetMaximum(duration);
        // The ring shows the time left: with a delay of 60000, a state reached at 100000 and now
        // at 115000, it gets 60000 - 15000 = 45000. The intermediate differences are taken in 64
        // bits.
        ring->SetValue(static_cast<int32>(int64{duration} - (int64{now} - quest->m_LastReachedTime)));
        SetWheelSpeed(100, m_NeutralbuildingProducerWheel.Get());
        SetWheelSpeed(100, m_NeutralbuildingProducerWheelCover.Get());
        const int32 untilNext = pool != nullptr ? pool->m_NextCheckTime - now : 0;
        for (size_t i = 0; i < m_ButtonCooldown.GetCount(); ++i)
            m_ButtonCooldown[i]->SetMaximum(untilNext);
        icon->SelectStateToolTip(record.m_WareCooldownTooltip, 0);
        icon->SetToolTipNumber(kToolTipNumber);
        return 1;
    }
    // 4.
    cards->CancelTimedCard();
    // Shared by the choice of a size and the wait for the next quest. They differ in the text card
    // and in the size buttons, which are enabled during the quest and covered by their cooldown
    // rings otherwise.
    cards->SetCurrentCard(m_NeutralbuildingSelectCard.GetName().GetString());
    CGUIWndButton* few = m_NeutralbuildingProduceFewButton.Get();
    CGUIWndButton* normal = m_NeutralbuildingProduceNormalButton.Get();
    CGUIWndButton* many = m_NeutralbuildingProduceManyButton.Get();
    for (CGUIWndButton* size : {few, normal, many})
        size->SetEnabled(running);
    for (size_t i = 0; i < m_ButtonCooldown.GetCount(); ++i)
        m_ButtonCooldown[i]->SetVisible(!running);
    CGUIWndCardLayout* texts = m_NeutralbuildingQuestTextCards.Get();
    // 5. The quest runs: a size, the wares it needs, OK.
    if (running) {
        // Until a size is chosen there is no modulator to apply, so the prompt is shown and the
        // stock check is left out.
        if (!few->IsToggled() && !normal->IsToggled() && !many->IsToggled()) {
            texts->CancelTimedCard();
            texts->SetCurrentCard(m_NeutralbuildingChooseWaresText.GetName().GetString());
            m_NeutralbuildingChooseWaresText->SetTextGUID(record.m_SelectWareAmountText, true);
            return 1;
        }
        texts->SetCurrentCard(m_NeutralbuildingWaresInfoText.GetName().GetString());
        const CQuestDataBalancing* balancing = QuestWorld::Balancing();
        // Many needs no test of its own, because the case with no button toggled has already
        // returned. The size then indexes the quest balancing's modulator, a percentage.
        const int32 size = few->IsToggled() ? kSizeFew : (normal->IsToggled() ? kSizeNormal : kSizeMany);
        const int64 f = balancing != nullptr ? balancing->GetNativeProductModulator(size) : 0;
        bool canProduce = true;
        const int32 local = LocalPlayer();
        CWarehouse* storage = local >= 0 && local <= kLastPlayer
                                  ? GetIslandWarehouse(world, building->GetIslandID(), local)
                                  : nullptr;
        // Two demands are checked against the same stock: the quest's item counts as they stand,
        // and its ware amounts scaled by the chosen size. One shortage in either clears
        // canProduce.
        if (storage != nullptr) {
            // An item count of 0 or below needs nothing.
            for (const SQuestItemCount& pair : wares->GetItemsToGet())
                if (pair.m_ItemCount > 0 && storage->GetStock(pair.m_Item, 0, true) / 1000 < pair.m_ItemCount)
                    canProduce = false;
            // Kept outside the row loop so each row resumes after the ware found before. If the
            // quest wants wares 4 and 9, the first row takes 4, the second starts at 5 and takes
            // 9, and a further search ends at 68 with amount 0, which hides its panel.
            int32 next = 0;
            for (size_t row = 0; row < kProducerRows; ++row) {
                int32 ware = kLastGoods + 1;
                int32 amount = 0;
                for (; next <= kLastGoods; ++next)
                    if (wares->GetWaresToGet(next) > 0) {
                        ware = next;
                        amount = wares->GetWaresToGet(next);
                        // The break skips the loop's own increment; without this step the next row
                        // would find the same ware again.
                        ++next;
                        break;
                    }
                m_ProducerWarePanel[row]->SetVisible(amount > 0);
                m_ProducerWareIcon[row]->SetIconGUID(WareIcon(ware));
                // An amount of 10 with a modulator of 150 needs 15, and 5 with 30 needs 1, as the
                // fraction is cut off. Without quest balancing f is 0 and so is the need.
                const int32 needed = static_cast<int32>(int64{amount} * f / 100);
                // Stock is held in thousandths of the unit shown, so 12500 counts as 12: enough
                // for a need of 12, too little for 13.
                if (amount > 0 && storage->GetStock(ware, 0, true) / 1000 < needed)
                    canProduce = false;
                // The longest int32 takes 11 characters, so with "t " and the terminator 14 of the
                // 24 are used.
                char number[24];
                std::snprintf(number, sizeof(number), "%dt ", needed);
                CZQStringW line(number);
                // The icon's GUID also serves as the text GUID for the ware's name, which gives a
                // line such as "15t " followed by that name.
                line += TextOf(WareIcon(ware));
                m_ProducerWareText[row]->SetText(line, true);
            }
        }
        CGUIWndButton* ok = m_NeutralbuildingProducerOk.Get();
        ok->SetEnabled(canProduce);
        ok->SetStateToolTip(record.m_StartProducingTooltip, 0, kToolTipNumber);
        m_NeutralbuildingProducerCancel->SetStateToolTip(record.m_EndProducingTooltip, 0, kToolTipNumber);
        return 1;
    }
    // 6. Waiting for the next quest.
    for (CGUIWndButton* size : {few, normal, many})
        size->SetToggled(false, false);
    // The size buttons were released just before, so the next quest starts with the prompt to
    // choose and not with an old choice.
    texts->SetCurrentCard(m_NeutralbuildingCooldownText.GetName().GetString());
    const int32 nextCheck = pool != nullptr ? pool->m_NextCheckTime : 0;
    const int32 lastEnd = pool != nullptr ? pool->m_LastFunctionQuestEndTime : 0;
    for (size_t i = 0; i < m_ButtonCooldown.GetCount(); ++i) {
        CGUIWndCircularlyProgressBar* bar = m_ButtonCooldown[i];
        bar->SetMaximum(nextCheck - lastEnd);
        // Adding now and subtracting nextCheck leaves now - lastEnd, the time already waited. With
        // lastEnd 100000, nextCheck 160000 and now 115000, the maximum is 60000 and the value
        // 15000, so these rings fill while the production ring runs down. The maximum has to be
        // set first because it is read back here.
        bar->SetValue(bar->GetMaximum() + now - nextCheck);
    }
    m_NeutralbuildingCooldownText->SetTextGUID(record.m_CooldownText, true);
    return 1;
}

int32 CNeutralBuildingListener::OnNeutralBuildingProduce(int32 size, const CGUIEventContext& /*context*/)
{
    // A size of -1 asks for the button currently toggled, tested in the same order as in
    // OnUpdateProducerPanel; a size given by the event is used directly.
    if (size == -1) {
        if (m_NeutralbuildingProduceFewButton->IsToggled())
            size = kSizeFew;
        else if (m_NeutralbuildingProduceNormalButton->IsToggled())
            size = kSizeNormal;
        else if (m_NeutralbuildingProduceManyButton->IsToggled())
            size = kSizeMany;
    }
    // The receiver tests the quest again.
    const CQuestInstance* quest = GetSelectedBuildingWaresQuest();
    // The same two states that enable the size buttons. The quest may have moved on since the
    // panel was last drawn, and then nothing is posted.
    if (quest != nullptr &&
        (quest->m_QuestState == QuestState::Running || quest->m_QuestState == QuestState::Invited))
        PostProduce(quest->m_QuestID, size);
    return 1;
}
