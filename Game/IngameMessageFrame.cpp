/*
 * Turns game events such as payments, trades and moved goods into short marked-up texts with a
 * world position, and carries them from the posting thread to a GUI label. The Add methods build a
 * message and hand it to Post, which stamps the time and picks a queue by the calling thread.
 * SwapQueues makes posted messages readable; Update copies them into the active list, gives them
 * pooled labels and keeps these at their world position until the text is cleared or the lifetime
 * ends. Update does not empty the read buffers, so a second Update without a swap between would
 * add the same messages again.
 */
#include "Game/IngameMessageFrame.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/Handle.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "menus/info/UnitSuffixText.h"
#include "menus/hud/GUIListenerHelper.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

#include <cstdio>

namespace
{

// Fixed-point positions count 4096 steps to one world unit: a raw 6144 becomes 1.5.
constexpr float kFixedOne = 4096.0f;
constexpr size_t kMaxLabelName = 64;

void ToFloats(const CFixedVector3& position, float out[3])
{
    out[0] = static_cast<float>(position.m_x) / kFixedOne;
    out[1] = static_cast<float>(position.m_y) / kFixedOne;
    out[2] = static_cast<float>(position.m_z) / kFixedOne;
}

// The icon of a goods index 0..67 with the GUI balancing, else the key itself.
int32 WareIcon(int32 key)
{
    if (key >= 0 && key < kGUIGoodsCount && g_pGUIBalancing)
        return g_pGUIBalancing->GetProductIconGUID(key);
    return key;
}

int32 MoneyIcon() { return g_pGUIBalancing ? g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon : 0; }
int32 HonourIcon() { return g_pGUIBalancing ? g_pGUIBalancing->GetFrequentlyUsedIcons().m_HonourCostIcon : 0; }

// "[AUTOSIZE_ICONGUID %d]%s%s[CR]": icon, unit prefix, number.
CZQStringW IconLine(int32 icon, int32 amount)
{
    CZQStringW prefix;
    // The sign picks the prefix; a zero amount takes the non-negative one.
    SelectUnitSuffixText(prefix, amount < 0, 1, 2);
    CZQStringW line;
    line.Format(u"[AUTOSIZE_ICONGUID %d]%s%s[CR]", icon, prefix.GetString(),
                CGUIListenerHelper::FormatNumber(amount).GetString());
    return line;
}

// "%s[AUTOSIZE_ICONGUID %d] %d[CR]": unit, icon, amount.
CZQStringW TradeLine(const CZQStringW& unit, int32 icon, int32 amount)
{
    CZQStringW line;
    line.Format(u"%s[AUTOSIZE_ICONGUID %d] %d[CR]", unit.GetString(), icon, amount);
    return line;
}

// Tons with the magnitude taken upward: 1 kg is 1, 1001 kg is 2, -1 kg is -1.
int32 TonsUp(int32 kg)
{
    // Widened to 64 bits first, since the lowest int32 has no positive counterpart. -1500 kg gives
    // (1500 + 999) / 1000 = 2, then -2.
    const int64 magnitude = (std::abs(static_cast<int64>(kg)) + 999) / 1000;
    return static_cast<int32>(kg < 0 ? -magnitude : magnitude);
}

bool IsItemFeature(int32 guid)
{
    // Without the feature definitions nothing counts as an item, and callers fall back to
    // WareIcon.
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    CFeatureDataContainer* feature = features ? features->GetFeature(guid) : nullptr;
    return feature && feature->GetItem();
}

CBaseObject* LivingObject(int32 hid)
{
    // Both -1 and 0 mean "no object" and are not looked up.
    if (hid == -1 || hid == 0)
        return nullptr;
    CGOPManager* manager = CGOPManager::GetInstance();
    CBaseObject* object = manager ? manager->FindObject(hid) : nullptr;
    // An object waiting for its removal no longer takes messages.
    const CHandle* handle = dynamic_cast<const CHandle*>(object);
    // An object that is no CHandle has no status to test and is returned as it is.
    if (handle && handle->GetStatus() == CHandle::STATUS_REMOVAL_PENDING)
        return nullptr;
    return object;
}

} // namespace

CIngameMessageFrame::CIngameMessageFrame(CGameEngine* gameEngine) : m_GameEngine(gameEngine) {}

CIngameMessageFrame::~CIngameMessageFrame()
{
    // Only the names of the labels are dropped. The GUI is not called here, so it need not exist
    // any more.
    m_ActiveMessages.clear();
    for (CIngameMessageQueue& queue : m_Queues)
        queue.Clear();
    m_Labels.clear();
}

uint32 CIngameMessageFrame::Now() const
{
    // Posting and expiry both read the time here, so an injected clock drives both alike.
    return m_TickClock ? m_TickClock() : static_cast<uint32>(Platform::GetTickCount());
}

CIngameMessageFrame::EQueue CIngameMessageFrame::ChooseQueue() const
{
    if (!m_GameThreadId || !m_MainThreadId)
        return QUEUE_GAME;
    const DWORD self = Platform::GetCurrentThreadId();
    // The game thread is tested first: if both ids are the same, the message goes to the game
    // queue.
    if (self == m_GameThreadId->load())
        return QUEUE_GAME;
    if (self == m_MainThreadId->load())
        return QUEUE_MAIN;
    return QUEUE_OTHER;
}

void CIngameMessageFrame::Post(CIngameMessage message)
{
    if (!m_Active)
        return;
    // The lifetime runs from posting, not from the moment a label shows the message.
    message.m_CreationTime = Now();
    const EQueue queue = ChooseQueue();
    if (queue == QUEUE_OTHER) {
        std::lock_guard<std::mutex> lock(m_OtherQueueMutex);
        m_Queues[queue].Post(message);
        return;
    }
    // No lock here: a second thread posting to the same queue would race on its vector.
    m_Queues[queue].Post(message);
}

void CIngameMessageFrame::AddMessage(int32 textId, const CFixedVector3& position)
{
    CIngameMessage message;
    message.m_TextGUID = textId;
    ToFloats(position, message.m_Position);
    // Set for messages with a text id only; AddTextMessage leaves it alone. It is atomic because
    // posting threads can overlap.
    m_LastTextId = textId;
    Post(std::move(message));
}

void CIngameMessageFrame::AddTextMessage(const CZQStringW& text, const CFixedVector3& position, int32 value)
{
    CIngameMessage message;
    message.m_Text = text;
    message.m_Value = value;
    ToFloats(position, message.m_Position);
    Post(std::move(message));
}

// Money -50, honour 0 and goods {3: 1001} give two lines: the money line with -50 and the line of
// ware 3 with 2 tons. Goods follow in ascending key order, and an entry of 0 kg still gets its
// line.
CZQStringW CIngameMessageFrame::BuildIconText(int32 money, int32 honour, const std::map<int32, int32>& goods)
{
    CZQStringW text;
    if (money != 0)
        text += IconLine(MoneyIcon(), money);
    if (honour != 0)
        text += IconLine(HonourIcon(), honour);
    for (const auto& [key, kg] : goods)
        text += IconLine(WareIcon(key), TonsUp(kg));
    return text;
}

void CIngameMessageFrame::AddIconMessage(int32 money, int32 honour, const std::map<int32, int32>& goods,
                                         const CFixedVector3& position)
{
    if (money == 0 && honour == 0 && goods.empty())
        return;
    AddTextMessage(BuildIconText(money, honour, goods), position, -1);
}

// Each side is shown what it receives, and the sign of m_Ware tells the direction. With ware 5 and
// money 100 the other owner reads money 100 and the own owner reads ware 5. With ware -5 and money
// -100 the other owner reads ware 5 and the own owner reads money 100. An entry with ware 0 gives
// no line to either.
std::pair<CZQStringW, CZQStringW> CIngameMessageFrame::BuildTradeTexts(const std::map<int32, STradeEntry>& entries,
                                                                       bool localIsOther, bool localIsOwn)
{
    CZQStringW unit;
    GetUnitSuffixText(unit, 2);
    CZQStringW otherText;
    CZQStringW ownText;
    for (const auto& [key, entry] : entries) {
        if (localIsOther) {
            if (entry.m_Ware < 0) {
                otherText += TradeLine(unit, WareIcon(key), -entry.m_Ware);
            } else if (entry.m_Ware > 0) {
                if (entry.m_Money != 0)
                    otherText += TradeLine(unit, MoneyIcon(), entry.m_Money);
                if (entry.m_Honour != 0)
                    otherText += TradeLine(unit, HonourIcon(), entry.m_Honour);
            }
        } else if (localIsOwn) {
            if (entry.m_Ware < 0) {
                if (entry.m_Money != 0)
                    ownText += TradeLine(unit, MoneyIcon(), -entry.m_Money);
                if (entry.m_Honour != 0)
                    ownText += TradeLine(unit, HonourIcon(), -entry.m_Honour);
            } else if (entry.m_Ware > 0) {
                ownText += TradeLine(unit, WareIcon(key), entry.m_Ware);
            }
        }
    }
    return {otherText, ownText};
}

void CIngameMessageFrame::AddTradeMessage(const std::map<int32, STradeEntry>& entries, int32 otherHID,
                                          const CBaseObject* own)
{
    // The other object must still be alive even when only the own text would be posted. The own
    // pointer is tested for null alone, so the caller must keep it valid.
    CBaseObject* other = LivingObject(otherHID);
    if (!other || !own)
        return;
    const int32 local = m_GameEngine ? m_GameEngine->m_CurPlayerID : -1;
    const bool localIsOther = local == other->m_PlayerID;
    // A player who owns both objects counts as the other side, so at most one of the two texts is
    // filled. For a player who owns neither, both stay empty and nothing is posted.
    const auto [otherText, ownText] =
        BuildTradeTexts(entries, localIsOther, !localIsOther && local == own->m_PlayerID);
    if (!ownText.IsEmpty())
        AddTextMessage(ownText, own->m_Position, -1);
    if (!otherText.IsEmpty())
        AddTextMessage(otherText, other->m_Position, -1);
}

CZQStringW CIngameMessageFrame::BuildGoodsText(const std::map<int32, int32>& goods)
{
    CZQStringW text;
    for (const auto& [key, amount] : goods) {
        // Only gains are listed: {4: 3, 7: 0, 9: -2} gives one line, for key 4.
        if (amount <= 0)
            continue;
        // An item's GUID serves as its own icon. The amount is printed as given, without the step
        // from kg to tons that BuildIconText takes.
        const int32 icon = IsItemFeature(key) ? key : WareIcon(key);
        CZQStringW line;
        line.Format(u"[AUTOSIZE_ICONGUID %d 0] %d[CR]", icon, amount);
        text += line;
    }
    return text;
}

void CIngameMessageFrame::AddGoodsMessage(const std::map<int32, int32>& goods, int32 hid)
{
    CBaseObject* object = LivingObject(hid);
    if (!object)
        return;
    const CZQStringW text = BuildGoodsText(goods);
    if (!text.IsEmpty())
        AddTextMessage(text, object->m_Position, -1);
}

void CIngameMessageFrame::AddMovedGoodsMessage(int32 ware, int32 amount, const CFixedVector3& position)
{
    if (amount < 1)
        return;
    CZQStringW unit;
    GetUnitSuffixText(unit, 2);
    CZQStringW text;
    text.Format(u"%s[AUTOSIZE_ICONGUID %d] %d", unit.GetString(), IsItemFeature(ware) ? ware : WareIcon(ware), amount);
    AddTextMessage(text, position, -1);
}

void CIngameMessageFrame::SwapQueues()
{
    // The former read buffers are emptied and become the write buffers, so messages that no Update
    // copied since the last swap are lost here.
    m_Queues[QUEUE_GAME].Swap();
    m_Queues[QUEUE_MAIN].Swap();
    std::lock_guard<std::mutex> lock(m_OtherQueueMutex);
    m_Queues[QUEUE_OTHER].Swap();
}

RECT CIngameMessageFrame::GetLabelRect(const float position[3], int32 width, int32 height) const
{
    int32 x = 0;
    int32 y = 0;
    if (m_GUI)
        m_GUI->WorldToGUI(position, x, y);
    RECT rect;
    // The rectangle is centred on the projected point, and right and bottom are derived from left
    // and top so that odd sizes stay exact: x 200 and width 101 give 150 to 251. Without a GUI the
    // centre is 0, 0.
    rect.left = x - width / 2;
    rect.right = rect.left + width;
    rect.top = y - height / 2;
    rect.bottom = rect.top + height;
    return rect;
}

bool CIngameMessageFrame::AcquireLabel(std::string& name, size_t& searchFrom)
{
    if (!m_GUI)
        return false;
    // An empty text marks a label as free. Starting at searchFrom skips the labels already looked
    // at during this Update.
    for (size_t i = searchFrom; i < m_Labels.size(); ++i) {
        if (m_GUI->IsLabelTextEmpty(m_Labels[i])) {
            name = m_Labels[i];
            searchFrom = i + 1;
            return true;
        }
    }
    char buffer[kMaxLabelName + 1];
    // Labels are never taken out of the pool while the frame lives, so its size gives a fresh
    // number each time: 0, 1, 2 and so on.
    std::snprintf(buffer, sizeof(buffer), "__INGAME_MESSAGE_LABEL%d", static_cast<int32>(m_Labels.size()));
    // On failure the message keeps its empty label name, and the next Update tries again.
    if (!m_GUI->CreateLabel(kLabelTemplate, buffer))
        return false;
    m_Labels.emplace_back(buffer);
    name = m_Labels.back();
    // Past the end of the pool, so the next call in this Update goes straight to making another
    // label.
    searchFrom = m_Labels.size();
    return true;
}

void CIngameMessageFrame::ShowMessage(const std::string& label, CIngameMessage& message)
{
    // Needs a GUI, which a successful AcquireLabel guarantees. Text and value are set before the
    // size is read, because the rectangle is computed from that size.
    m_GUI->SetLabelText(label, message.m_TextGUID, message.m_Text);
    m_GUI->SetLabelFormatValue(label, message.m_Value);
    int32 width = 0;
    int32 height = 0;
    m_GUI->GetLabelSize(label, width, height);
    m_GUI->SetLabelRect(label, GetLabelRect(message.m_Position, width, height));
    m_GUI->ShowFrameWindow(kFrameName);
    // Showing fires the label's show event, which starts its animation.
    m_GUI->SetLabelVisible(label, true);
    m_GUI->SetLabelVisible(label, false);
    // The stored name marks the message as shown; Update then only moves the label.
    message.m_LabelName = label;
}

void CIngameMessageFrame::Update()
{
    if (!m_Active)
        return;
    for (const EQueue queue : {QUEUE_GAME, QUEUE_OTHER, QUEUE_MAIN}) {
        std::vector<CIngameMessage> read;
        if (queue == QUEUE_OTHER) {
            // Pairs with the lock in SwapQueues, which exchanges the buffer indices this copy
            // reads.
            std::lock_guard<std::mutex> lock(m_OtherQueueMutex);
            read = m_Queues[queue].CopyReadBuffer();
        } else {
            read = m_Queues[queue].CopyReadBuffer();
        }
        m_ActiveMessages.insert(m_ActiveMessages.end(), read.begin(), read.end());
    }
    // Starts at 0 in every Update, so labels that finished since the last one are found again.
    size_t searchFrom = 0;
    for (CIngameMessage& message : m_ActiveMessages) {
        if (!message.m_LabelName.empty())
            continue;
        std::string label;
        if (AcquireLabel(label, searchFrom))
            ShowMessage(label, message);
    }
    const uint32 now = Now();
    for (auto it = m_ActiveMessages.begin(); it != m_ActiveMessages.end();) {
        // The test is strict: a message posted at 5000 is still kept at 105000 and goes at 105001.
        // Messages that never got a label expire in the same way.
        if (it->m_CreationTime + kLifetime < now) {
            // Ends the animation early, as the message that followed this label is about to go.
            if (m_GUI && !it->m_LabelName.empty())
                m_GUI->FinishLabelSequences(it->m_LabelName);
            it = m_ActiveMessages.erase(it);
            continue;
        }
        // Nothing to place yet, so the message waits for a label or its expiry. In a headless
        // program every message takes this path, which keeps the GUI calls below from being
        // reached.
        if (it->m_LabelName.empty()) {
            ++it;
            continue;
        }
        // The label has finished and cleared its text, so the message ends before its lifetime
        // does.
        if (m_GUI->IsLabelTextEmpty(it->m_LabelName)) {
            it = m_ActiveMessages.erase(it);
            continue;
        }
        int32 width = 0;
        int32 height = 0;
        // The world position is projected again in each Update, so the label stays over its place
        // when the camera moves.
        m_GUI->GetLabelSize(it->m_LabelName, width, height);
        m_GUI->SetLabelRect(it->m_LabelName, GetLabelRect(it->m_Position, width, height));
        ++it;
    }
}
