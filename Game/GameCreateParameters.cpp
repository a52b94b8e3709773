/*
 * Keeps the settings a game is created from, applies the rules between them, rates their
 * difficulty and converts them. The player-list methods and several setters end in
 * ValidateVictoryConditions, which clears conditions the other settings rule out, while
 * CheckSettings tests for conflicts without changing anything. A 72-value point table from the
 * balancing turns the settings into points and a difficulty. The record travels as named savegame
 * elements, as a flat int vector for the network and as a text dump. LoadFromFile and
 * FromIntVector decode into a copy and assign it only on success.
 */
#include "Game/GameCreateParameters.h"

#include "Game/PlayerColors.h"
#include "Game/SharedRecords.h"
#include "al/MapPlayerInfo.h"
#include "data/AssetDefinitions.h"
#include "data/BalancingRecords.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/LooseData.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "online/OnlineServices.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <stdexcept>
#include <string>

// The shared instance that CopyFromGlobal copies. Its constructor runs Reset during static
// initialization, so whatever Reset calls has to work that early.
CGameCreateParameters g_GameCreateParameters;

namespace {

constexpr int32 kOptional = CInOut::OPTIONAL;
constexpr uint32 kReadFlags = 0x8003;
constexpr uint32 kWriteFlags = 0x4002;

// --- option names ----------------------------------------------------------

const char* const kCorsairNames[] = {"Off", "Easy", "Medium", "Hard"};
// In these tables a name's position is the setting's value. Reordering a table would put wrong
// names on numbers that are already stored or sent; a new option belongs at the end.
const char* const kWorldSizeNames[] = {"Small", "Medium", "Large", "Extralarge"};
const char* const kIslandSizeNames[] = {"Small", "Medium", "Large"};
const char* const kAmountNames[] = {"Spare", "Medium", "Plenty"};
const char* const kIslandDifficultyNames[] = {"Easy", "Medium", "Hard"};
const char* const kNeutralNames[] = {"None", "Standard", "Full"};
const char* const kDemolitionNames[] = {"Nothing", "Half", "Full"};
const char* const kQuestNames[] = {"Off", "Standard", "Often"};
// The position is the disaster's bit number in m_Disasters, which is how ToText pairs names with
// bits.
const char* const kDisasterNames[] = {"Fire", "Plague", "Tornado", "Sandstorm", "Thunderstrom"};
const char* const kWarehouseNames[] = {"Off", "StandardStore", "FullStore", "Maximum"};
const char* const kShipsNames[] = {"Off", "Standard", "Support", "Armada"};
const char* const kCreditNames[] = {"Spare", "Medium", "Plenty", "VeryMuch"};
const char* const kHonourNames[] = {"Off", "Spare", "Medium", "Plenty"};
const char* const kItemsNames[] = {"None", "StandardPool", "PowerfulPool"};
const char* const kPeaceNames[] = {"Off", "Shortterm", "Midterm", "Longterm"};
// Unlike the other option names, these are themselves written to savegames by Serialize and looked
// up again on loading. A changed spelling would no longer match the text in existing saves.
const char* const kTreatyNames[] = {"War", "Peace", "Trade", "Alliance"};
const char* const kSwitchNames[] = {"Off", "On"};
const char* const kMonumentNames[] = {"Off", "MonumentOccident", "MonumentOrient", "MonumentOccidentAndOrient"};
const char* const kVictoryAmountNames[] = {"Off", "Few", "Medium", "Plenty"};

// The count is deduced from the array, so it follows when a table grows. The result only points to
// the table, which must therefore have static lifetime.
template <size_t N>
constexpr CGameCreateParameters::SOptionNames Names(const char* const (&names)[N])
{
    return {names, static_cast<int32>(N)};
}

// Indexed by the condition number and used both as savegame element names and as dump labels. The
// order has to follow the VC_ constants, and a renamed key would no longer find its element in an
// older save.
const char* const kVictoryKeys[CGameCreateParameters::VC_COUNT] = {
    "VCSurvivor",       "VCAllianceWithAllCSPs",   "VCAllHonourUnlocks",     "VCMonumentBuilt",
    "VCGoldEarned",     "VCInhabitants",           "VCQuestsFinished",       "VCShipsDestroyed",
    "VCEnvoys",         "VCNobleman",              "VCEmperorQuestsFinished", "VCSultanQuestsFinished",
    "VCEmperorAndSultanQuestsFinished"};

// --- balancing -------------------------------------------------------------

const SBalancingGameCreateParameters& SetupValues()
{
    // Without balancing every value is the block's default.
    static const SBalancingGameCreateParameters empty;
    return g_Balancing != nullptr ? *g_Balancing->GetGameCreateParameters() : empty;
}

template <size_t N>
int32 ValueAt(const int32 (&values)[N], int32 index)
{
    // The negative test has to come before the cast to size_t. Any index outside the array yields
    // 0, so a setting with an odd value selects nothing instead of reading past the end.
    return index >= 0 && static_cast<size_t>(index) < N ? values[index] : 0;
}

// The first option whose balancing value is value, else 2.
template <size_t N>
int32 OptionOfValue(const int32 (&values)[N], int32 value)
{
    // At most the first three values are compared, and with duplicates the lowest index wins. For
    // values {10, 20, 30}, 20 gives option 1 and an unknown 99 gives option 2.
    for (size_t i = 0; i < N && i < 3; ++i) {
        if (values[i] == value)
            return static_cast<int32>(i);
    }
    return 2;
}

// The groups of the 72-value point table: first index and option count.
struct SPointGroup {
    int32 m_First;
    int32 m_Count;
};
// The groups cover the table without gaps: each first index is the previous first index plus its
// count, such as 25 + 4 = 29 from kCorsair to kPeace, and the last group ends at 68 + 4 = 72. A
// changed count moves every group behind it. The plague group stands before the fire group, so the
// order here is not the order of the disaster names.
constexpr SPointGroup kDiscoveredMap {0, 2}, kIslandSize {2, 3}, kFertilities {5, 3}, kResources {8, 3},
    kIslandDifficulty {11, 3}, kNeutral {14, 3}, kWorldSize {17, 4}, kComputerPlayer {21, 4}, kCorsair {25, 4},
    kPeace {29, 4}, kWarehouse {33, 4}, kShips {37, 4}, kDemolition {41, 3}, kCredit {44, 4}, kHonour {48, 4},
    kItems {52, 3}, kQuest {55, 3}, kPlague {58, 2}, kFire {60, 2}, kTornado {62, 2}, kSandstorm {64, 2},
    kThunderstorm {66, 2}, kTreaties {68, 4};

using PointTable = int32[CGameCreateParameters::kDifficultyPointCount];

// A setting outside its group is outside the data model; it counts nothing
// rather than reading a neighbouring group.
int32 Point(const PointTable& p, const SPointGroup& group, int32 option)
{
    // World size 2 reads p[17 + 2] = p[19]. World size 4 would read p[21], the first value of
    // kComputerPlayer, and therefore counts 0.
    return option >= 0 && option < group.m_Count ? p[group.m_First + option] : 0;
}

// Left to right, replaced only by a strictly better value.
int32 Best(const PointTable& p, const SPointGroup& group, bool lowest, int32 from = 0)
{
    // The parameter from leaves out leading options. The bound calculation passes 1 for the start
    // kinds, so that option 0, "Off", is not a candidate. It must be below the group's count,
    // because the first candidate is read without a test.
    int32 best = p[group.m_First + from];
    for (int32 i = from + 1; i < group.m_Count; ++i) {
        const int32 v = p[group.m_First + i];
        if (lowest ? v < best : v > best)
            best = v;
    }
    return best;
}

int32 BestOf(std::initializer_list<int32> values, bool lowest)
{
    // The list must not be empty, since its first element is read unconditionally.
    int32 best = *values.begin();
    for (int32 v : values) {
        if (lowest ? v < best : v > best)
            best = v;
    }
    return best;
}

// The AI profile's difficulty index, 1 when the profile or its standard group is missing.
int32 ProfileDifficulty(int32 profile)
{
    // The result is used as an option of the kComputerPlayer group, so a difficulty outside 0 to 3
    // adds no points.
    CProfileDefinitions* profiles = CProfileDefinitions::GetInstance();
    CProfileDataContainer* container = profiles != nullptr ? profiles->FindByGUID(profile) : nullptr;
    CProfileDataStandard* standard = container != nullptr ? container->GetStandard() : nullptr;
    return standard != nullptr ? standard->GetDifficulty() : 1;
}

// --- network form ----------------------------------------------------------

void WriteText16(std::vector<int32>& out, const WCHAR* chars, int32 length)
{
    // The length comes first, then one int for each 16-bit unit: "AB" becomes 2, 65, 66. The step
    // through uint16 prevents sign extension, so the unit 0xFFFE travels as 65534.
    out.push_back(length);
    for (int32 i = 0; i < length; ++i)
        out.push_back(static_cast<int32>(static_cast<uint16>(chars[i])));
}

void WriteText16(std::vector<int32>& out, const CZQStringW& text)
{
    WriteText16(out, text.GetString(), text.GetLength());
}

// The position moves only when a value was read, so it never passes the end of the vector.
bool ReadInt(const std::vector<int32>& in, size_t& pos, int32& value)
{
    if (pos >= in.size())
        return false;
    value = in[pos++];
    return true;
}

bool ReadFlag(const std::vector<int32>& in, size_t& pos, bool& value)
{
    int32 v = 0;
    if (!ReadInt(in, pos, v))
        return false;
    // The sender writes 0 or 1, but any other non-zero number is read as true too.
    value = v != 0;
    return true;
}

// A count that promises more than the vector still holds is refused.
bool ReadCount(const std::vector<int32>& in, size_t& pos, int32& count)
{
    if (!ReadInt(in, pos, count))
        return false;
    // After a successful ReadInt the position is at most the vector's size, so the subtraction
    // cannot wrap. With five ints left a count of 5 passes and 6 is refused. This also limits what
    // callers allocate by a received count. The position stays behind the count even on refusal.
    return count >= 0 && static_cast<size_t>(count) <= in.size() - pos;
}

bool ReadText16(const std::vector<int32>& in, size_t& pos, CZQStringW& text)
{
    // Works on its own position because ReadCount moves it even when it refuses the count. The
    // caller's position and text change only once the whole text has been read.
    size_t at = pos;
    int32 length = 0;
    if (!ReadCount(in, at, length))
        return false;
    std::u16string chars;
    for (int32 i = 0; i < length; ++i)
        chars.push_back(static_cast<WCHAR>(static_cast<uint16>(in[at + static_cast<size_t>(i)])));
    text = CZQStringW(chars.c_str(), length);
    pos = at + static_cast<size_t>(length);
    return true;
}

// --- text dump -------------------------------------------------------------

void AppendLine(CZQStringW& out, const char* label, const CZQStringW& value)
{
    out += CZQStringW(label);
    out += value;
    out += u"\n";
}

// The cast to long long matches the %lld and %llx formats. A format may also carry text after the
// number, as the player heading in ToText does.
void AppendNumber(CZQStringW& out, const char* label, int64 value, const char* format = "%lld")
{
    CZQString number;
    number.Format(format, static_cast<long long>(value));
    AppendLine(out, label, CZQStringW(number));
}

void AppendOption(CZQStringW& out, const char* label, const CGameCreateParameters::SOptionNames& names, int32 value)
{
    AppendLine(out, label, CZQStringW(names.NameOf(value)));
}

// --- savegame form ---------------------------------------------------------

// A present element replaces the text, also when it is empty.
void SerializeWide(CInOut& ar, const char* name, CZQStringW& text)
{
    // The HasElement test separates an absent element, which keeps the old text, from an empty
    // one, which must erase it.
    if (ar.IsReading() && ar.HasElement(name))
        text = CZQStringW();
    ar.SerializeStringW(name, text, kOptional);
}

void SerializeNarrow(CInOut& ar, const char* name, CZQString& text)
{
    if (ar.IsReading() && ar.HasElement(name))
        text = CZQString();
    ar.SerializeString(name, text, kOptional);
}

void SerializeUInt(CInOut& ar, const char* name, int32& value)
{
    // The setting's bits pass through the unsigned element unchanged: -1 is stored as 4294967295
    // and comes back as -1. Starting from the current value means the setting is kept if the
    // archive leaves u alone.
    uint32 u = static_cast<uint32>(value);
    ar.SerializeUIntMember(name, u, kOptional);
    value = static_cast<int32>(u);
}

// One "i" of "m_InitialTreaty": the treaty's name.
struct STreatyItem {
    CZQString m_Name;
    bool Serialize(CInOut& ar) { return ar.SerializeString("CG_InitialTreaty", m_Name, kOptional); }
};

// The float colour component as the low 8 bits of its truncated value times
// 255. NaN counts as 0 and values beyond the int range are clamped first, so
// no input makes the conversion undefined.
uint32 ColorComponent(float component)
{
    // Values above 1 wrap instead of saturating: 0.5 gives 127.5 and so 127, while 1.5 gives
    // 382.5, then 382, and its low 8 bits are 126. NaN is sorted out before the clamp because it
    // would pass through it. The clamp is done in double because a float cannot hold 2147483647
    // exactly.
    const float scaled = component * 255.0f;
    if (std::isnan(scaled))
        return 0;
    const double clamped = std::clamp(static_cast<double>(scaled), -2147483648.0, 2147483647.0);
    return static_cast<uint32>(static_cast<int32>(clamped)) & 0xffu;
}

// Brings parsed numbers into range before the narrowing cast: 5000000000 becomes 2147483647.
int32 ClampToInt32(long long value)
{
    return static_cast<int32>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// --- option names ------------------------------------------------------------

CZQString CGameCreateParameters::SOptionNames::NameOf(int32 value) const
{
    // A value without a name is shown as its number, so a dump still reveals it: corsair strength
    // 2 gives "Medium" and 7 gives "7".
    if (value >= 0 && value < m_Count)
        return CZQString(m_Names[value]);
    CZQString number;
    number.Format("%d", value);
    return number;
}

// Each accessor builds its small record on the first call and returns the same reference
// afterwards, so callers may keep it.
#define QUOR_OPTION_NAMES(function, table)                                                                         \
    const CGameCreateParameters::SOptionNames& CGameCreateParameters::function()                                   \
    {                                                                                                              \
        static const SOptionNames names = Names(table);                                                            \
        return names;                                                                                              \
    }
QUOR_OPTION_NAMES(CorsairStrengthNames, kCorsairNames)
QUOR_OPTION_NAMES(WorldSizeNames, kWorldSizeNames)
QUOR_OPTION_NAMES(IslandSizeNames, kIslandSizeNames)
QUOR_OPTION_NAMES(AmountNames, kAmountNames)
QUOR_OPTION_NAMES(IslandDifficultyNames, kIslandDifficultyNames)
QUOR_OPTION_NAMES(NeutralBuildingAmountNames, kNeutralNames)
QUOR_OPTION_NAMES(DemolitionReturnNames, kDemolitionNames)
QUOR_OPTION_NAMES(QuestFrequencyNames, kQuestNames)
QUOR_OPTION_NAMES(DisasterNames, kDisasterNames)
QUOR_OPTION_NAMES(StartWithWarehouseNames, kWarehouseNames)
QUOR_OPTION_NAMES(StartShipsNames, kShipsNames)
QUOR_OPTION_NAMES(StartCreditNames, kCreditNames)
QUOR_OPTION_NAMES(StartHonourNames, kHonourNames)
QUOR_OPTION_NAMES(StartItemsNames, kItemsNames)
QUOR_OPTION_NAMES(InitialPeaceTreatyNames, kPeaceNames)
QUOR_OPTION_NAMES(TreatyNames, kTreatyNames)
#undef QUOR_OPTION_NAMES

const CGameCreateParameters::SOptionNames& CGameCreateParameters::VictoryConditionNames(int32 condition)
{
    static const SOptionNames switches = Names(kSwitchNames);
    static const SOptionNames monuments = Names(kMonumentNames);
    static const SOptionNames amounts = Names(kVictoryAmountNames);
    // Relies on the on/off conditions having the lowest numbers, up to VC_ALL_HONOUR_UNLOCKS. A
    // new on/off condition placed later would get the amount names.
    if (condition <= VC_ALL_HONOUR_UNLOCKS)
        return switches;
    return condition == VC_MONUMENT_BUILT ? monuments : amounts;
}

const char* CGameCreateParameters::VictoryConditionKey(int32 condition)
{
    // The index is not tested, so the condition must be from 0 to VC_COUNT - 1.
    return kVictoryKeys[condition];
}

// --- CPlayerInfo -------------------------------------------------------------

CPlayerInfo::CPlayerInfo(int32 playerId, int32 type, int32 profile, const CZQStringW& name, int32 team,
                         uint32 color, int32 symbolGUID, int32 startOption)
    : m_PlayerId(playerId), m_Type(type), m_Profile(profile), m_Name(name), m_Team(team), m_Color(color),
      m_SymbolGUID(symbolGUID), m_StartOption(startOption)
{
}

// The net communication ID and the ready mark are left out here and travel only in the int vector
// form, so a loaded entry keeps whatever values the object had for them.
bool CPlayerInfo::Serialize(CInOut& ar)
{
    ar.SerializeInt("PlayerId", m_PlayerId, kOptional);
    ar.SerializeInt("Type", m_Type, kOptional);
    ar.SerializeInt("Profile", m_Profile, kOptional);
    SerializeWide(ar, "Name", m_Name);
    ar.SerializeInt("Team", m_Team, kOptional);
    ar.SerializeUIntMember("Color", m_Color, kOptional);
    ar.SerializeInt("SymbolGUID", m_SymbolGUID, kOptional);
    ar.SerializeInt("StartOption", m_StartOption, kOptional);
    return true;
}

void CPlayerInfo::ToIntVector(std::vector<int32>& out) const
{
    // The fields are collected first because their count goes in front and depends on the name's
    // length. For the name "Bob" there are 3 ints before the name, 4 for the name and 6 after it,
    // so 13 is written, followed by the 13 ints.
    std::vector<int32> fields;
    fields.push_back(m_PlayerId);
    fields.push_back(m_Type);
    fields.push_back(m_Profile);
    WriteText16(fields, m_Name);
    fields.push_back(m_Team);
    // The colour's 32 bits travel as a signed int and are cast back on reading.
    fields.push_back(static_cast<int32>(m_Color));
    fields.push_back(m_NetComID);
    fields.push_back(m_IsReady);
    fields.push_back(m_SymbolGUID);
    fields.push_back(m_StartOption);
    out.push_back(static_cast<int32>(fields.size()));
    out.insert(out.end(), fields.begin(), fields.end());
}

bool CPlayerInfo::FromIntVector(const std::vector<int32>& in, size_t& pos)
{
    // Position and entry are read into locals. On failure neither the caller's position nor this
    // object has changed.
    size_t at = pos;
    int32 count = 0;
    if (!ReadCount(in, at, count))
        return false;
    const size_t end = at + static_cast<size_t>(count);
    // The entry's own fields only: M must cover exactly what they carry.
    const std::vector<int32> fields(in.begin() + static_cast<std::ptrdiff_t>(at),
                                    in.begin() + static_cast<std::ptrdiff_t>(end));
    // The reads below must stay in the order ToIntVector pushes the fields. The chain stops at the
    // first failure, and its last test refuses an entry with ints left over.
    size_t f = 0;
    CPlayerInfo read;
    int32 color = 0;
    if (!ReadInt(fields, f, read.m_PlayerId) || !ReadInt(fields, f, read.m_Type) ||
        !ReadInt(fields, f, read.m_Profile) || !ReadText16(fields, f, read.m_Name) ||
        !ReadInt(fields, f, read.m_Team) || !ReadInt(fields, f, color) || !ReadInt(fields, f, read.m_NetComID) ||
        !ReadInt(fields, f, read.m_IsReady) || !ReadInt(fields, f, read.m_SymbolGUID) ||
        !ReadInt(fields, f, read.m_StartOption) || f != fields.size())
        return false;
    read.m_Color = static_cast<uint32>(color);
    *this = std::move(read);
    pos = end;
    return true;
}

void CPlayerInfo::WriteText(CZQStringW& out) const
{
    AppendNumber(out, "m_PlayerId         : ", m_PlayerId);
    AppendNumber(out, "m_Type             : ", m_Type);
    AppendNumber(out, "m_Profile          : ", m_Profile);
    AppendLine(out, "m_Name             : ", m_Name);
    AppendNumber(out, "m_Team             : ", m_Team);
    // The unsigned colour widens without a sign, so the hexadecimal output has at most eight
    // digits, such as ff0000ff.
    AppendNumber(out, "m_Color            : ", m_Color, "%llx");
    AppendNumber(out, "m_NetComID         : ", m_NetComID);
    AppendNumber(out, "m_IsReady          : ", m_IsReady);
    AppendNumber(out, "m_SymbolGUID       : ", m_SymbolGUID);
}

// --- construction and reset ----------------------------------------------------

CGameCreateParameters::CGameCreateParameters() : m_InitialTreaty(kTreatyCount, 1)
{
    Reset();
}

// Level name and file name, unlocked GUIDs, the initial profile and online IDs and the content
// file records are not touched. To drop those as well, assign a fresh instance as Destroy does.
void CGameCreateParameters::Reset()
{
    m_NetHostAdr = CZQString();
    m_NetIsHost = 0;
    m_NetPlayers = 0;
    StoreCurrentBuildCounter();
    m_PlayerInfos.clear();
    m_GameId = 0;
    m_KIBuildLimitation = false;
    m_RandomMap = false;
    m_GameType = 0;
    m_GameTypeVariation = 0;
    m_Difficulty = 0;
    m_MissionDifficulty = 0;
    m_DifficultyPoints = 0;
    m_EnableTraderQuests = true;
    m_Seed = 0;
    m_InitialPeaceTreaty = 0;
    // Every computer slot starts with treaty 1, "Peace" in kTreatyNames.
    m_InitialTreaty.assign(kTreatyCount, 1);
    m_CorsairStrength = 0;
    m_WorldSize = 1;
    m_IslandSize = 1;
    m_Fertilities = 1;
    m_Resources = 1;
    m_IslandDifficulty = 1;
    m_NeutralBuildingAmount = 1;
    m_DemolitionReturn = 2;
    m_QuestFrequency = 1;
    m_Disasters = 0;
    // No warehouse but ships: exactly one of the two start kinds is on, the state
    // SetStartWithWarehouse and SetStartShips maintain and CheckSettings asks for.
    m_StartWithWarehouse = 0;
    m_StartShips = 1;
    m_StartCredit = 1;
    m_StartHonour = 0;
    m_StartItems = 0;
    m_DiscoveredMap = false;
    std::fill(std::begin(m_VictoryConditions), std::end(m_VictoryConditions), 0);
    // Evaluated at the moment of the reset; data modified later does not change the flag by
    // itself.
    m_AchievementsAllowed = !IsDataModified();
    ValidateVictoryConditions();
    m_playerColorsFixed = false;
}

void CGameCreateParameters::StoreCurrentBuildCounter()
{
    std::copy(std::begin(kGameBuildStamp), std::end(kGameBuildStamp), m_BuildCounter);
}

bool CGameCreateParameters::IsBuildCounterSupported() const
{
    // Only the entries at index 4 and 5 decide. The first must be exactly 1, and the second may be
    // at most 3, so 3 passes and 4 does not.
    return m_BuildCounter[4] == 1 && m_BuildCounter[5] <= 3;
}

bool CGameCreateParameters::CheckContentFiles() const
{
    // VerifyLocalFiles fills this entry, but only the yes or no is passed on to the caller.
    CZQUFileEntry failed;
    return m_ZQUFiles.VerifyLocalFiles(failed);
}

int32 CGameCreateParameters::GetLoadBackgroundType() const
{
    // Campaign variations 0 to 7 map to 2 to 9, and a variation outside that range takes 2. User
    // maps use 10 and everything else 1, so the three kinds share no number.
    if (m_GameType == kGameTypeCampaign)
        return m_GameTypeVariation >= 0 && m_GameTypeVariation <= 7 ? m_GameTypeVariation + 2 : 2;
    if (m_GameType == kGameTypeUserMap)
        return 10;
    return 1;
}

// --- player list -------------------------------------------------------------

void CGameCreateParameters::SetPlayerInfo(int32 playerId, int32 type, int32 profile, const CZQStringW& name,
                                          int32 team, uint32 color, int32 symbolGUID, int32 startOption)
{
    // The entry is built anew, so an existing player's net communication ID and ready mark return
    // to their defaults. StorePlayerInfo is the method that keeps them. A known ID is replaced in
    // place, which preserves the list's order, and a new one goes to the end.
    const CPlayerInfo entry(playerId, type, profile, name, team, color, symbolGUID, startOption);
    auto found = std::find_if(m_PlayerInfos.begin(), m_PlayerInfos.end(),
                              [playerId](const CPlayerInfo& info) { return info.m_PlayerId == playerId; });
    if (found != m_PlayerInfos.end())
        *found = entry;
    else
        m_PlayerInfos.push_back(entry);
    ValidateVictoryConditions();
}

// Hands over the single values, so the net communication ID and ready mark in info are not stored.
void CGameCreateParameters::SetPlayerInfo(const CPlayerInfo& info)
{
    SetPlayerInfo(info.m_PlayerId, info.m_Type, info.m_Profile, info.m_Name, info.m_Team, info.m_Color,
                  info.m_SymbolGUID, info.m_StartOption);
}

// Copies the whole entry, unlike SetPlayerInfo. The search uses playerId while the stored entry
// keeps the ID inside info; the two must agree, or later lookups by playerId won't find it.
void CGameCreateParameters::StorePlayerInfo(int32 playerId, const CPlayerInfo& info)
{
    auto found = std::find_if(m_PlayerInfos.begin(), m_PlayerInfos.end(),
                              [playerId](const CPlayerInfo& entry) { return entry.m_PlayerId == playerId; });
    if (found != m_PlayerInfos.end())
        *found = info;
    else
        m_PlayerInfos.push_back(info);
    ValidateVictoryConditions();
}

// Removing an ID that is not in the list changes no entry, but the rules are still applied.
void CGameCreateParameters::RemovePlayerInfo(int32 playerId)
{
    std::erase_if(m_PlayerInfos, [playerId](const CPlayerInfo& entry) { return entry.m_PlayerId == playerId; });
    ValidateVictoryConditions();
}

void CGameCreateParameters::ClearPlayerInfos()
{
    m_PlayerInfos.clear();
    ValidateVictoryConditions();
}

// On false, out keeps its content.
bool CGameCreateParameters::GetPlayerInfo(int32 playerId, CPlayerInfo& out) const
{
    const CPlayerInfo* entry = GetPlayerInfo(playerId);
    if (entry == nullptr)
        return false;
    out = *entry;
    return true;
}

// The pointer leads into the list's own storage, so it must not be used after players were added,
// removed or cleared. The first entry with the ID is returned.
const CPlayerInfo* CGameCreateParameters::GetPlayerInfo(int32 playerId) const
{
    for (const CPlayerInfo& entry : m_PlayerInfos) {
        if (entry.m_PlayerId == playerId)
            return &entry;
    }
    return nullptr;
}

int32 CGameCreateParameters::CountPlayersOfType(int32 type) const
{
    return static_cast<int32>(std::count_if(m_PlayerInfos.begin(), m_PlayerInfos.end(),
                                            [type](const CPlayerInfo& entry) { return entry.m_Type == type; }));
}

bool CGameCreateParameters::IsComputerSlot(int32 n) const
{
    // Slots count from 0 and player IDs of opponents from 1: slot 0 is player 1. Player 0 is the
    // one SetLocalPlayerFromProfile fills. Type 2 marks a computer player.
    const CPlayerInfo* entry = GetPlayerInfo(n + 1);
    return entry != nullptr && entry->m_Type == 2;
}

// --- settings with rules -------------------------------------------------------

int32 CGameCreateParameters::GetInitialTreaty(int32 n) const
{
    if (n < 0 || n >= kTreatyCount)
        throw std::out_of_range("initial treaty index");
    return m_InitialTreaty[static_cast<size_t>(n)];
}

void CGameCreateParameters::SetInitialTreaty(int32 n, int32 value)
{
    if (n < 0 || n >= kTreatyCount)
        throw std::out_of_range("initial treaty index");
    m_InitialTreaty[static_cast<size_t>(n)] = value;
    // A changed treaty can rule out the alliance victory, which is not available once a computer
    // player starts as an ally.
    ValidateVictoryConditions();
}

void CGameCreateParameters::SetCorsairStrength(int32 value)
{
    m_CorsairStrength = value;
    // Strength 0 can take away the conditions for honour unlocks and destroyed ships.
    ValidateVictoryConditions();
}

void CGameCreateParameters::SetQuestFrequency(int32 value)
{
    m_QuestFrequency = value;
    ValidateVictoryConditions();
}

void CGameCreateParameters::SetStartWithWarehouse(int32 value)
{
    m_StartWithWarehouse = value;
    // Keeps exactly one start kind on. Choosing warehouse 2 sets the ships to 0; going back to
    // warehouse 0 while there are no ships turns ships on with option 1.
    if (value != 0)
        m_StartShips = 0;
    else if (m_StartShips == 0)
        m_StartShips = 1;
}

void CGameCreateParameters::SetStartShips(int32 value)
{
    m_StartShips = value;
    // The mirror of SetStartWithWarehouse. Whichever of the two setters is called last decides
    // which start kind stays on when both values are non-zero.
    if (value != 0)
        m_StartWithWarehouse = 0;
    else if (m_StartWithWarehouse == 0)
        m_StartWithWarehouse = 1;
}

void CGameCreateParameters::SetVCSurvivor(int32 value)
{
    m_VictoryConditions[VC_SURVIVOR] = value;
    // Survivor and the alliance with all opponents exclude each other, so switching one on
    // switches the other off. Switching it off leaves the other alone.
    if (value == 1)
        m_VictoryConditions[VC_ALLIANCE_WITH_ALL_CSPS] = 0;
}

void CGameCreateParameters::SetVCAllianceWithAllCSPs(int32 value)
{
    m_VictoryConditions[VC_ALLIANCE_WITH_ALL_CSPS] = value;
    if (value == 1)
        m_VictoryConditions[VC_SURVIVOR] = 0;
}

void CGameCreateParameters::SetVictoryCondition(int32 condition, int32 value)
{
    // Writes the value as it is: the survivor and alliance pair is not kept exclusive here, and
    // condition must be a valid index. Use the two special setters for that pair.
    m_VictoryConditions[condition] = value;
}

void CGameCreateParameters::SetDisaster(int32 bit, bool on)
{
    if (on)
        m_Disasters |= 1u << bit;
    else
        m_Disasters &= ~(1u << bit);
}

bool CGameCreateParameters::SetIslandDifficultyByName(const CZQString& text)
{
    static const char* const kNames[] = {"islandDifficulty_easy", "islandDifficulty_medium",
                                         "islandDifficulty_hard"};
    // Letter case is ignored, and "islandDifficulty_medium" gives 1. An unknown name leaves the
    // setting as it was, yet the difficulty is still computed again below.
    bool matched = false;
    for (int32 i = 0; i < 3 && !matched; ++i) {
        if (text.CompareNoCase(kNames[i]) == 0) {
            m_IslandDifficulty = i;
            matched = true;
        }
    }
    UpdateDifficulty();
    return matched;
}

bool CGameCreateParameters::IsVictoryConditionAvailable(int32 condition) const
{
    // Every restricted condition uses the test by which ValidateVictoryConditions clears it.
    // Change both together, or a condition would be offered and then cleared at once.
    switch (condition) {
    case VC_SURVIVOR:
        return HasComputerPlayers();
    case VC_ALLIANCE_WITH_ALL_CSPS:
        return IsAllianceWithAllCSPsPossible();
    case VC_ALL_HONOUR_UNLOCKS:
        return m_CorsairStrength != 0;
    case VC_QUESTS_FINISHED:
    case VC_EMPEROR_QUESTS_FINISHED:
    case VC_SULTAN_QUESTS_FINISHED:
    case VC_EMPEROR_AND_SULTAN_QUESTS_FINISHED:
        return m_QuestFrequency != 0;
    case VC_SHIPS_DESTROYED:
        return IsShipsDestroyedPossible();
    default:
        return true;
    }
}

bool CGameCreateParameters::IsAllianceWithAllCSPsPossible() const
{
    if (!HasComputerPlayers())
        return false;
    // A single computer player that starts with treaty 3, "Alliance", is enough to rule the
    // condition out. Treaties of empty slots are ignored.
    for (int32 k = 0; k < kTreatyCount; ++k) {
        if (IsComputerSlot(k) && m_InitialTreaty[static_cast<size_t>(k)] == 3)
            return false;
    }
    return true;
}

bool CGameCreateParameters::IsShipsDestroyedPossible() const
{
    return HasComputerPlayers() || m_CorsairStrength != 0 || m_QuestFrequency != 0;
}

// --- rules and derived values ----------------------------------------------------

void CGameCreateParameters::ValidateVictoryConditions()
{
    // The rules only ever clear values. A condition lost because the last opponent left does not
    // return when a new one joins, so opponents, treaties, corsairs and quests must be set before
    // the conditions that depend on them.
    if (!HasComputerPlayers()) {
        m_InitialPeaceTreaty = 0;
        m_VictoryConditions[VC_SURVIVOR] = 0;
    }
    if (!IsAllianceWithAllCSPsPossible())
        m_VictoryConditions[VC_ALLIANCE_WITH_ALL_CSPS] = 0;
    if (m_CorsairStrength == 0)
        m_VictoryConditions[VC_ALL_HONOUR_UNLOCKS] = 0;
    if (m_QuestFrequency == 0) {
        for (int32 c : {VC_QUESTS_FINISHED, VC_EMPEROR_QUESTS_FINISHED, VC_SULTAN_QUESTS_FINISHED,
                        VC_EMPEROR_AND_SULTAN_QUESTS_FINISHED})
            m_VictoryConditions[c] = 0;
    }
    if (!IsShipsDestroyedPossible())
        m_VictoryConditions[VC_SHIPS_DESTROYED] = 0;
}

bool CGameCreateParameters::CheckSettings() const
{
    const int32* vc = m_VictoryConditions;
    // 1: a value equal to its option count is out of range.
    for (int32 v : {m_CorsairStrength, m_InitialPeaceTreaty, m_StartCredit, m_StartHonour, m_StartShips,
                    m_StartWithWarehouse, m_WorldSize}) {
        if (v == 4)
            return false;
    }
    for (int32 v : {m_DemolitionReturn, m_Fertilities, m_IslandDifficulty, m_IslandSize, m_NeutralBuildingAmount,
                    m_QuestFrequency, m_Resources, m_StartItems}) {
        if (v == 3)
            return false;
    }
    // These three are on/off switches with the values 0 and 1, so their option count is 2.
    for (int32 c : {VC_ALL_HONOUR_UNLOCKS, VC_ALLIANCE_WITH_ALL_CSPS, VC_SURVIVOR}) {
        if (vc[c] == 2)
            return false;
    }
    // All conditions from VC_MONUMENT_BUILT on have four options, which again depends on the
    // numbering of the constants.
    for (int32 c = VC_MONUMENT_BUILT; c < VC_COUNT; ++c) {
        if (vc[c] == 4)
            return false;
    }
    const bool anyComputer = IsComputerSlot(0) || IsComputerSlot(1) || IsComputerSlot(2);
    // 2
    if (!anyComputer && (m_InitialPeaceTreaty != 0 || vc[VC_SURVIVOR] != 0 || vc[VC_ALLIANCE_WITH_ALL_CSPS] != 0))
        return false;
    // 3
    if (vc[VC_ALL_HONOUR_UNLOCKS] != 0 && m_CorsairStrength == 0)
        return false;
    // 4
    if ((vc[VC_QUESTS_FINISHED] != 0 || vc[VC_EMPEROR_QUESTS_FINISHED] != 0 || vc[VC_SULTAN_QUESTS_FINISHED] != 0 ||
         vc[VC_EMPEROR_AND_SULTAN_QUESTS_FINISHED] != 0) &&
        m_QuestFrequency == 0)
        return false;
    // 5
    if (m_StartWithWarehouse == 0 && m_StartShips == 0)
        return false;
    // 6
    if (vc[VC_SURVIVOR] != 0 && vc[VC_ALLIANCE_WITH_ALL_CSPS] != 0)
        return false;
    // 7
    if (vc[VC_ALLIANCE_WITH_ALL_CSPS] != 0) {
        // One computer player that is not yet an ally satisfies this check. With two opponents and
        // the treaties 3 and 1 it passes, while ValidateVictoryConditions would clear the
        // condition.
        bool slot = false;
        for (int32 k = 0; k < kTreatyCount; ++k)
            slot = slot || (IsComputerSlot(k) && m_InitialTreaty[static_cast<size_t>(k)] != 3);
        if (!slot)
            return false;
    }
    // 8
    if (vc[VC_SHIPS_DESTROYED] != 0 && !anyComputer && m_CorsairStrength == 0 && m_QuestFrequency == 0)
        return false;
    return true;
}

bool CGameCreateParameters::GetBalancingDifficultyPoints(int32 (&points)[kDifficultyPointCount])
{
    if (g_Balancing == nullptr)
        return false;
    // The copy depends on the order of the block's members matching the group table above. The
    // assertion below compares sizes only, so swapped members would still compile and give wrong
    // points. On false the caller's array stays unfilled.
    const SBalancingDifficultyPoints* block = g_Balancing->GetDifficultyPoints();
    // The block's groups are int32 arrays in the table's order.
    static_assert(sizeof(SBalancingDifficultyPoints) == sizeof(points));
    std::memcpy(points, block, sizeof(points));
    return true;
}

void CGameCreateParameters::UpdateDifficulty()
{
    int32 points[kDifficultyPointCount];
    // Without balancing the points are unknown and the difficulty stays.
    if (GetBalancingDifficultyPoints(points))
        UpdateDifficulty(points);
}

void CGameCreateParameters::UpdateDifficulty(const int32 (&points)[kDifficultyPointCount])
{
    // The cuts lie at one and two thirds of the highest possible sum, by integer division. With a
    // highest sum of 100, up to 33 points give difficulty 0, 34 to 66 give 1, and 67 or more give
    // 2. The lowest possible sum plays no part.
    const int32 high = GetDifficultyPointsBound(points, false);
    const int32 p = ComputeDifficultyPoints(points);
    m_DifficultyPoints = p;
    if (p <= high / 3)
        m_Difficulty = 0;
    else if (p > (2 * high) / 3)
        m_Difficulty = 2;
    else
        m_Difficulty = 1;
}

int32 CGameCreateParameters::GetEffectiveDifficulty() const
{
    // In a campaign the mission's own difficulty counts and the one computed from the settings is
    // ignored.
    return m_GameType == kGameTypeCampaign ? m_MissionDifficulty : m_Difficulty;
}

int32 CGameCreateParameters::ComputeDifficultyPoints(const int32 (&p)[kDifficultyPointCount]) const
{
    int32 sum = Point(p, kDiscoveredMap, m_DiscoveredMap ? 1 : 0) + Point(p, kWorldSize, m_WorldSize) +
                Point(p, kNeutral, m_NeutralBuildingAmount) + Point(p, kIslandDifficulty, m_IslandDifficulty) +
                Point(p, kFertilities, m_Fertilities) + Point(p, kResources, m_Resources) +
                Point(p, kIslandSize, m_IslandSize);
    bool anyComputer = false;
    // Here k is a player ID, so the loop covers players 1 to kTreatyCount and the matching treaty
    // stands at k - 1.
    for (int32 k = 1; k <= kTreatyCount; ++k) {
        const CPlayerInfo* found = GetPlayerInfo(k);
        const CPlayerInfo entry = found != nullptr ? *found : CPlayerInfo();
        if (entry.m_Type != 2)
            continue;
        anyComputer = true;
        sum += Point(p, kComputerPlayer, ProfileDifficulty(entry.m_Profile));
        sum += Point(p, kTreaties, m_InitialTreaty[static_cast<size_t>(k - 1)]);
    }
    // The peace setting counts once, however many opponents there are, and not at all without one.
    if (anyComputer)
        sum += Point(p, kPeace, m_InitialPeaceTreaty);
    // Each flag serves as option 0 or 1 of its group, so a disaster that is switched off still
    // adds its "off" value from the table.
    sum += Point(p, kFire, IsDisasterEnabled(DISASTER_FIRE)) + Point(p, kPlague, IsDisasterEnabled(DISASTER_PLAGUE)) +
           Point(p, kTornado, IsDisasterEnabled(DISASTER_TORNADO)) +
           Point(p, kSandstorm, IsDisasterEnabled(DISASTER_SANDSTORM)) +
           Point(p, kThunderstorm, IsDisasterEnabled(DISASTER_THUNDERSTORM));
    sum += Point(p, kQuest, m_QuestFrequency) + Point(p, kItems, m_StartItems) + Point(p, kHonour, m_StartHonour) +
           Point(p, kCredit, m_StartCredit) + Point(p, kDemolition, m_DemolitionReturn) +
           Point(p, kShips, m_StartShips) + Point(p, kWarehouse, m_StartWithWarehouse) +
           Point(p, kCorsair, m_CorsairStrength);
    return sum;
}

int32 CGameCreateParameters::GetDifficultyPointsBound(const int32 (&p)[kDifficultyPointCount], bool lowest)
{
    int32 sum = 0;
    // These settings can be chosen independently of one another, so the bound of their sum is the
    // sum of their best values.
    for (const SPointGroup& group : {kDiscoveredMap, kIslandSize, kFertilities, kResources, kIslandDifficulty,
                                     kNeutral, kWorldSize, kCorsair, kDemolition, kCredit, kHonour, kItems, kQuest,
                                     kPlague, kFire, kTornado, kSandstorm, kThunderstorm})
        sum += Best(p, group, lowest);
    const int32 opponent = Best(p, kComputerPlayer, lowest) + Best(p, kTreaties, lowest);
    // Considers no, one or three opponents. If the best opponent is worth 5, the highest sum gains
    // 15; if it is worth -2, the highest gains 0. For the lowest sum, an opponent worth 5 adds 0
    // and one worth -2 adds -6.
    sum += BestOf({0, opponent, 3 * opponent}, lowest);
    // Exactly one start kind: a warehouse without ships or ships without one.
    sum += BestOf({Best(p, kWarehouse, lowest, 1) + p[kShips.m_First], Best(p, kShips, lowest, 1) + p[kWarehouse.m_First]},
                  lowest);
    return sum;
}

std::pair<int32, int32> CGameCreateParameters::GetDifficultyPointsBounds(const int32 (&p)[kDifficultyPointCount])
{
    return {GetDifficultyPointsBound(p, true), GetDifficultyPointsBound(p, false)};
}

int32 CGameCreateParameters::GetDifficultyRangeLow(int32 level, const std::pair<int32, int32>& bounds)
{
    // Matches the cuts in UpdateDifficulty, so the ranges join without gaps. With bounds 12 and
    // 90, level 0 covers 12 to 30, level 1 covers 31 to 60 and level 2 covers 61 to 90. An unknown
    // level gives -1.
    switch (level) {
    case 0:
        return bounds.first;
    case 1:
        return bounds.second / 3 + 1;
    case 2:
        return 2 * bounds.second / 3 + 1;
    default:
        return -1;
    }
}

int32 CGameCreateParameters::GetDifficultyRangeHigh(int32 level, const std::pair<int32, int32>& bounds)
{
    switch (level) {
    case 0:
        return bounds.second / 3;
    case 1:
        return 2 * bounds.second / 3;
    case 2:
        return bounds.second;
    default:
        return -1;
    }
}

std::vector<int32> CGameCreateParameters::GetVictoryConditionQuests() const
{
    // The results stand in the order of kVictoryKeys, one for each condition. The condition's
    // setting picks the entry of its balancing array, also when it is 0; a setting beyond the
    // array yields 0.
    const SBalancingGameCreateParameters& b = SetupValues();
    const int32* vc = m_VictoryConditions;
    return {ValueAt(b.m_VCSurvivor, vc[VC_SURVIVOR]),
            ValueAt(b.m_VCAllianceWithAllCSPs, vc[VC_ALLIANCE_WITH_ALL_CSPS]),
            ValueAt(b.m_VCAllHonourUnlocks, vc[VC_ALL_HONOUR_UNLOCKS]),
            ValueAt(b.m_VCMonumentBuilt, vc[VC_MONUMENT_BUILT]),
            ValueAt(b.m_VCGoldEarned, vc[VC_GOLD_EARNED]),
            ValueAt(b.m_VCInhabitants, vc[VC_INHABITANTS]),
            ValueAt(b.m_VCQuestsFinished, vc[VC_QUESTS_FINISHED]),
            ValueAt(b.m_VCShipsDestroyed, vc[VC_SHIPS_DESTROYED]),
            ValueAt(b.m_VCEnvoys, vc[VC_ENVOYS]),
            ValueAt(b.m_VCNobleman, vc[VC_NOBLEMAN]),
            ValueAt(b.m_VCEmperorQuestsFinished, vc[VC_EMPEROR_QUESTS_FINISHED]),
            ValueAt(b.m_VCSultanQuestsFinished, vc[VC_SULTAN_QUESTS_FINISHED]),
            ValueAt(b.m_VCEmperorAndSultanQuestsFinished, vc[VC_EMPEROR_AND_SULTAN_QUESTS_FINISHED])};
}

// --- map, opponents and presets ------------------------------------------------------

bool CGameCreateParameters::IsRandomMapString(const CZQStringW& text)
{
    static const char kPrefix[] = "RandomMap(";
    // The size of the array includes the terminating zero, so 1 is subtracted and 10 characters
    // remain. Only this prefix is compared, without regard to case; the numbers behind it are not
    // looked at here.
    const int32 length = static_cast<int32>(sizeof(kPrefix) - 1);
    return text.GetLength() >= length && CZQString(text.Left(length)).CompareNoCase(kPrefix) == 0;
}

CZQStringW CGameCreateParameters::GetRandomMapString() const
{
    if (!m_RandomMap)
        return m_LevelFilename;
    const SBalancingGameCreateParameters& b = SetupValues();
    CZQString text;
    // The numbers stand in the order ParseRandomMapString expects. Island difficulty, fertilities,
    // resources and island size are written as their balancing values, while world size, corsairs
    // and neutral buildings are written as option numbers. A change in the order must be made in
    // both methods.
    text.Format("RandomMap(%d,%d,%d,%d,%d,%d,%d,%d,%d)", 2, m_WorldSize, ValueAt(b.m_IslandDifficulty, m_IslandDifficulty),
                m_Seed, ValueAt(b.m_Fertilities, m_Fertilities), ValueAt(b.m_Resources, m_Resources),
                ValueAt(b.m_IslandSize, m_IslandSize), m_CorsairStrength, m_NeutralBuildingAmount);
    return CZQStringW(text);
}

void CGameCreateParameters::ParseRandomMapString(const CZQStringW& text)
{
    // A text without the prefix is an ordinary level file name. In neither case is m_RandomMap
    // changed, so the caller sets that flag itself.
    if (!IsRandomMapString(text)) {
        m_LevelFilename = text;
        return;
    }
    // Version, world size, the island difficulty's value, seed, the values of
    // fertilities, resources and island size, corsairs, neutral buildings.
    int32 v[9] = {1, 1, 0, m_Seed, 0, 0, 0, 1, 1};
    // The numbers are read as the format reads them: up to the first one that
    // is missing. Out-of-range numbers are clamped, not undefined.
    const CZQString narrow(text);
    // Skips the 10 characters of "RandomMap(", which IsRandomMapString has just confirmed are
    // there.
    const char* at = narrow.GetString() + 10;
    for (int32 i = 0; i < 9; ++i) {
        if (i > 0) {
            // A comma must directly follow the previous number. "RandomMap(2,3" sets the first two
            // values and leaves the rest at their defaults, which for the seed is the current one.
            if (*at != ',')
                break;
            ++at;
        }
        char* end = nullptr;
        errno = 0;
        const long long number = std::strtoll(at, &end, 10);
        // No digits were found, as in "RandomMap(2,,": parsing ends and the remaining values keep
        // their defaults.
        if (end == at)
            break;
        v[i] = ClampToInt32(number);
        at = end;
    }
    const SBalancingGameCreateParameters& b = SetupValues();
    m_WorldSize = v[1];
    // Turns the balancing value back into an option number, the reverse of what GetRandomMapString
    // wrote. A value the balancing does not know becomes option 2.
    m_IslandDifficulty = OptionOfValue(b.m_IslandDifficulty, v[2]);
    m_Seed = v[3];
    m_Fertilities = OptionOfValue(b.m_Fertilities, v[4]);
    m_Resources = OptionOfValue(b.m_Resources, v[5]);
    m_IslandSize = OptionOfValue(b.m_IslandSize, v[6]);
    m_CorsairStrength = v[7];
    m_NeutralBuildingAmount = v[8];
}

int32 CGameCreateParameters::SeedFromRandom(uint32 random)
{
    // The remainder lies between -79999 and 79999, so the seed lies between 10000 and 89999. The
    // random number 0xFFFFFFFF becomes -1 and gives 10001; 80005 gives 10005. Taking the remainder
    // before changing the sign keeps the negation from overflowing.
    const int32 r = static_cast<int32>(random) % 80000;
    return (r < 0 ? -r : r) + 10000;
}

void CGameCreateParameters::MakeRandomSeed()
{
    m_Seed = SeedFromRandom(Random32());
}

void CGameCreateParameters::SetComputerOpponent(int32 profile, int32 slot, int32 startOption)
{
    // Profile 0 means an empty slot and removes the opponent. Otherwise the profile's GUID also
    // serves as the GUID of the text that holds the name.
    if (profile != 0) {
        CZQStringW name;
        CGUICore* core = CGUICore::GetInstance();
        if (CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr)
            texts->FindText(static_cast<uint32>(profile), name);
        // These values remain when the profile or its standard group cannot be found; the opponent
        // is entered all the same.
        uint32 color = 0xffffffffu;
        int32 symbol = 0;
        CProfileDefinitions* profiles = CProfileDefinitions::GetInstance();
        CProfileDataContainer* container = profiles != nullptr ? profiles->FindByGUID(profile) : nullptr;
        if (CProfileDataStandard* standard = container != nullptr ? container->GetStandard() : nullptr) {
            color = static_cast<uint32>(standard->GetProfileColor());
            symbol = standard->GetSymbol();
        }
        SetPlayerInfo(slot + 1, 2, profile, name, slot + 1, color, symbol, startOption);
    } else {
        RemovePlayerInfo(slot + 1);
    }
    // Reads m_WorldSize anew at each call, so the loop below sees the limit of the size it has
    // just set. Without balancing, or with a size outside the four options, the limit is 0.
    const auto maxComputers = [this] {
        return g_Balancing != nullptr && m_WorldSize >= 0 && m_WorldSize < kWorldSize.m_Count
                   ? g_Balancing->GetMaxCSPsPerWorldSize(m_WorldSize)
                   : 0;
    };
    // Changes the world only when it is too small for the opponents, and then takes the smallest
    // size that fits. With three opponents and limits of 1, 2, 3 and 3 it tries 0 and 1 and stops
    // at 2. If no size suffices it ends at 3.
    for (int32 size = 0; CountComputerPlayers() > maxComputers() && size <= 3; ++size)
        m_WorldSize = size;
}

void CGameCreateParameters::ApplyEndlessGamePreset(const SBalancingEndlessGamePreset& preset)
{
    m_RandomMap = true;
    MakeRandomSeed();
    m_GameType = 0;
    m_GameTypeVariation = 0;
    std::vector<int32> chosen;
    CProfileDefinitions* profiles = CProfileDefinitions::GetInstance();
    // The opponents come first because the treaties and conditions set further down are checked
    // against the player list. Slots beyond the preset's list are emptied, so no earlier opponent
    // remains.
    for (int32 n = 0; n < kTreatyCount; ++n) {
        if (static_cast<size_t>(n) >= preset.m_ComputerPlayers.size()) {
            SetComputerOpponent(0, n, 0);
            continue;
        }
        const SBalancingPresetComputerPlayer& opponent = preset.m_ComputerPlayers[static_cast<size_t>(n)];
        int32 profile = opponent.m_Profile;
        // A preset opponent without a profile is drawn by its difficulty. The profiles of the
        // earlier slots are handed to the draw. If it still gives 0, the slot ends up empty.
        if (profile == 0 && profiles != nullptr)
            profile = profiles->PickRandomProfile(opponent.m_Difficulty, chosen);
        if (profile != 0)
            chosen.push_back(profile);
        SetComputerOpponent(profile, n, opponent.m_StartOption);
    }
    m_Fertilities = preset.m_Fertilities;
    for (int32 n = 0; n < kTreatyCount; ++n)
        SetInitialTreaty(n, preset.m_InitialTreaties);
    SetCorsairStrength(preset.m_CorsairStrength);
    // Entering the opponents may have enlarged the world; the preset's own size replaces that
    // result.
    m_WorldSize = preset.m_WorldSize;
    m_IslandSize = preset.m_IslandSize;
    m_Fertilities = preset.m_Fertilities;
    m_Resources = preset.m_Resources;
    m_DemolitionReturn = preset.m_DemolitionReturn;
    m_NeutralBuildingAmount = preset.m_NeutralBuildingAmount;
    m_IslandDifficulty = preset.m_IslandDifficulty;
    SetQuestFrequency(preset.m_QuestFrequency);
    m_Disasters = preset.m_Disasters;
    // The ships are set after the warehouse and so decide when the preset names both. With both at
    // 0, the second call switches the warehouse on with option 1.
    SetStartWithWarehouse(preset.m_StartWithWarehouse);
    SetStartShips(preset.m_StartShips);
    m_StartCredit = preset.m_StartCredit;
    m_StartHonour = preset.m_StartHonour;
    m_StartItems = preset.m_StartItems;
    m_DiscoveredMap = preset.m_DiscoveredMap;
    // The conditions are written after the setters that run ValidateVictoryConditions, which could
    // otherwise clear them again. Nothing below applies the rules once more, and the difficulty is
    // not computed here either.
    SetVCSurvivor(preset.m_VCSurvivor);
    SetVCAllianceWithAllCSPs(preset.m_VCAllianceWithAllCSP);
    int32* vc = m_VictoryConditions;
    vc[VC_ALL_HONOUR_UNLOCKS] = preset.m_VCAllHonourUnlocks;
    vc[VC_MONUMENT_BUILT] = preset.m_VCMonumentBuilt;
    vc[VC_GOLD_EARNED] = preset.m_VCGoldEarned;
    vc[VC_INHABITANTS] = preset.m_VCInhabitants;
    vc[VC_QUESTS_FINISHED] = preset.m_VCQuestsFinished;
    vc[VC_SHIPS_DESTROYED] = preset.m_VCShipsDestroyed;
    vc[VC_ENVOYS] = preset.m_VCEnvoys;
    vc[VC_NOBLEMAN] = preset.m_VCNobleman;
    vc[VC_EMPEROR_QUESTS_FINISHED] = preset.m_VCEmperorQuestsFinished;
    vc[VC_SULTAN_QUESTS_FINISHED] = preset.m_VCSultanQuestsFinished;
    vc[VC_EMPEROR_AND_SULTAN_QUESTS_FINISHED] = preset.m_VCEmperorAndSultanQuestsFinished;
}

void CGameCreateParameters::SetLocalPlayerFromProfile(CPlayerProfiles* profiles)
{
    if (profiles == nullptr)
        return;
    const CPlayerProfile* profile = profiles->GetCurrentProfile();
    uint32 color = 0xff0000ffu;
    if (profile != nullptr)
        GetPlayerColorByIndex(profile->m_ColorIndex, color);
    // The local player is entered as player 0 with type 1. Any existing entry for player 0 is
    // replaced, and the difficulty is brought up to date afterwards.
    SetPlayerInfo(0, 1, profiles->GetCurrentPortraitGUID(), profiles->GetCurrentProfileName(), 0, color,
                  profile != nullptr ? profile->m_SymbolGUID : 0, 0);
    UpdateDifficulty();
}

void CGameCreateParameters::FixPlayerColors()
{
    std::vector<uint32> used;
    std::vector<int32> clashing;
    // Type 1 goes first, so on a clash a human keeps the colour and the computer player gets a new
    // one. Within a type, the earlier entry wins. IDs are collected first and the entries changed
    // only after the list has been walked.
    for (int32 type : {1, 2}) {
        for (const CPlayerInfo& entry : m_PlayerInfos) {
            if (entry.m_Type != type)
                continue;
            if (std::find(used.begin(), used.end(), entry.m_Color) != used.end())
                clashing.push_back(entry.m_PlayerId);
            else
                used.push_back(entry.m_Color);
        }
    }
    int32 index = 0;
    for (int32 playerId : clashing) {
        uint32 color = 0;
        // New colours stay out of the used set; the moving index keeps two
        // clashing players apart.
        while (GetPlayerColorByIndex(index, color) && std::find(used.begin(), used.end(), color) != used.end())
            ++index;
        // The palette is exhausted, so this player and any further clashing ones get the same
        // fixed colour.
        if (!GetPlayerColorByIndex(index, color))
            color = 0xff0000ffu;
        // A full copy is changed and stored back through StorePlayerInfo, so the net communication
        // ID and ready mark survive.
        CPlayerInfo entry;
        if (GetPlayerInfo(playerId, entry)) {
            entry.m_Color = color;
            StorePlayerInfo(playerId, entry);
        }
        ++index;
    }
    m_playerColorsFixed = true;
}

// --- savegame form ------------------------------------------------------------------

bool CGameCreateParameters::Serialize(CInOut& ar)
{
    // One method both writes and reads, which keeps the element names the same in both directions.
    // Nearly all elements are optional, so older saves without them can still be read; the build
    // counter and the fixed-colours flag have their own values for a missing element.
    const bool reading = ar.IsReading();
    // 1
    if (!reading)
        StoreCurrentBuildCounter();
    // A save without a counter gets the oldest stamp. Keeping the stamp from Reset would make it
    // look like a save of the running build to IsBuildCounterSupported.
    if (reading && !ar.HasElement("BuildCounter"))
        std::copy(std::begin(kOldestBuildStamp), std::end(kOldestBuildStamp), m_BuildCounter);
    else
        ar.SerializeFixedArrayMember("BuildCounter", m_BuildCounter, kBuildCounterSize, kOptional);
    // 2-6
    ar.SerializeInt("m_NetIsHost", m_NetIsHost, kOptional);
    ar.SerializeInt("m_NetPlayers", m_NetPlayers, kOptional);
    SerializeNarrow(ar, "m_NetHostAdr", m_NetHostAdr);
    SerializeWide(ar, "LevelFilename", m_LevelFilename);
    SerializeWide(ar, "LevelName", m_LevelName);
    // 7
    ar.SerializeNamedMember("PlayerInfos", m_PlayerInfos, kOptional);
    // 8-19
    ar.SerializeInt("gameId", m_GameId, kOptional);
    ar.SerializeBool("KIBuildLimitation", m_KIBuildLimitation, kOptional);
    ar.SerializeBool("RandomMap", m_RandomMap, kOptional);
    ar.SerializeArrayMember("UnlockedGUIDs", m_UnlockedGUIDs, kOptional);
    SerializeUInt(ar, "GameType", m_GameType);
    ar.SerializeInt("GameTypeVariation", m_GameTypeVariation, kOptional);
    SerializeUInt(ar, "Difficulty", m_Difficulty);
    SerializeUInt(ar, "MissionDifficulty", m_MissionDifficulty);
    SerializeUInt(ar, "DifficultyPoints", m_DifficultyPoints);
    ar.SerializeBool("EnableTraderQuests", m_EnableTraderQuests, kOptional);
    ar.SerializeIntViaText("Seed", m_Seed, kOptional);
    SerializeUInt(ar, "InitialPeaceTreaty", m_InitialPeaceTreaty);
    // 20: treaty names, brought back to exactly three entries.
    {
        // The treaties are stored as names, not numbers, so the list passes through a temporary
        // one. Without the element the present treaties stay.
        std::vector<STreatyItem> items;
        if (!reading) {
            for (int32 treaty : m_InitialTreaty)
                items.push_back({TreatyNames().NameOf(treaty)});
        }
        if (!reading || ar.HasElement("m_InitialTreaty")) {
            ar.SerializeNamedMember("m_InitialTreaty", items, kOptional);
            if (reading) {
                m_InitialTreaty.clear();
                for (const STreatyItem& item : items)
                    m_InitialTreaty.push_back(FindNameIndex(item.m_Name.GetString(), kTreatyNames, 4, 0));
                // Missing entries become 1, "Peace", and surplus ones are cut: the names "War" and
                // "Trade" give 0, 2, 1. Other methods index the list up to kTreatyCount without
                // asking for its size.
                m_InitialTreaty.resize(kTreatyCount, 1);
            }
        }
    }
    // 21
    SerializeUInt(ar, "CorsairStrength", m_CorsairStrength);
    SerializeUInt(ar, "WorldSize", m_WorldSize);
    SerializeUInt(ar, "IslandSize", m_IslandSize);
    SerializeUInt(ar, "Fertilities", m_Fertilities);
    SerializeUInt(ar, "Resources", m_Resources);
    SerializeUInt(ar, "IslandDifficulty", m_IslandDifficulty);
    SerializeUInt(ar, "NeutralBuildingAmount", m_NeutralBuildingAmount);
    SerializeUInt(ar, "DemolitionReturn", m_DemolitionReturn);
    SerializeUInt(ar, "QuestFrequency", m_QuestFrequency);
    // 22: five characters, bit 4 first, written only when a bit is set; of a
    // longer text the last five count.
    if (!reading) {
        ar.BeginElement("Disasters");
        if ((m_Disasters & 0x1f) != 0) {
            CZQString bits;
            // Fire and Tornado are bits 0 and 2, so the value 5 is written as "00101".
            for (int32 bit = DISASTER_COUNT - 1; bit >= 0; --bit)
                bits += IsDisasterEnabled(bit) ? "1" : "0";
            ar.SerializeString("bitsetString", bits);
        }
        ar.EndElement("Disasters");
    } else if (ar.HasElement("Disasters") && ar.BeginElement("Disasters")) {
        CZQString bits;
        // Cleared before the text is looked for, because an element without text is how a save
        // says that no disaster is on.
        m_Disasters = 0;
        if (ar.SerializeString("bitsetString", bits, kOptional)) {
            const int32 length = bits.GetLength();
            const int32 first = std::max(0, length - DISASTER_COUNT);
            // The last character is bit 0. In "00101" the characters at 2 and 4 are set and give
            // bits 2 and 0, so 5 again. A shorter "11" gives bits 1 and 0.
            for (int32 k = first; k < length; ++k) {
                if (bits.GetString()[k] == '1')
                    m_Disasters |= 1u << (length - 1 - k);
            }
        }
        ar.EndElement("Disasters");
    }
    // 23-24
    SerializeUInt(ar, "StartWithWarehouse", m_StartWithWarehouse);
    SerializeUInt(ar, "StartShips", m_StartShips);
    SerializeUInt(ar, "StartCredit", m_StartCredit);
    SerializeUInt(ar, "StartHonour", m_StartHonour);
    SerializeUInt(ar, "StartItems", m_StartItems);
    {
        // The flag is stored as an unsigned number, like the settings around it, and any non-zero
        // value is read as true.
        int32 discovered = m_DiscoveredMap ? 1 : 0;
        SerializeUInt(ar, "DiscoveredMap", discovered);
        m_DiscoveredMap = discovered != 0;
    }
    // 25
    for (int32 c = 0; c < VC_COUNT; ++c)
        SerializeUInt(ar, kVictoryKeys[c], m_VictoryConditions[c]);
    // 26-28
    ar.SerializeInt("InitialProfileID", m_InitialProfileID, kOptional);
    SerializeWide(ar, "InitialOnlineID", m_InitialOnlineID);
    // With loose data in use the flag is cleared before writing, so the save carries the loss. It
    // is cleared again after reading, because a save made earlier may still say true.
    if (!reading && g_bLooseDataFlag)
        m_AchievementsAllowed = false;
    ar.SerializeBool("AchievementsAllowed", m_AchievementsAllowed, kOptional);
    if (reading && g_bLooseDataFlag)
        m_AchievementsAllowed = false;
    // 29
    if (reading && !ar.HasElement("m_playerColorsFixed"))
        m_playerColorsFixed = true;
    else
        ar.SerializeBool("m_playerColorsFixed", m_playerColorsFixed, kOptional);
    // 30: one "i" per byte of the records' byte string.
    {
        // The archive stores the bytes as a list of ints, so they are widened for writing. On
        // reading, the range is tested before the bytes are narrowed again.
        std::list<int32> bytes;
        if (!reading) {
            std::vector<BYTE> data;
            m_ZQUFiles.WriteBytes(data);
            bytes.assign(data.begin(), data.end());
            ar.SerializeNamedMember("m_ZQUFiles", bytes);
        } else if (ar.HasElement("m_ZQUFiles")) {
            ar.SerializeNamedMember("m_ZQUFiles", bytes, kOptional);
            // A byte outside 0..255 is no byte string: the records stay.
            if (std::all_of(bytes.begin(), bytes.end(), [](int32 b) { return b >= 0 && b <= 255; }))
                m_ZQUFiles.ReadBytes(std::vector<BYTE>(bytes.begin(), bytes.end()));
        }
    }
    return true;
}

bool CGameCreateParameters::LoadFromFile(const CZQStringW& fileName, const CZQStringW& entryName)
{
    CEngineFile file;
    CZQStringW name = fileName;
    // File and entry are joined as "file|entry" and opened as one name.
    name += u"|";
    name += entryName;
    if (!file.Open(name.GetString(), kReadFlags))
        return false;
    // Starting from this record's values means that settings the save does not mention stay as
    // they are, and that a failed read changes nothing.
    CGameCreateParameters read = *this;
    {
        // The inner block ends the archive before the file object it works on goes away.
        CInOut ar;
        if (!ar.Open(&file, true, true, false))
            return false;
        if (!read.Serialize(ar))
            return false;
    }
    *this = std::move(read);
    return true;
}

// Not const, because Serialize stores the current build counter in this record and may clear the
// achievements flag.
bool CGameCreateParameters::SaveToFile(uint32 flags, const CZQStringW& fileName, const CZQStringW& entryName)
{
    CEngineFile file;
    CZQStringW name = fileName;
    name += u"|";
    name += entryName;
    if (!file.Open(name.GetString(), flags | kWriteFlags))
        return false;
    {
        // The archive's block must end before the file is closed, as the archive still refers to
        // the file. The result of the method is whether closing succeeded.
        CInOut ar;
        if (!ar.Open(&file, false, true, false))
            return false;
        Serialize(ar);
    }
    return file.Close();
}

void CGameCreateParameters::ReadLevelPlayerInfos(CInOut& ar)
{
    if (!ar.HasElement("GameData") || !ar.BeginElement("GameData"))
        return;
    std::map<int32, MAP_PLAYER_INFO> infos;
    if (ar.HasElement("PlayerInfos")) {
        SerializePlayerInfos(ar, "PlayerInfos", infos, kOptional);
        for (const auto& [playerId, info] : infos) {
            // Packs opaque alpha and the three components from high to low: 1.0, 0.5 and 0.0 give
            // 0xffff7f00.
            const uint32 color = 0xff000000u | (ColorComponent(info.m_Color[0]) << 16) |
                                 (ColorComponent(info.m_Color[1]) << 8) | ColorComponent(info.m_Color[2]);
            auto found = std::find_if(m_PlayerInfos.begin(), m_PlayerInfos.end(),
                                      [id = playerId](const CPlayerInfo& entry) { return entry.m_PlayerId == id; });
            // A known player takes type, profile and colour from the level and its own ID as team,
            // but keeps name, symbol and start option. A new player gets an empty name.
            if (found != m_PlayerInfos.end()) {
                found->m_Type = info.m_Type;
                found->m_Profile = info.m_Profile;
                found->m_Team = playerId;
                found->m_Color = color;
            } else {
                SetPlayerInfo(playerId, info.m_Type, info.m_Profile, CZQStringW(), playerId, color, 0, 0);
            }
        }
        // The entries changed in place did not go through SetPlayerInfo, so the rules are applied
        // here for them.
        ValidateVictoryConditions();
    }
    ar.EndElement("GameData");
}

// --- network form ---------------------------------------------------------------------

void CGameCreateParameters::ToIntVector(std::vector<int32>& out) const
{
    // The order of these values is the message format: FromIntVector reads by position, so both
    // must change together. The host address and player count, the build counter, the achievements
    // flag, the initial IDs and the content file records are not sent. Values are appended, so
    // anything already in out stays in front.
    WriteText16(out, m_LevelName);
    WriteText16(out, m_LevelFilename);
    out.push_back(static_cast<int32>(m_PlayerInfos.size()));
    for (const CPlayerInfo& entry : m_PlayerInfos)
        entry.ToIntVector(out);
    out.push_back(m_GameId);
    out.push_back(m_KIBuildLimitation ? 1 : 0);
    out.push_back(m_RandomMap ? 1 : 0);
    out.push_back(static_cast<int32>(m_UnlockedGUIDs.size()));
    out.insert(out.end(), m_UnlockedGUIDs.begin(), m_UnlockedGUIDs.end());
    out.insert(out.end(), {m_GameType, m_GameTypeVariation, m_Difficulty, m_MissionDifficulty, m_DifficultyPoints});
    out.push_back(m_EnableTraderQuests ? 1 : 0);
    out.push_back(m_Seed);
    out.push_back(m_InitialPeaceTreaty);
    // Sent without a count, as are the victory conditions. The receiver expects exactly
    // kTreatyCount treaties, so the list must have that length.
    out.insert(out.end(), m_InitialTreaty.begin(), m_InitialTreaty.end());
    out.insert(out.end(), {m_CorsairStrength, m_WorldSize, m_IslandSize, m_Fertilities, m_Resources,
                           m_IslandDifficulty, m_NeutralBuildingAmount, m_DemolitionReturn, m_QuestFrequency});
    out.push_back(static_cast<int32>(m_Disasters));
    out.insert(out.end(), {m_StartWithWarehouse, m_StartShips, m_StartCredit, m_StartHonour, m_StartItems});
    out.push_back(m_DiscoveredMap ? 1 : 0);
    out.insert(out.end(), std::begin(m_VictoryConditions), std::end(m_VictoryConditions));
    out.push_back(m_playerColorsFixed ? 1 : 0);
}

bool CGameCreateParameters::FromIntVector(const std::vector<int32>& in)
{
    // Decoded into a copy, so a broken message changes nothing; the copy
    // keeps this instance's values of what the form does not carry.
    CGameCreateParameters read = *this;
    size_t pos = 0;
    int32 count = 0;
    if (!ReadText16(in, pos, read.m_LevelName) || !ReadText16(in, pos, read.m_LevelFilename) ||
        !ReadCount(in, pos, count))
        return false;
    // ReadCount has limited the count to the ints that remain, which bounds this allocation by the
    // size of the message.
    read.m_PlayerInfos.assign(static_cast<size_t>(count), CPlayerInfo());
    for (CPlayerInfo& entry : read.m_PlayerInfos) {
        if (!entry.FromIntVector(in, pos))
            return false;
    }
    int32 guids = 0;
    if (!ReadInt(in, pos, read.m_GameId) || !ReadFlag(in, pos, read.m_KIBuildLimitation) ||
        !ReadFlag(in, pos, read.m_RandomMap) || !ReadCount(in, pos, guids))
        return false;
    // ReadCount guarantees that this many ints follow the position, so the range ends inside the
    // vector.
    read.m_UnlockedGUIDs.assign(in.begin() + static_cast<std::ptrdiff_t>(pos),
                                in.begin() + static_cast<std::ptrdiff_t>(pos + static_cast<size_t>(guids)));
    pos += static_cast<size_t>(guids);
    int32 disasters = 0;
    // Gives the loop below exactly kTreatyCount places to fill, whatever length the copied list
    // had.
    read.m_InitialTreaty.resize(kTreatyCount, 1);
    // The order in these pointer lists is the order in which ToIntVector writes the values.
    int32* const ints[] = {&read.m_GameType, &read.m_GameTypeVariation, &read.m_Difficulty,
                           &read.m_MissionDifficulty, &read.m_DifficultyPoints};
    for (int32* v : ints) {
        if (!ReadInt(in, pos, *v))
            return false;
    }
    if (!ReadFlag(in, pos, read.m_EnableTraderQuests) || !ReadInt(in, pos, read.m_Seed) ||
        !ReadInt(in, pos, read.m_InitialPeaceTreaty))
        return false;
    for (int32& treaty : read.m_InitialTreaty) {
        if (!ReadInt(in, pos, treaty))
            return false;
    }
    int32* const settings[] = {&read.m_CorsairStrength, &read.m_WorldSize, &read.m_IslandSize,
                               &read.m_Fertilities, &read.m_Resources, &read.m_IslandDifficulty,
                               &read.m_NeutralBuildingAmount, &read.m_DemolitionReturn, &read.m_QuestFrequency};
    for (int32* v : settings) {
        if (!ReadInt(in, pos, *v))
            return false;
    }
    if (!ReadInt(in, pos, disasters))
        return false;
    // Keeps the five disaster bits and drops all others a sender might have set.
    read.m_Disasters = static_cast<uint32>(disasters) & 0x1fu;
    int32* const starts[] = {&read.m_StartWithWarehouse, &read.m_StartShips, &read.m_StartCredit,
                             &read.m_StartHonour, &read.m_StartItems};
    for (int32* v : starts) {
        if (!ReadInt(in, pos, *v))
            return false;
    }
    if (!ReadFlag(in, pos, read.m_DiscoveredMap))
        return false;
    for (int32& condition : read.m_VictoryConditions) {
        if (!ReadInt(in, pos, condition))
            return false;
    }
    // Items left over mean the sender packed another form.
    if (!ReadFlag(in, pos, read.m_playerColorsFixed) || pos != in.size())
        return false;
    *this = std::move(read);
    return true;
}

// --- text dump --------------------------------------------------------------------------

CZQStringW CGameCreateParameters::ToText() const
{
    CZQStringW out;
    AppendLine(out, "LevelName: ", m_LevelName);
    AppendLine(out, "LevelFilename: ", m_LevelFilename);
    for (size_t i = 0; i < m_PlayerInfos.size(); ++i) {
        // The format completes the heading, so the first player appears as "PlayerInfo[0]: {" on a
        // line of its own.
        AppendNumber(out, "PlayerInfo[", static_cast<int64>(i), "%lld]: {");
        m_PlayerInfos[i].WriteText(out);
        out += u"}\n";
    }
    AppendNumber(out, "GameId: ", m_GameId);
    AppendNumber(out, "KIBuildLimitation: ", m_KIBuildLimitation ? 1 : 0);
    AppendNumber(out, "RandomMap: ", m_RandomMap ? 1 : 0);
    CZQString guids;
    for (int32 guid : m_UnlockedGUIDs) {
        CZQString one;
        one.Format("%d, ", guid);
        guids += one;
    }
    AppendLine(out, "Unlocked GUIDs: ", CZQStringW(guids));
    AppendNumber(out, "GameType: ", m_GameType);
    AppendNumber(out, "GameTypeVariation: ", m_GameTypeVariation);
    AppendNumber(out, "Difficulty: ", m_Difficulty);
    AppendNumber(out, "MissionDifficulty: ", m_MissionDifficulty);
    AppendNumber(out, "DifficultyPoints: ", m_DifficultyPoints);
    AppendNumber(out, "EnableTraderQuests: ", m_EnableTraderQuests ? 1 : 0);
    AppendNumber(out, "Seed: ", m_Seed);
    AppendOption(out, "InitialPeaceTreaty: ", InitialPeaceTreatyNames(), m_InitialPeaceTreaty);
    for (size_t k = 0; k < m_InitialTreaty.size(); ++k) {
        CZQString label;
        label.Format("InitialTreaty with CSP%d: ", static_cast<int32>(k) + 1);
        // Treaties appear as numbers here, although the peace setting above is shown by name.
        AppendNumber(out, label.GetString(), m_InitialTreaty[k]);
    }
    AppendOption(out, "CorsairStrength: ", CorsairStrengthNames(), m_CorsairStrength);
    AppendOption(out, "WorldSize: ", WorldSizeNames(), m_WorldSize);
    AppendOption(out, "IslandSize: ", IslandSizeNames(), m_IslandSize);
    AppendOption(out, "Fertilities: ", AmountNames(), m_Fertilities);
    AppendOption(out, "Resources: ", AmountNames(), m_Resources);
    AppendOption(out, "IslandDifficulty: ", IslandDifficultyNames(), m_IslandDifficulty);
    AppendOption(out, "NeutralBuildingAmount: ", NeutralBuildingAmountNames(), m_NeutralBuildingAmount);
    AppendOption(out, "DemolitionReturn: ", DemolitionReturnNames(), m_DemolitionReturn);
    AppendOption(out, "QuestFrequency: ", QuestFrequencyNames(), m_QuestFrequency);
    for (int32 bit = 0; bit < DISASTER_COUNT; ++bit) {
        CZQString label;
        label.Format("Disaster %s: ", kDisasterNames[bit]);
        AppendNumber(out, label.GetString(), IsDisasterEnabled(bit) ? 1 : 0);
    }
    AppendOption(out, "StartWithWarehouse: ", StartWithWarehouseNames(), m_StartWithWarehouse);
    AppendOption(out, "StartShips: ", StartShipsNames(), m_StartShips);
    AppendOption(out, "StartCredit: ", StartCreditNames(), m_StartCredit);
    AppendOption(out, "StartHonour: ", StartHonourNames(), m_StartHonour);
    AppendOption(out, "StartItems: ", StartItemsNames(), m_StartItems);
    AppendNumber(out, "DiscoveredMap: ", m_DiscoveredMap ? 1 : 0);
    for (int32 c = 0; c < VC_COUNT; ++c) {
        CZQString label;
        label.Format("%s: ", kVictoryKeys[c]);
        // The names depend on the condition, so a value of 1 reads "On" for the survivor but "Few"
        // for earned gold.
        AppendOption(out, label.GetString(), VictoryConditionNames(c), m_VictoryConditions[c]);
    }
    return out;
}

void CGameCreateParameters::WriteText(CZQStringW& out) const
{
    out += ToText();
    // The text already ends with a line break, so this adds an empty line after the record.
    out += u"\n";
}

// --- copies ---------------------------------------------------------------------------------

void CGameCreateParameters::CopyFromGlobal(CGameCreateParameters& out)
{
    out = g_GameCreateParameters;
}

void CGameCreateParameters::CopyConstruct(CGameCreateParameters& out, const CGameCreateParameters& source)
{
    out = source;
}

void CGameCreateParameters::Assign(CGameCreateParameters& target, const CGameCreateParameters& source)
{
    target = source;
}

void CGameCreateParameters::Destroy(CGameCreateParameters& record)
{
    // Does not end the object's life. It takes the values of a fresh instance, so it stays usable
    // and gives up its old lists and texts.
    record = CGameCreateParameters();
}

std::vector<int32> CGameCreateParameters::ToIntList(const CGameCreateParameters& record)
{
    std::vector<int32> list;
    record.ToIntVector(list);
    return list;
}

bool CGameCreateParameters::FromIntList(CGameCreateParameters& out, const std::vector<int32>& list)
{
    // Values the list does not carry come from a new record, not from what out held before. If the
    // list is refused, out is left as that new record.
    out = CGameCreateParameters();
    return out.FromIntVector(list);
}

CZQStringW CGameCreateParameters::ToText(const CGameCreateParameters& record)
{
    CZQStringW text;
    record.WriteText(text);
    return text;
}
