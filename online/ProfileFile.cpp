/*
 * Converts a player profile to and from an archive image of two documents, protected by a keyed
 * code. Writing runs the record through the serializers into memory and packs the results; reading
 * unpacks them, runs the same serializers the other way, checks the bounds and recomputes the code
 * to set m_ReadNotAuthentic. The code covers both documents, and the add-on document carries the
 * statistics hash, so UpdateProfileAuthenticationCode has to follow the last change to a stored
 * field and precede the writing, or the file reads back as not authentic. The key is shared state
 * behind a lock.
 */
#include "online/ProfileFile.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/ResourceArchive.h"
#include "platform/Crypto.h"

#include <cstdio>
#include <mutex>

namespace
{

const char16_t* const kStandardMember = u"standard.xml";
const char16_t* const kAddOnMember = u"addondata.xml";

// The project's default key; an installation may set its own.
const char kDefaultProfileKey[] = "Quor4/Tessaly/PlayerProfile/1";

std::mutex s_KeyLock;
// Does not lock by itself: a caller holds s_KeyLock for as long as it uses the returned reference.
std::vector<BYTE>& Key()
{
    // The - 1 leaves the literal's terminating zero out of the key. ResetProfileAuthenticationKey
    // has to build exactly the same bytes, or codes made before and after a reset would differ.
    static std::vector<BYTE> key(kDefaultProfileKey, kDefaultProfileKey + sizeof(kDefaultProfileKey) - 1);
    return key;
}

// Two lower-case digits for each byte, high half first: 0x4F becomes "4f", so a SHA-256 digest of
// 32 bytes gives 64 characters.
CZQString Hex(const BYTE* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return CZQString(text.c_str());
}

// Writes the members of one document through the body into bytes.
template <class TBody>
bool WriteDocument(std::vector<BYTE>& out, TBody&& body)
{
    CMemoryStreamFile document;
    {
        // Lives in its own block so that it is destroyed before the bytes are copied out; nothing
        // it may still write on closing is then lost.
        CInOut archive;
        if (!archive.Open(&document, false, true, false))
            return false;
        body(archive);
    }
    out = document.GetData();
    return true;
}

// The members are visited the same way in both directions; reading takes
// every member as optional but the version word.
void SerializeStandard(CInOut& ar, CPlayerProfile& profile, bool withCode)
{
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeInt("ProfileID", profile.m_ProfileID, optional);
    ar.SerializeStringW("Name", profile.m_Name, optional);
    ar.SerializeInt("TitleGUID", profile.m_TitleGUID, optional);
    ar.SerializeInt("PlayerProfileGUID", profile.m_PlayerProfileGUID, optional);
    ar.SerializeInt("ColorIndex", profile.m_ColorIndex, optional);
    ar.SerializeInt("SymbolGUID", profile.m_SymbolGUID, optional);
    ar.SerializeStringW("OnlineID", profile.m_OnlineID, optional);
    ar.SerializeStringW("OnlineAccountUsername", profile.m_OnlineAccountUsername, optional);
    // The code cannot cover itself: ComputeProfileAuthenticationCode leaves it out, while the
    // file's own document carries it.
    if (withCode)
        ar.SerializeString("MessageAuthenticationCode", profile.m_MessageAuthenticationCode, optional);
}

void SerializeAddOn(CInOut& ar, CPlayerProfile& profile, bool withStatistics)
{
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeIntSetMember("PortraitActivations", profile.m_PortraitActivations, optional);
    ar.SerializeIntSetMember("ColorActivations", profile.m_ColorActivations, optional);
    ar.SerializeIntSetMember("EmblemActivations", profile.m_EmblemActivations, optional);
    ar.SerializeIntSetMember("OrnamentActivations", profile.m_OrnamentActivations, optional);
    ar.SerializeIntSetMember("GainedAchievements", profile.m_GainedAchievements, optional);
    // An empty date table is left out when writing, so a profile without dates gives the same
    // bytes, and the same code, as a document that has no such member.
    if (ar.IsReading() || !profile.m_AchievementDates.empty())
        ar.SerializeNamedMember("AchievementDates", profile.m_AchievementDates, optional);
    ar.SerializeNamedMember("MessageCategories", profile.m_MessageCategories, optional);
    ar.SerializeNamedMember("Options", profile.m_Options, optional);
    ar.SerializeBool("HelperQuestsEnabled", profile.m_HelperQuestsEnabled, optional);
    ar.SerializeIntSetMember("UsedHelperQuests", profile.m_HelperQuests, optional);
    ar.SerializeNamedMember("KeyboardLayout", profile.m_KeyboardLayout, optional);
    ar.SerializeString("StatisticsHash", profile.m_StatisticsHash, optional);
    // Writing includes the statistics here. ReadProfileImage passes false and reads them itself,
    // because it needs the result to refuse the image.
    if (withStatistics)
        profile.m_GameStats.SerializeMember(ar);
}

bool WriteStandard(const CPlayerProfile& profile, bool withCode, std::vector<BYTE>& out)
{
    // The serializers take the record by non-const reference in both directions, so they work on a
    // copy and the caller's profile stays untouched.
    CPlayerProfile copy = profile;
    return WriteDocument(out, [&](CInOut& ar) {
        ar.BeginElement("PlayerProfile");
        int32 version = PROFILE_FILE_VERSION;
        ar.SerializeInt("Version", version);
        SerializeStandard(ar, copy, withCode);
        ar.EndElement("PlayerProfile");
    });
}

bool WriteAddOn(const CPlayerProfile& profile, std::vector<BYTE>& out)
{
    CPlayerProfile copy = profile;
    return WriteDocument(out, [&](CInOut& ar) {
        ar.BeginElement("PlayerProfileAddOn");
        SerializeAddOn(ar, copy, true);
        ar.EndElement("PlayerProfileAddOn");
    });
}

bool ReadMember(CResourceArchive& archive, IResourceSource& source, const char16_t* name, std::vector<BYTE>& data)
{
    const int32 index = archive.FindEntry(name);
    if (index < 0)
        return false;
    const SResArchiveEntry& entry = archive.GetEntries()[static_cast<size_t>(index)];
    // Both sizes come from the archive's entry table and are checked before any data is unpacked,
    // since a small stored entry can state a very large original size.
    if (entry.m_OriginalSize > PROFILE_MEMBER_MAX_SIZE || entry.m_StoredSize > PROFILE_MEMBER_MAX_SIZE)
        return false;
    return CResourceArchive::ReadEntryData(source, entry, data);
}

// The limits are inclusive: a set with exactly PROFILE_MAX_SET_SIZE entries still passes. An id
// below 1 is refused, in line with the positive ids that CPlayerProfiles::CreateProfile gives out.
bool WithinBounds(const CPlayerProfile& profile)
{
    for (const std::set<int32>* set : {&profile.m_PortraitActivations, &profile.m_ColorActivations,
                                       &profile.m_EmblemActivations, &profile.m_OrnamentActivations,
                                       &profile.m_GainedAchievements, &profile.m_HelperQuests}) {
        if (set->size() > PROFILE_MAX_SET_SIZE)
            return false;
    }
    if (profile.m_MessageCategories.size() > PROFILE_MAX_SET_SIZE || profile.m_Options.size() > PROFILE_MAX_SET_SIZE ||
        profile.m_AchievementDates.size() > PROFILE_MAX_SET_SIZE ||
        profile.m_KeyboardLayout.size() > PROFILE_MAX_SET_SIZE)
        return false;
    for (const CZQStringW* text : {&profile.m_Name, &profile.m_OnlineID, &profile.m_OnlineAccountUsername}) {
        if (text->GetLength() > PROFILE_MAX_TEXT_LENGTH)
            return false;
    }
    return profile.m_ProfileID > 0;
}

} // namespace

bool SProfileKeyBinding::Serialize(CInOut& ar)
{
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeString("Function", m_Function, optional);
    ar.SerializeString("Binding", m_Binding, optional);
    return true;
}

void SetProfileAuthenticationKey(const BYTE* key, uint32 size)
{
    // A null or empty key selects the default one. This happens before the lock is taken, because
    // the reset locks s_KeyLock itself and a std::mutex must not be locked twice by the same
    // thread.
    if (key == nullptr || size == 0) {
        ResetProfileAuthenticationKey();
        return;
    }
    std::lock_guard<std::mutex> lock(s_KeyLock);
    Key().assign(key, key + size);
}

void ResetProfileAuthenticationKey()
{
    std::lock_guard<std::mutex> lock(s_KeyLock);
    Key().assign(kDefaultProfileKey, kDefaultProfileKey + sizeof(kDefaultProfileKey) - 1);
}

// Hashes the statistics block alone, so changes to other fields leave the result as it is. Empty
// text means that writing or hashing failed.
CZQString ComputeProfileStatisticsHash(const CPlayerProfile& profile)
{
    CGameStats stats = profile.m_GameStats;
    std::vector<BYTE> block;
    if (!WriteDocument(block, [&](CInOut& ar) { stats.SerializeMember(ar); }))
        return CZQString();
    BYTE digest[Platform::SHA256_SIZE];
    if (!Platform::Sha256(block.data(), block.size(), digest))
        return CZQString();
    return Hex(digest, sizeof(digest));
}

// An HMAC over the standard document without its code, followed by the add-on document. The order
// and the exact bytes count: any change in how a member is written alters the code, and files
// stored before it then read as not authentic. Empty text reports a failure.
CZQString ComputeProfileAuthenticationCode(const CPlayerProfile& profile)
{
    std::vector<BYTE> standard;
    std::vector<BYTE> addOn;
    if (!WriteStandard(profile, false, standard) || !WriteAddOn(profile, addOn))
        return CZQString();
    // The key is copied under the lock and used after it, so the hashing does not hold up a thread
    // that sets another key.
    std::vector<BYTE> key;
    {
        std::lock_guard<std::mutex> lock(s_KeyLock);
        key = Key();
    }
    Platform::CHmacSha256 hmac;
    BYTE code[Platform::SHA256_SIZE];
    if (!hmac.Init(key.data(), key.size()) || !hmac.Process(standard.data(), standard.size()) ||
        !hmac.Process(addOn.data(), addOn.size()) || !hmac.Done(code))
        return CZQString();
    return Hex(code, sizeof(code));
}

bool IsProfileAuthentic(const CPlayerProfile* profile)
{
    if (profile == nullptr)
        return false;
    const CZQString code = ComputeProfileAuthenticationCode(*profile);
    const CZQString statistics = ComputeProfileStatisticsHash(*profile);
    // Empty text here means a failed computation. Without this test an empty stored code would
    // match an empty computed one and the profile would count as authentic.
    if (code.IsEmpty() || statistics.IsEmpty())
        return false;
    const CZQString& stored = profile->m_MessageAuthenticationCode;
    // The lengths are compared first because ConstantTimeEqual gets a single length and would read
    // past the end of a shorter stored code.
    if (stored.GetLength() != code.GetLength() ||
        !Platform::ConstantTimeEqual(stored.GetString(), code.GetString(), static_cast<size_t>(code.GetLength())))
        return false;
    // The code covers the stored hash text as it stands; this last test also demands that the text
    // agrees with the statistics themselves.
    return profile->m_StatisticsHash == statistics;
}

void UpdateProfileAuthenticationCode(CPlayerProfile* profile)
{
    if (profile == nullptr)
        return;
    // The hash is part of the add-on document, so it goes first.
    profile->m_StatisticsHash = ComputeProfileStatisticsHash(*profile);
    profile->m_MessageAuthenticationCode = ComputeProfileAuthenticationCode(*profile);
    profile->m_ReadNotAuthentic = false;
}

bool BuildProfileImage(const CPlayerProfile& profile, std::vector<BYTE>& image)
{
    std::vector<BYTE> standard;
    std::vector<BYTE> addOn;
    // Here the code goes into the standard document, just as the profile holds it; nothing is
    // recomputed, so a changed profile needs UpdateProfileAuthenticationCode first.
    if (!WriteStandard(profile, true, standard) || !WriteAddOn(profile, addOn))
        return false;
    CResourceArchiveWriter writer;
    // The time stamps stay 0: the same record always gives the same file.
    if (!writer.AddMember(kStandardMember, standard.data(), static_cast<uint32>(standard.size()), 0, true) ||
        !writer.AddMember(kAddOnMember, addOn.data(), static_cast<uint32>(addOn.size()), 0, true))
        return false;
    return writer.BuildImage(image, false);
}

// The caller's profile is assigned only after the checks have passed, so a false result leaves it
// unchanged. A wrong code is no failure: the profile is still delivered, with m_ReadNotAuthentic
// set.
bool ReadProfileImage(const BYTE* data, size_t size, CPlayerProfile& profile)
{
    if (data == nullptr || size > PROFILE_FILE_MAX_SIZE)
        return false;
    CMemorySource source(data, size);
    CResourceArchive archive;
    if (!archive.Parse(source, nullptr))
        return false;
    std::vector<BYTE> standard;
    std::vector<BYTE> addOn;
    if (!ReadMember(archive, source, kStandardMember, standard) || !ReadMember(archive, source, kAddOnMember, addOn))
        return false;

    CPlayerProfile read;
    {
        CMemoryStreamFile stream(standard.data(), static_cast<uint32>(standard.size()));
        CInOut ar;
        // A document cut off inside an element is refused before its members are read; as they are
        // optional, the lost ones would otherwise look merely absent.
        if (!ar.Open(&stream, true, true, false) || ar.EndsInsideElement() || !ar.BeginElement("PlayerProfile"))
            return false;
        int32 version = 0;
        // The version is read without OPTIONAL and has to match exactly, so a document without it,
        // or with a lower or higher one, is refused.
        if (!ar.SerializeInt("Version", version) || version != PROFILE_FILE_VERSION)
            return false;
        SerializeStandard(ar, read, true);
        ar.EndElement("PlayerProfile");
    }
    {
        CMemoryStreamFile stream(addOn.data(), static_cast<uint32>(addOn.size()));
        CInOut ar;
        if (!ar.Open(&stream, true, true, false) || ar.EndsInsideElement() || !ar.BeginElement("PlayerProfileAddOn"))
            return false;
        SerializeAddOn(ar, read, false);
        if (!read.m_GameStats.SerializeMember(ar))
            return false;
        ar.EndElement("PlayerProfileAddOn");
    }
    if (!WithinBounds(read))
        return false;
    // Needs the complete record, statistics included, because it serializes everything again.
    // Running it after WithinBounds spares that work for oversized data.
    read.m_ReadNotAuthentic = !IsProfileAuthentic(&read);
    profile = std::move(read);
    return true;
}

bool WriteProfileFile(const std::string& path, const CPlayerProfile& profile)
{
    // The image is finished in memory before the disk is touched, so a failure to build it leaves
    // the old file as it was.
    std::vector<BYTE> image;
    if (!BuildProfileImage(profile, image))
        return false;
    // A temporary file beside the old one, renamed over it when complete.
    return WriteFileReplacing(path, image.data(), image.size());
}

bool ReadProfileFile(const std::string& path, CPlayerProfile& profile)
{
    std::vector<BYTE> image;
    // The size limit is given to the read itself; ReadProfileImage tests it again for callers that
    // bring their own bytes.
    if (!ReadWholeDiskFile(path, image, PROFILE_FILE_MAX_SIZE))
        return false;
    return ReadProfileImage(image.data(), image.size(), profile);
}
