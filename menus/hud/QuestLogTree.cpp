// The quest log's window trees: an entry per quest key with its header,
// body, topic lines, wares and reward lines, timer and progress bar; the
// victory panels with a row per condition; and their refresh.

#include "menus/hud/Questmenu.h"
#include "menus/hud/QuestmenuWindows.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameCreateParameters.h"
#include "Game/HUDServices.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/QuestDataBalancing.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataStandard.h"
#include "data/QuestDataTasks.h"
#include "data/QuestDefinitions.h"
#include "gui/core/GUICore.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/frame/DynamicGUIElementManager.h"
#include "menus/hud/GUIListenerHelper.h"

#include <cstdio>
#include <new>

using namespace QuestmenuWindows;

namespace
{

// Quest types as returned by GetQuestType. In a campaign, 1 selects the main quest header and 10
// to 12, both ends included, the side quest header; other types keep the plain one.
constexpr int32 kMainQuest = 1;
constexpr int32 kStoryQuest = 9;
constexpr int32 kFirstSideQuest = 10;
constexpr int32 kLastSideQuest = 12;
constexpr int32 kScenarioMode = 5;
constexpr int32 kTalkingNation = 15;
// Highest product id, inclusive. ProductIcon uses it as its range limit and BuildTopicLine as its
// loop end, so a new product id above 67 would get neither an icon lookup nor a wares line until
// this is raised.
constexpr int32 kLastProductIcon = 67;
constexpr int32 kCampaignHeaderToolTip = 179018;
constexpr int32 kStoryHeaderToolTip = 179022;
// For these two counters the rule holds a number of players that may remain, while the row shows
// how many have to go. BuildVictoryRow converts between the two.
constexpr int32 kOtherLivingPlayers = 15;
constexpr int32 kNonAlliedPlayers = 16;
constexpr int32 kItemTextWidth = 188;
// Template names that ApplyLook passes to the element map. Solved quests take the resolved look;
// failed ones and those short of time take the warning look.
constexpr const char* kWarningLook = "QUESTMENU_PROGRESS_WARNING";
constexpr const char* kResolvedLook = "QUESTMENU_PROGRESS_RESOLVED";

CDynamicGUIElementManager* Factory() { return CDynamicGUIElementManager::GetInstance(); }

// The main listener keeps the window as large as its visible children.
void Fit(CGUIWnd* window, const char* parameter)
{
    // The null test lets builders pass a creation result straight in without checking it first.
    if (window != nullptr)
        window->AddEventMessage("OnRender", "FITSIZETOCHILDREN", parameter);
}

// Looks up a localised text by GUID and yields an empty string while the GUI core or its text
// engine does not exist. The cast turns -1, which QuestTitleText passes for a quest without
// standard data, into 4294967295.
CZQStringW Text(int32 guid)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* engine = core != nullptr ? core->GetTextEngine() : nullptr;
    return engine != nullptr ? engine->GetText(static_cast<uint32>(guid)) : CZQStringW();
}

// Applies the template only when the bar does not already carry it. UpdateEntryProgress asks for
// the same look on each refresh, so repeated calls stop at the index comparison.
void ApplyLook(CGUIWndProgressBar* bar, const char* look)
{
    if (bar != nullptr && bar->GetTemplateIndex() != GetGUIElementMap().GetElementId(look))
        bar->ApplyTemplateByName(look);
}

// Unlike the labels and boxes, the bar is allocated here and then handed to the factory, which
// receives its template, name and parent. A failed allocation arrives there as null, and callers
// test the returned pointer.
CGUIWndProgressBar* CreateProgressBar(const char* templateName, const std::string& name, CGUIWnd* parent)
{
    auto* bar = new (std::nothrow) CGUIWndProgressBar(CGUIWndCreateParams(), CGUIWndProgressBar::Params{}, nullptr);
    return static_cast<CGUIWndProgressBar*>(Factory()->InitCreatedElement(templateName, name.c_str(), parent, bar));
}

// Translates a product id from 0 to 67 into its icon GUID. Anything outside that range, or any id
// while no GUI balancing is loaded, comes back unchanged.
int32 ProductIcon(int32 product)
{
    return product <= kLastProductIcon && product >= 0 && g_pGUIBalancing != nullptr
               ? g_pGUIBalancing->GetProductIconGUID(product)
               : product;
}

const CQuestDataWinConditions* WinConditionsOf(const CQuestInstance* quest)
{
    const CQuestDataContainer* definition = quest != nullptr ? quest->GetDefinition() : nullptr;
    return definition != nullptr ? definition->GetWinConditions() : nullptr;
}

// The "Name" of the counter's "PlayerCounterNames" entry in the quest defaults.
int32 CounterNameGUID(int32 counter)
{
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    const auto* properties = definitions != nullptr ? definitions->GetPropertyDefinitions() : nullptr;
    const CQuestDataBalancing* balancing = properties != nullptr ? properties->GetBalancing() : nullptr;
    // The range test has to come before the lookup because the counter is used as an index. The
    // fallback 0 then serves as both icon and text GUID in BuildVictoryRow.
    return balancing != nullptr && counter >= 0 && counter < kStatisticCount
               ? balancing->GetPlayerCounterName(counter).m_Name
               : 0;
}

} // namespace

namespace QuestmenuWindows
{

// Builds the name under which a window is created and later found again, so builder and refresh
// must pass the same prefix and part. With part "QUEST_HEADER_" and key (12, 1) the result is the
// prefix followed by QUEST_HEADER_12_1. Names longer than 127 characters are cut off.
std::string EntryName(const char* prefix, const char* part, const std::pair<int32, int32>& key)
{
    char name[128];
    std::snprintf(name, sizeof(name), "%s%s%d_%d", prefix, part, key.first, key.second);
    return name;
}

// Three-number variant for windows that occur several times within an entry. The third number also
// keeps the topic line QUEST_TOPICPANEL_12_1_0 apart from its enclosing panel
// QUEST_TOPICPANEL_12_1.
std::string LineName(const char* prefix, const char* part, int32 a, int32 b, int32 c)
{
    char name[128];
    std::snprintf(name, sizeof(name), "%s%s%d_%d_%d", prefix, part, a, b, c);
    return name;
}

// Only inserts the number into the tag: "[QUEST_TIMELEFT %d]" with 12 becomes "[QUEST_TIMELEFT
// 12]". The result is still a tag, not the finished wording.
CZQStringW TagText(const char16_t* format, int32 number)
{
    CZQStringW text;
    text.Format(format, number);
    return text;
}

CZQStringW QuestTitleText(const CQuestInstance* quest)
{
    const CQuestDataContainer* definition = quest != nullptr ? quest->GetDefinition() : nullptr;
    const CQuestDataStandard* standard = definition != nullptr ? definition->GetStandard() : nullptr;
    return Text(standard != nullptr ? standard->GetGUID() : -1);
}

// Ties a label's text to a quest by editing a copy of its format and assigning that back, so the
// other format settings stay as they were. A mode of -1 leaves the text mode alone; topic lines
// pass 2 for the quest itself and 3 for a subquest.
void SetQuestFormat(CGUIWndLabel* label, int32 questId, int32 mode)
{
    if (label == nullptr)
        return;
    CTextFormat& format = label->GetTextElement().GetFormat();
    CTextFormat copy = format.Copy();
    copy.m_QuestID = questId;
    if (mode != -1)
        copy.m_QuestTextMode = mode;
    format.Assign(copy);
}

} // namespace QuestmenuWindows

// Builds the windows for one key, which pairs a quest id with a call number. Form 0 gives the full
// list entry with a hidden body and a clickable header, form 1 a header without body whose bar is
// set once here. Nothing is created when the parent window, the quest or its quest group data is
// missing.
void CQuestLogListener::BuildQuestEntry(const Key& key, const char* parentName, int32 headerForm)
{
    CQuestInstance* quest = FindQuest(key.first);
    CGUIWnd* parent = parentName != nullptr ? GetGUIElementMap().FindWnd(parentName) : nullptr;
    const CQuestDataContainer* definition = quest != nullptr ? quest->GetDefinition() : nullptr;
    const CQuestDataQuest* group = definition != nullptr ? definition->GetQuest() : nullptr;
    if (parent == nullptr || group == nullptr)
        return;
    const bool campaign = IsCampaign();
    // A quest whose giver names no player keeps the giver's default look.
    const CPlayer* giver = m_Engine->GetPlayer(quest->m_PlayerID);
    // Only a giver of this one nation speaks through the profile named in the quest data. For any
    // other giver this stays null, and the giver label below falls back to the player's own symbol
    // and colour.
    const CProfileDataContainer* talking =
        giver != nullptr && giver->m_NationID == kTalkingNation
            ? CProfileDefinitions::GetInstance()->FindByGUID(group->GetTalkingProfile())
            : nullptr;
    // The two forms use different prefixes, so the same quest can have a list entry and a header
    // panel at once without their window names clashing.
    const char* prefix = headerForm == 1 ? kHeaderPrefix : kListPrefix;
    const std::string entityName = EntryName(prefix, "QUEST_ENTITY_", key);
    CGUIWndLabel* entity = Factory()->CreateLabel("QUESTMENU_ENTITY", entityName.c_str(), parent);
    if (entity == nullptr)
        return;
    Fit(entity, "VERTICAL");
    if (headerForm == 0) {
        CGUIWndBoxLayout* body =
            Factory()->CreateBoxLayout("QUESTMENU_BODYBOX", EntryName(prefix, "QUEST_BODYBOX_", key).c_str(), entity);
        Fit(body, "VERTICAL");
        // The body starts collapsed; the header's EXPAND_QUEST message, set up further down,
        // carries the key needed to open it.
        SetVisible(body, false);
        const std::string topicPanelName = EntryName(prefix, "QUEST_TOPICPANEL_", key);
        CGUIWndLabel* topicPanel = Factory()->CreateLabel("QUESTMENU_TOPIC_TEMPLATE", topicPanelName.c_str(), body);
        Fit(topicPanel, "VERTICAL");
        CGUIWndLabel* topicIcon = Factory()->CreateLabel(
            "QUESTMENU_TOPIC_ICON_TEMPLATE", EntryName(prefix, "QUEST_TOPICICON_", key).c_str(), topicPanel);
        const CProfileDataContainer* giverProfile = giver != nullptr ? giver->GetProfileData() : nullptr;
        const CProfileDataStandard* giverStandard = giverProfile != nullptr ? giverProfile->GetStandard() : nullptr;
        if (topicIcon != nullptr && giverStandard != nullptr)
            topicIcon->SetIconGUID(giverStandard->GetGUID());
        const std::string topicBoxName = EntryName(prefix, "QUEST_TOPICBOX_", key);
        CGUIWndBoxLayout* topicBox =
            Factory()->CreateBoxLayout("QUESTMENU_TOPIC_BOX", topicBoxName.c_str(), topicPanel);
        Fit(topicBox, "VERTICAL");
        // Runs on through the wares lines of the quest, those of its subquests and the reward
        // lines, so no item line of this entry repeats a number. With two wares on the quest and
        // one on a subquest, the rewards start at 3.
        int32 lineCounter = 0;
        BuildTopicLine(key, topicBox, 0, lineCounter, false);
        // Each topic takes two places in the box: k for its text line and k + 1 for its wares. The
        // quest itself holds 0 and 1, its first subquest 2 and 3, the next 4 and 5. A subquest
        // that cannot be found uses up no number, and UpdateEntryProgress has to count the same
        // way because k is part of the window names.
        int32 k = 2;
        for (const int32 sub : quest->m_SubQuests) {
            if (FindQuest(sub) == nullptr)
                continue;
            // The subquest's line is named with its own id but the parent's call number, which is
            // how the refresh looks it up.
            BuildTopicLine(Key{sub, key.second}, topicBox, k, lineCounter, true);
            k += 2;
        }
        CGUIWndLabel* bodyText =
            Factory()->CreateLabel("QUESTMENU_BODYTEXT", EntryName(prefix, "QUEST_BODYTEXT_", key).c_str(), body);
        if (bodyText != nullptr) {
            bodyText->SetText(TagText(u"[QUEST_STORYTEXT %d]", key.first), true);
            SetQuestFormat(bodyText, key.first, -1);
        }
        if (quest->HasVisibleReward()) {
            CGUIWndLabel* caption = Factory()->CreateLabel(
                "QUESTMENU_BODYREWARD_CAPTION", EntryName(prefix, "QUEST_BODY_REWARDCAPTION_", key).c_str(), body);
            Fit(caption, "VERTICAL");
            CGUIWndBoxLayout* rewardBox = Factory()->CreateBoxLayout(
                "QUESTMENU_REWARD_BOX", EntryName(prefix, "QUEST_BODY_REWARDBOX_", key).c_str(), caption);
            Fit(rewardBox, "VERTICAL");
            const FrequentlyUsedIcons icons =
                g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetFrequentlyUsedIcons() : FrequentlyUsedIcons{};
            if (const int32 money = quest->GetMoneyReward(0); money >= 1)
                BuildItemLine("QUESTMENU_REWARD", key, rewardBox, lineCounter++, icons.m_GoldCostIcon, money);
            if (const int32 honour = quest->GetHonourReward(m_Engine->m_CurPlayerID); honour > 0)
                BuildItemLine("QUESTMENU_REWARD", key, rewardBox, lineCounter++, icons.m_HonourCostIcon, honour);
            if (quest->m_RewardChoices.m_Choices > 0) {
                for (const TransActionItem& entry : quest->GetCurrentReward().m_RewardProducts) {
                    // A reward entry is either a product, whose id is translated to an icon, or an
                    // item that brings its own GUID. Entries with neither are skipped, and because
                    // that happens before lineCounter++, they leave no gap in the numbering.
                    const int32 icon = entry.Product != 0 ? ProductIcon(entry.Product) : entry.ItemGUID;
                    if (icon == 0 && entry.Product == 0)
                        continue;
                    BuildItemLine("QUESTMENU_REWARD", key, rewardBox, lineCounter++, icon, entry.Amount);
                }
            }
        }
        if (CGUIWndLabel* timer = Factory()->CreateLabel("QUESTMENU_TIMER_TEMPLATE",
                                                         EntryName(prefix, "QUEST_BODY_TIMER_", key).c_str(), body))
            timer->SetText(TagText(u"[QUEST_TIMELEFT %d]", key.first), true);
    }
    const int32 type = group->GetQuestType();
    const char* headerTemplate = "QUESTMENU_HEADER";
    if (campaign && type == kMainQuest)
        headerTemplate = "QUESTMENU_HEADER_MAINQUEST";
    else if (campaign && type >= kFirstSideQuest && type <= kLastSideQuest)
        headerTemplate = "QUESTMENU_HEADER_SIDEQUEST";
    CGUIWndButton* header =
        Factory()->CreateButton(headerTemplate, EntryName(prefix, "QUEST_HEADER_", key).c_str(), entity);
    if (header != nullptr) {
        if (headerForm == 0) {
            char parameters[64];
            // The click message carries the key as "12;1". The hint message puts -1 in front of
            // the same pair, giving "-1;12;1".
            std::snprintf(parameters, sizeof(parameters), "%d;%d", key.first, key.second);
            header->AddEventMessage("OnLeftClick", "EXPAND_QUEST", parameters);
            std::snprintf(parameters, sizeof(parameters), "-1;%d;%d", key.first, key.second);
            header->AddEventMessage("OnMouseEnterIncludingChildren", "SHOW_QUEST_HINTS", parameters);
            if (campaign)
                header->SetStateToolTip(kCampaignHeaderToolTip, 0, 400);
            // Comes after the campaign tooltip on purpose: both use state 0, so a story quest in a
            // campaign ends up with the story tooltip.
            if (type == kStoryQuest)
                header->SetStateToolTip(kStoryHeaderToolTip, 0, 400);
            // The button's state texts share its one text element.
            CTextFormat& format = header->GetTextElement().GetFormat();
            CTextFormat copy = format.Copy();
            copy.m_QuestID = key.first;
            format.Assign(copy);
        } else {
            // In the header form the button serves as a background: it lets the mouse through and
            // carries no tooltip text.
            header->SetMouseTransparent(true);
            header->SetToolTip(-1, header->GetToolTipSetting().m_Alignment, "");
        }
    }
    // The type, giver and name labels hang under the header button, while the progress bar hangs
    // under the entity beside it.
    CGUIWnd* labelParent = header;
    if (CGUIWndLabel* typeLabel =
            Factory()->CreateLabel("QUESTMENU_TYPE", EntryName(prefix, "QUEST_TYPE_", key).c_str(), labelParent))
        typeLabel->SetIconGUID(CGUIListenerHelper::GetQuestSpeakerGUID(quest));
    const std::string giverName = EntryName(prefix, "QUEST_GIVER_", key);
    if (CGUIWndLabel* giverLabel = Factory()->CreateLabel("QUESTMENU_QUESTGIVER", giverName.c_str(), labelParent)) {
        const CPlayer* current = m_Engine->GetCurrentPlayer();
        const CProfileDataStandard* talkingStandard = talking != nullptr ? talking->GetStandard() : nullptr;
        if (campaign) {
            // Campaign entries show the difficulty in the giver's place. The icon table is indexed
            // directly, hence the limit to 0 to 3; a difficulty outside it leaves the template's
            // icon.
            const int32 difficulty = quest->GetDifficulty();
            if (g_pGUIBalancing != nullptr && difficulty >= 0 && difficulty < 4)
                giverLabel->SetIconGUID(g_pGUIBalancing->GetFrequentlyUsedIcons().m_QuestDifficulties[difficulty]);
        } else if (talking != nullptr && current != nullptr) {
            // A talking profile supplies the symbol, but the colour is taken from the current
            // player, not from the giver.
            giverLabel->SetIconGUID(talkingStandard != nullptr ? talkingStandard->GetSymbol() : 0);
            giverLabel->SetColor(current->m_Color);
        } else if (giver != nullptr) {
            giverLabel->SetIconGUID(giver->m_symbolGUID);
            giverLabel->SetColor(giver->m_Color);
        }
    }
    CGUIWndLabel* nameLabel =
        Factory()->CreateLabel("QUESTMENU_QUESTNAME", EntryName(prefix, "QUEST_NAME_", key).c_str(), labelParent);
    if (CGUIWndLabel* headerText = Factory()->CreateLabel(
            "QUESTMENU_HEADERTEXT", EntryName(prefix, "QUEST_HEADERTEXT_", key).c_str(), nameLabel))
        headerText->SetText(QuestTitleText(quest), true);
    // This part name has no trailing underscore, so key (12, 1) gives QUEST_PROGRESS12_1.
    // UpdateEntryProgress spells it the same way, and changing one without the other would break
    // the lookup.
    CGUIWndProgressBar* bar = CreateProgressBar("QUESTMENU_PROGRESS", EntryName(prefix, "QUEST_PROGRESS", key), entity);
    if (headerForm == 1 && bar != nullptr && header != nullptr) {
        const int32 state = quest->m_QuestState;
        // The bar in this form is either empty or full: 0 for an idle or hidden quest, 100 for any
        // other state. UpdateEntryProgress looks up list names only, so it does not change this
        // bar later.
        const int32 value = state == QuestState::Idle || state == QuestState::Hidden ? 0 : 100;
        ApplyLook(bar, state == QuestState::Solved ? kResolvedLook : kWarningLook);
        bar->SetValue(value);
        header->SetEnabled(state == QuestState::Solved);
    }
    // Registered after the windows exist, since UpdateEntryProgress walks this map and looks the
    // windows up by name.
    m_EntryMap[key] = entityName;
    RebuildReminders();
}

// Adds one text line and, if the quest asks for wares or items, a box listing them. The caller's
// lineCounter is advanced for each item line, so numbering continues across topics and into the
// rewards.
void CQuestLogListener::BuildTopicLine(const Key& key, CGUIWndBoxLayout* topicBox, int32 k, int32& lineCounter,
                                       bool subQuest)
{
    const CQuestInstance* quest = FindQuest(key.first);
    if (quest == nullptr)
        return;
    // The quest's own line is shown from the start; a subquest's line is built in any case but
    // stays hidden until the subquest runs. UpdateEntryProgress reveals it later instead of
    // creating it.
    const bool shown = !subQuest || quest->IsRunning();
    CGUIWndLabel* line = Factory()->CreateLabel(
        "QUESTMENU_TOPIC_PANEL_TEMPLATE", LineName(kListPrefix, "QUEST_TOPICPANEL_", key.first, key.second, k).c_str(),
        topicBox);
    Fit(line, "VERTICAL");
    if (line != nullptr) {
        line->SetZOrder(k, true);
        SetVisible(line, shown);
    }
    Factory()->CreateLabel("QUESTMENU_SOLVED_SUBQUEST_ICON",
                           LineName(kListPrefix, "QUEST_RESOLVED_SUB_ICON_", key.first, key.second, k).c_str(), line);
    const std::string textName = LineName(kListPrefix, "QUEST_TOPICTEXT_", key.first, key.second, k);
    if (CGUIWndLabel* text = Factory()->CreateLabel("QUESTMENU_TOPIC_TEXT_TEMPLATE", textName.c_str(), line)) {
        text->SetText(TagText(u"[QUEST_INFOTEXT %d]", key.first), true);
        SetQuestFormat(text, key.first, subQuest ? 3 : 2);
    }
    const CQuestDataContainer* definition = quest->GetDefinition();
    const CQuestDataGetWares* wares = definition != nullptr ? definition->GetGetWares() : nullptr;
    if (wares == nullptr)
        return;
    CGUIWndBoxLayout* waresBox = Factory()->CreateBoxLayout(
        "QUESTMENU_TOPIC_WARES_BOX", LineName(kListPrefix, "QUEST_TOPIC_WARESBOX_", key.first, key.second, k).c_str(),
        topicBox);
    Fit(waresBox, "VERTICAL");
    if (waresBox != nullptr) {
        // The wares sit directly below their text line. This is the reason k advances in steps of
        // two.
        waresBox->SetZOrder(k + 1, true);
        SetVisible(waresBox, shown);
    }
    // Products come first, in id order from 0 to 67 and only where an amount is wanted. Individual
    // items follow in the order of the quest data.
    for (int32 w = 0; w <= kLastProductIcon; ++w)
        if (const int32 amount = wares->GetWaresToGet(w); amount > 0)
            BuildItemLine("QUESTMENU_WARESTOGET", key, waresBox, lineCounter++, ProductIcon(w), amount);
    for (const SQuestItemCount& item : wares->GetItemsToGet())
        BuildItemLine("QUESTMENU_WARESTOGET", key, waresBox, lineCounter++, item.m_Item, item.m_ItemCount);
}

void CQuestLogListener::BuildItemLine(const char* base, const Key& key, CGUIWnd* box, int32 lineNumber,
                                      int32 iconGUID, int32 amount)
{
    const bool ware = GetWareIndex(iconGUID) != -1;
    const std::string prefix = std::string(base);
    const auto name = [&](const char* part) {
        char text[128];
        std::snprintf(text, sizeof(text), "%s%s%s_%d_%d_%d", kListPrefix, base, part, lineNumber, key.first,
                      key.second);
        return std::string(text);
    };
    CGUIWndLabel* panel = Factory()->CreateLabel((prefix + "_PANEL").c_str(), name("PANEL").c_str(), box);
    Fit(panel, "");
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    const CFeatureDataContainer* feature =
        features != nullptr && iconGUID > 0 ? features->GetFeature(iconGUID) : nullptr;
    // Only features with item data get the item tooltip; money, honour or plain wares without such
    // data keep the template's.
    if (panel != nullptr && feature != nullptr && feature->GetItem() != nullptr) {
        CGUIToolTipSetting tip = panel->GetToolTipSetting();
        CTextFormat copy = tip.m_TextFormat.Copy();
        // The item's GUID is placed in the tooltip's own text format, so the shared tooltip text
        // can refer to this particular item.
        copy.SetFirstGUID(iconGUID);
        tip.m_TextFormat.Assign(copy);
        panel->SetToolTipSetting(tip);
        panel->SetToolTip(g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetItemRewardTooltip() + 10000000 : -1,
                          panel->GetToolTipSetting().m_Alignment, "");
    }
    if (CGUIWndLabel* icon = Factory()->CreateLabel((prefix + "_ICON").c_str(), name("ICON").c_str(), panel))
        icon->SetIconGUID(iconGUID);
    if (CGUIWndLabel* text = Factory()->CreateLabel((prefix + "_TEXT").c_str(), name("TEXT").c_str(), panel)) {
        // A fixed maximum width together with line breaking makes long item names wrap instead of
        // widening the panel.
        text->GetTextElement().SetMaxWidth(kItemTextWidth);
        text->GetTextElement().SetFormatFlag(CTextFormat::kLineBreak, true);
        CZQStringW line;
        // Wares are counted in tons, so an amount of 20 gives "20t" and the name. Other entries,
        // such as money or items, show the bare number and the name.
        line.Format(ware ? u"%dt %s" : u"%d %s", amount, Text(iconGUID).GetString());
        text->SetText(line, true);
    }
}

// Adds one alternative way to win to the victory box: a separator if something stands before it,
// the condition text, then a row per condition. It relies on m_VictoryZOrder, which runs on from
// panel to panel and keeps them in the order they were built.
void CQuestLogListener::BuildVictoryPanel(const Key& key)
{
    CGUIWnd* bodyBox = GetGUIElementMap().FindWnd(m_VictoryConditionsBodybox.GetString());
    const CQuestInstance* quest = FindQuest(key.first);
    if (bodyBox == nullptr || quest == nullptr || quest->GetQuestGroup() == nullptr)
        return;
    CGUIWndCardLayout* cards = Element<CGUIWndCardLayout>(m_QuestmenuVictoryHeadertext);
    const int32 variation = g_GameCreateParameters.m_GameTypeVariation;
    // A scenario can have its own header card, chosen by the game type variation. The variation is
    // checked against the list size first; other modes and unknown variations show the default
    // card.
    if (m_Engine->GetGameMode() == kScenarioMode && variation >= 0 &&
        variation < static_cast<int32>(m_VictoryHeaderScenario.GetCount()))
        cards->SetCurrentCard(m_VictoryHeaderScenario.GetName(static_cast<size_t>(variation)).c_str());
    else
        cards->SetCurrentCard(m_QuestmenuVictoryHeadertextDefault.GetString());
    // The first panel finds the counter at 0 and gets no separator. If it has two rows, the
    // counter stands at 2 afterwards, so the next separator takes 2, the second panel 3 and its
    // rows 3 and 4.
    if (m_VictoryZOrder > 0) {
        if (CGUIWndLabel* separator = Factory()->CreateLabel(
                "QUESTMENU_OR_SEPARATOR", EntryName(kListPrefix, "SEPARATOR_", key).c_str(), bodyBox))
            separator->SetZOrder(m_VictoryZOrder, true);
        ++m_VictoryZOrder;
    }
    CGUIWndBoxLayout* panel = Factory()->CreateBoxLayout(
        "QUESTMENU_VICTORY_CONDITION_PANEL", EntryName(kListPrefix, "VICTORYCONDITION_PANEL_", key).c_str(), bodyBox);
    if (panel == nullptr)
        return;
    panel->SetZOrder(m_VictoryZOrder, true);
    Fit(panel, "VERTICAL");
    if (CGUIWndLabel* text = Factory()->CreateLabel(
            "QUESTMENU_VICTORY_CONDITION_TEXT", EntryName(kListPrefix, "VICTORYCONDITION_TEXT_", key).c_str(), panel)) {
        text->SetText(TagText(u"[QUEST_INFOTEXT %d]", key.first), true);
        SetQuestFormat(text, key.first, 2);
    }
    std::vector<SVictoryRow> rows;
    GatherVictoryRows(key, rows);
    for (const SVictoryRow& row : rows) {
        BuildVictoryRow(panel, row.m_QuestID, row.m_Index, row.m_Kind);
        // Stores the quest id, index and kind, the three values UpdateVictoryRow needs to find the
        // row's windows again. The id can belong to a subquest rather than to the panel's key.
        m_VictoryRows.push_back(row);
    }
}

// Collects conditions depth first: the quest's player counters (kind 1), then its objects (kind
// 0), then the same for each subquest that can be found. The index restarts at 0 for each kind, so
// index and kind together identify a condition within a quest. The subquest links must not form a
// cycle, as the recursion follows them to the end.
void CQuestLogListener::GatherVictoryRows(const Key& key, std::vector<SVictoryRow>& list)
{
    const CQuestInstance* quest = FindQuest(key.first);
    if (quest == nullptr || quest->GetDefinition() == nullptr)
        return;
    if (const CQuestDataWinConditions* win = WinConditionsOf(quest)) {
        const int32 counters = static_cast<int32>(win->GetPlayerCounterToWin().size());
        for (int32 i = 0; i < counters; ++i)
            list.push_back(SVictoryRow{key.first, key.second, i, 1});
        const int32 objects = static_cast<int32>(win->GetObjectsToWin().size());
        for (int32 i = 0; i < objects; ++i)
            list.push_back(SVictoryRow{key.first, key.second, i, 0});
    }
    // A subquest's key is formed from its own call count, not from the parent's call number as in
    // the topic lines.
    for (const int32 sub : quest->m_SubQuests)
        if (const CQuestInstance* subQuest = FindQuest(sub))
            GatherVictoryRows(Key{sub, LocalCallCount(subQuest)}, list);
}

void CQuestLogListener::BuildVictoryRow(CGUIWnd* panel, int32 questId, int32 index, int32 kind)
{
    CGUIWndLabel* row = Factory()->CreateLabel(
        "QUESTMENU_CONDITIONS_AND_RESULT_PANEL",
        LineName(kListPrefix, "VICTORYCONDITIONS_AND_RESULT_PANEL_", questId, index, kind).c_str(), panel);
    if (row != nullptr)
        row->SetZOrder(m_VictoryZOrder, true);
    // Advances even if the row could not be created, so the place is simply left out and later
    // rows keep their order.
    ++m_VictoryZOrder;
    Fit(row, "VERTICAL");
    int32 guid = 0;
    int32 number = 0;
    if (const CQuestDataWinConditions* win = WinConditionsOf(FindQuest(questId))) {
        // Kind selects which of the two lists the index refers to. An index outside that list
        // leaves GUID and number at 0.
        if (kind == 1 && index >= 0 && index < static_cast<int32>(win->GetPlayerCounterToWin().size())) {
            const SQuestCounterRange& range = win->GetPlayerCounterToWin()[static_cast<size_t>(index)];
            guid = CounterNameGUID(range.m_Counter);
            // Turns the players allowed to remain into the number to be beaten, leaving out one
            // player for the owner of the goal. With 4 active players and a minimum of 0 the row
            // shows 4 - 0 - 1 = 3; with a minimum of 1 it shows 2.
            number = range.m_Counter == kOtherLivingPlayers || range.m_Counter == kNonAlliedPlayers
                         ? CountActivePlayerInfos() - range.m_Min - 1
                         : range.m_Min;
        } else if (kind == 0 && index >= 0 && index < static_cast<int32>(win->GetObjectsToWin().size())) {
            const SQuestObjectAreaRange& range = win->GetObjectsToWin()[static_cast<size_t>(index)];
            guid = range.m_Object;
            number = range.m_Min;
        }
    }
    const std::string conditionName = LineName(kListPrefix, "CONDITION_PANEL_", questId, index, kind);
    if (CGUIWndLabel* condition = Factory()->CreateLabel("QUESTMENU_CONDITION_PANEL", conditionName.c_str(), row)) {
        CZQStringW text;
        // The one GUID provides both the icon and the name, so the row reads as icon, required
        // number, name.
        text.Format(u"[FIXEDSIZE_ICONGUID 16 %d 0] %s %s", guid, CGUIListenerHelper::FormatNumber(number).GetString(),
                    Text(guid).GetString());
        condition->SetText(text, true);
    }
    if (CGUIWndLabel* result = Factory()->CreateLabel(
            "QUESTMENU_RESULT_PANEL", LineName(kListPrefix, "RESULT_PANEL_", questId, index, kind).c_str(), row)) {
        // The tag below contains only the condition's index. The quest it belongs to reaches the
        // text through the format, and -1 leaves the text mode as it is.
        SetQuestFormat(result, questId, -1);
        result->SetText(TagText(kind == 1 ? u"[QUEST_VICTORYCONDITION_PLAYERCOUNTER_CURVALUE %d]"
                                          : u"[QUEST_VICTORYCONDITION_OBJECTSTOWIN_CURVALUE %d]",
                                index),
                        true);
    }
    Factory()->CreateLabel("QUESTMENU_SOLVED_ICON",
                           LineName(kListPrefix, "SOLVED_ICON_", questId, index, kind).c_str(), row);
}

// Switches a row between open and solved. An open row shows the current value at its right end; a
// solved one shows the icon there and greys out the condition. All conditions of a quest change
// together, because the quest's state decides and not the single counter.
void CQuestLogListener::UpdateVictoryRow(int32 questId, int32 index, int32 kind)
{
    const CQuestInstance* quest = FindQuest(questId);
    if (quest == nullptr)
        return;
    const bool solved = quest->m_QuestState == QuestState::Solved;
    CGUIWndLabel* row = Element<CGUIWndLabel>(
        LineName(kListPrefix, "VICTORYCONDITIONS_AND_RESULT_PANEL_", questId, index, kind));
    CGUIWndLabel* condition = Element<CGUIWndLabel>(LineName(kListPrefix, "CONDITION_PANEL_", questId, index, kind));
    CGUIWndLabel* result = Element<CGUIWndLabel>(LineName(kListPrefix, "RESULT_PANEL_", questId, index, kind));
    CGUIWndLabel* icon = Element<CGUIWndLabel>(LineName(kListPrefix, "SOLVED_ICON_", questId, index, kind));
    condition->SetEnabled(!solved);
    SetVisible(result, !solved);
    SetVisible(icon, solved);
    const RECT rowRect = row->GetRect(false);
    int32 x = 0;
    if (!solved) {
        const RECT r = result->GetRect(false);
        const int32 width = r.right - r.left;
        const int32 height = r.bottom - r.top;
        // Places the result against the row's right edge: in a row 300 wide, a result 60 wide
        // starts at 240.
        const int32 left = (rowRect.right - rowRect.left) - width;
        const int32 top = ((rowRect.bottom - rowRect.top) - height) / 2;
        result->SetRect(left, top, r.right, r.bottom);
        x = left;
    } else {
        x = icon->GetRect(false).left;
    }
    const RECT c = condition->GetRect(false);
    // The condition ends where the result or the icon begins, so its text cannot run underneath
    // either of them.
    condition->SetRect(c.left, c.top, x, c.bottom);
}

// Refreshes bars, looks and subquest lines of the list entries from the current quest states. It
// creates no windows and depends on the names and numbering used by BuildQuestEntry and
// BuildTopicLine.
void CQuestLogListener::UpdateEntryProgress()
{
    CQuestLog* log = Log();
    for (const auto& [key, name] : m_EntryMap) {
        CQuestInstance* quest = FindQuest(key.first);
        if (quest == nullptr)
            continue;
        const int32 state = quest->m_QuestState;
        const CQuestDataContainer* definition = quest->GetDefinition();
        const CQuestDataTime* time = definition != nullptr ? definition->GetTime() : nullptr;
        // Only a running quest with a time limit in its data counts down. The others show a full
        // bar.
        const bool timed = time != nullptr && time->GetMaxTime() != 0 && quest->IsRunning();
        const int32 calls = LocalCallCount(quest);
        for (int32 b = 1; b <= calls; ++b) {
            const Key shown{key.first, b};
            CGUIWndProgressBar* bar = Element<CGUIWndProgressBar>(EntryName(kListPrefix, "QUEST_PROGRESS", shown));
            CGUIWndButton* header = Element<CGUIWndButton>(EntryName(kListPrefix, "QUEST_HEADER_", shown));
            const int32 maximum = bar->GetMaximum();
            if (timed) {
                const int32 limit = quest->GetTimeLimit();
                const int32 left = quest->GetRemainingTime();
                if (left != -1 && limit != 0) {
                    // Works in whole percent: with a maximum of 100, 45 left of 120 gives 4500 /
                    // 120 = 37 and a bar value of 37. The 64-bit casts keep the products from
                    // overflowing with large times or maxima.
                    bar->SetValue(static_cast<int32>(static_cast<int64>(maximum) *
                                                     ((static_cast<int64>(left) * 100) / limit) / 100));
                    if (g_pGUIBalancing != nullptr && left <= g_pGUIBalancing->GetQuestTimeLeftWarning())
                        ApplyLook(bar, kWarningLook);
                } else {
                    bar->SetValue(0);
                }
            } else {
                bar->SetValue(maximum);
            }
            // Comes after the time calculation so that a finished quest ends with a full bar
            // whatever time was left.
            if (state == QuestState::Solved || state == QuestState::Failed) {
                const SQuestLogKey own{key.first, key.second};
                // A finished quest must not stay among the reminders. The test keeps
                // RebuildReminders from running again on later refreshes, once the reminder is
                // gone.
                if (log != nullptr && log->IsReminder(own)) {
                    log->SetReminder(own, false, false);
                    RebuildReminders();
                }
                bar->SetValue(maximum);
                ApplyLook(bar, state == QuestState::Solved ? kResolvedLook : kWarningLook);
            }
            // Must follow the numbering of BuildQuestEntry: start at 2, skip subquests that are
            // not found, add 2 for each one that is.
            int32 k = 2;
            for (const int32 sub : quest->m_SubQuests) {
                const CQuestInstance* subQuest = FindQuest(sub);
                if (subQuest == nullptr)
                    continue;
                const bool subSolved = subQuest->m_QuestState == QuestState::Solved;
                // A solved subquest stays in the list, greyed out and with its icon. One that is
                // neither running nor solved is hidden.
                const bool visible = subQuest->IsRunning() || subSolved;
                SetVisible(Element<CGUIWndLabel>(LineName(kListPrefix, "QUEST_RESOLVED_SUB_ICON_", sub, b, k)),
                           subSolved);
                Element<CGUIWndLabel>(LineName(kListPrefix, "QUEST_TOPICTEXT_", sub, b, k))->SetEnabled(!subSolved);
                CGUIWndLabel* line = Element<CGUIWndLabel>(LineName(kListPrefix, "QUEST_TOPICPANEL_", sub, b, k));
                // Has to be tested before SetVisible below, which would otherwise erase the
                // difference. The sequence thus starts once, when the line changes from hidden to
                // shown, and plays on the entry's header.
                if (!line->IsVisible() && visible) {
                    if (CGUICore* core = CGUICore::GetInstance())
                        core->GetSequenceManager().StartSequence(kNewSubquestSequence, "complete",
                                                                 header->GetAccessID(), false);
                }
                SetVisible(line, visible);
                CGUIWndBoxLayout* wares =
                    Element<CGUIWndBoxLayout>(LineName(kListPrefix, "QUEST_TOPIC_WARESBOX_", sub, b, k));
                SetVisible(wares, visible);
                wares->SetEnabled(!subSolved);
                k += 2;
            }
        }
    }
}

void CQuestLogListener::RemoveQuestEntry(const Key& key)
{
    const std::string name = EntryName(kListPrefix, "QUEST_ENTITY_", key);
    CGUIWnd* entity = GetGUIElementMap().FindWnd(name.c_str());
    CGUIWnd* box = GetGUIElementMap().FindWnd(m_QuestmenuQuestBox.GetString());
    // The entity is the parent of the header, body and progress bar, so taking it out of the quest
    // box removes the entry as a whole.
    if (entity != nullptr && box != nullptr)
        box->RemoveChild(entity, true);
    // Done even if the windows were not found, so that UpdateEntryProgress no longer visits this
    // key.
    m_EntryMap.erase(key);
}
