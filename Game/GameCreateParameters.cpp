#include "Game/GameCreateParameters.h"

#include "platform/WideString.h"

#include <cstddef>
#include <cstdio>
#include <string>

CGameCreateParameters g_GameCreateParameters;

void CGameCreateParameters::ParseRandomMapString(const CZQString& text)
{
    static const char kPrefix[] = "RandomMap(";
    const int32 prefixLength = static_cast<int32>(sizeof(kPrefix) - 1);
    if (text.GetLength() >= prefixLength && text.Left(prefixLength).CompareNoCase(kPrefix) == 0) {
        int32* v = m_RandomMapValues;
        // Values that are missing or not numbers keep what they held.
        std::sscanf(text.GetString() + prefixLength, "%d,%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4],
                    &v[5], &v[6], &v[7], &v[8]);
        m_RandomMap = true;
        return;
    }
    m_LevelFilename = text;
    m_RandomMap = false;
}

namespace {

void WriteText16(std::vector<int32>& out, const WCHAR* chars, int32 length)
{
    out.push_back(length);
    for (int32 i = 0; i < length; ++i)
        out.push_back(static_cast<int32>(static_cast<uint16>(chars[i])));
}

bool ReadInt(const std::vector<int32>& in, size_t& pos, int32& value)
{
    if (pos >= in.size())
        return false;
    value = in[pos++];
    return true;
}

bool ReadText16(const std::vector<int32>& in, size_t& pos, std::u16string& text)
{
    if (pos >= in.size())
        return false;
    const int32 length = in[pos];
    if (length < 0 || static_cast<size_t>(length) > in.size() - pos - 1)
        return false;
    text.clear();
    for (int32 i = 0; i < length; ++i)
        text.push_back(static_cast<WCHAR>(static_cast<uint16>(in[pos + 1 + static_cast<size_t>(i)])));
    pos += 1 + static_cast<size_t>(length);
    return true;
}

void AppendLine(CZQStringW& out, const char* label, const CZQStringW& value)
{
    out += CZQStringW(label);
    out += value;
    out += u"\n";
}

void AppendNumber(CZQStringW& out, const char* label, const char* format, int64 value)
{
    CZQString number;
    number.Format(format, static_cast<long long>(value));
    AppendLine(out, label, CZQStringW(number));
}

} // namespace

void CPlayerInfo::ToIntVector(std::vector<int32>& out) const
{
    std::vector<int32> fields;
    fields.push_back(m_PlayerId);
    fields.push_back(m_Type);
    fields.push_back(m_Profile);
    WriteText16(fields, m_Name.GetString(), m_Name.GetLength());
    fields.push_back(m_Team);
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
    size_t at = pos;
    int32 count = 0;
    if (!ReadInt(in, at, count) || count < 0 || static_cast<size_t>(count) > in.size() - at)
        return false;
    const size_t end = at + static_cast<size_t>(count);
    const std::vector<int32> fields(in.begin() + static_cast<std::ptrdiff_t>(at),
                                    in.begin() + static_cast<std::ptrdiff_t>(end));
    size_t f = 0;
    CPlayerInfo read;
    std::u16string name;
    int32 color = 0;
    if (!ReadInt(fields, f, read.m_PlayerId) || !ReadInt(fields, f, read.m_Type) ||
        !ReadInt(fields, f, read.m_Profile) || !ReadText16(fields, f, name) || !ReadInt(fields, f, read.m_Team) ||
        !ReadInt(fields, f, color) || !ReadInt(fields, f, read.m_NetComID) || !ReadInt(fields, f, read.m_IsReady) ||
        !ReadInt(fields, f, read.m_SymbolGUID) || !ReadInt(fields, f, read.m_StartOption) || f != fields.size())
        return false;
    read.m_Name = CZQStringW(name.c_str(), static_cast<int32>(name.size()));
    read.m_Color = static_cast<uint32>(color);
    *this = read;
    pos = end;
    return true;
}

void CPlayerInfo::WriteText(CZQStringW& out) const
{
    AppendNumber(out, "m_PlayerId         : ", "%lld", m_PlayerId);
    AppendNumber(out, "m_Type             : ", "%lld", m_Type);
    AppendNumber(out, "m_Profile          : ", "%lld", m_Profile);
    AppendLine(out, "m_Name             : ", m_Name);
    AppendNumber(out, "m_Team             : ", "%lld", m_Team);
    AppendNumber(out, "m_Color            : ", "%llx", m_Color);
    AppendNumber(out, "m_NetComID         : ", "%lld", m_NetComID);
    AppendNumber(out, "m_IsReady          : ", "%lld", m_IsReady);
    AppendNumber(out, "m_SymbolGUID       : ", "%lld", m_SymbolGUID);
}

CZQString CGameCreateParameters::GetRandomMapString() const
{
    if (!m_RandomMap)
        return m_LevelFilename;
    const int32* v = m_RandomMapValues;
    CZQString text;
    text.Format("RandomMap(%d,%d,%d,%d,%d,%d,%d,%d,%d)", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    return text;
}

void CGameCreateParameters::SetPlayerInfo(const CPlayerInfo& info)
{
    for (CPlayerInfo& entry : m_PlayerInfos) {
        if (entry.m_PlayerId == info.m_PlayerId) {
            entry = info;
            return;
        }
    }
    m_PlayerInfos.push_back(info);
}

const CPlayerInfo* CGameCreateParameters::GetPlayerInfo(int32 playerId) const
{
    for (const CPlayerInfo& entry : m_PlayerInfos) {
        if (entry.m_PlayerId == playerId)
            return &entry;
    }
    return nullptr;
}

void CGameCreateParameters::FixPlayerColors(const std::vector<uint32>& palette)
{
    std::vector<uint32> used;
    std::vector<int32> clashing;
    for (int32 type : {1, 2}) {
        for (const CPlayerInfo& entry : m_PlayerInfos) {
            if (entry.m_Type != type)
                continue;
            bool seen = false;
            for (uint32 c : used)
                seen = seen || c == entry.m_Color;
            if (seen)
                clashing.push_back(entry.m_PlayerId);
            else
                used.push_back(entry.m_Color);
        }
    }
    size_t index = 0;
    for (int32 playerId : clashing) {
        auto isUsed = [&used](uint32 color) {
            for (uint32 c : used) {
                if (c == color)
                    return true;
            }
            return false;
        };
        while (index < palette.size() && isUsed(palette[index]))
            ++index;
        const uint32 color = index < palette.size() ? palette[index] : 0xff0000ffu;
        if (const CPlayerInfo* entry = GetPlayerInfo(playerId)) {
            CPlayerInfo copy = *entry;
            copy.m_Color = color;
            SetPlayerInfo(copy);
        }
        ++index;
    }
    m_playerColorsFixed = true;
}

void CGameCreateParameters::FixPlayerColors()
{
    FixPlayerColors(std::vector<uint32>());
}

void CGameCreateParameters::ToIntVector(std::vector<int32>& out) const
{
    WriteText16(out, m_LevelName.GetString(), m_LevelName.GetLength());
    const std::u16string file = Platform::Latin1ToWide(m_LevelFilename.GetString());
    WriteText16(out, file.c_str(), static_cast<int32>(file.size()));
    out.push_back(static_cast<int32>(m_PlayerInfos.size()));
    for (const CPlayerInfo& entry : m_PlayerInfos)
        entry.ToIntVector(out);
    out.push_back(m_RandomMap ? 1 : 0);
    for (int32 v : m_RandomMapValues)
        out.push_back(v);
    out.push_back(m_playerColorsFixed ? 1 : 0);
}

bool CGameCreateParameters::FromIntVector(const std::vector<int32>& in)
{
    size_t pos = 0;
    std::u16string levelName;
    std::u16string levelFile;
    int32 count = 0;
    if (!ReadText16(in, pos, levelName) || !ReadText16(in, pos, levelFile) || !ReadInt(in, pos, count) ||
        count < 0 || static_cast<size_t>(count) > in.size() - pos)
        return false;
    std::vector<CPlayerInfo> players(static_cast<size_t>(count));
    for (CPlayerInfo& entry : players) {
        if (!entry.FromIntVector(in, pos))
            return false;
    }
    int32 randomMap = 0;
    int32 values[kRandomMapValueCount] = {};
    int32 colorsFixed = 0;
    if (!ReadInt(in, pos, randomMap))
        return false;
    for (int32& v : values) {
        if (!ReadInt(in, pos, v))
            return false;
    }
    if (!ReadInt(in, pos, colorsFixed))
        return false;
    m_LevelName = CZQStringW(levelName.c_str(), static_cast<int32>(levelName.size()));
    m_LevelFilename = CZQString(Platform::WideToLatin1(levelFile.c_str(), static_cast<ptrdiff_t>(levelFile.size())).c_str());
    m_PlayerInfos = std::move(players);
    m_RandomMap = randomMap != 0;
    for (int32 i = 0; i < kRandomMapValueCount; ++i)
        m_RandomMapValues[i] = values[i];
    m_playerColorsFixed = colorsFixed != 0;
    return true;
}

CZQStringW CGameCreateParameters::ToText() const
{
    CZQStringW out;
    AppendLine(out, "LevelName: ", m_LevelName);
    AppendLine(out, "LevelFilename: ", CZQStringW(m_LevelFilename));
    for (size_t i = 0; i < m_PlayerInfos.size(); ++i) {
        CZQString head;
        head.Format("PlayerInfo[%d]: {", static_cast<int32>(i));
        AppendLine(out, "", CZQStringW(head));
        m_PlayerInfos[i].WriteText(out);
        out += u"}\n";
    }
    AppendNumber(out, "RandomMap: ", "%lld", m_RandomMap ? 1 : 0);
    return out;
}

void CGameCreateParameters::WriteText(CZQStringW& out) const
{
    out += ToText();
    out += u"\n";
}
