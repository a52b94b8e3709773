#include "engine/files/ResourceFileIO.h"

#include "engine/files/CryptUtils.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"

#include <cstring>

bool CResourceFileIO::Open(const WCHAR* name, uint32 flags)
{
    return AfterOpen(CEngineFile::Open(name, flags & ~RESFILE_VERIFY), flags);
}

bool CResourceFileIO::OpenA(const char* name, uint32 flags)
{
    return AfterOpen(CEngineFile::OpenA(name, flags & ~RESFILE_VERIFY), flags);
}

bool CResourceFileIO::AfterOpen(bool opened, uint32 flags)
{
    if (!opened)
        return false;
    if ((flags & RESFILE_VERIFY) && !g_bLooseDataFlag && !CCryptUtils::VerifyResourceFile(*this))
    {
        Close();
        return false;
    }
    return true;
}

bool CResourceFileIO::ReadStoredSignature(CEngineFile& file, BYTE*& signature, uint32& length)
{
    if (!file.IsOpen() || !(file.GetFlags() & ENGINEFILE_ACCESS_READ))
        return false;
    file.Seek(0, ENGINEFILE_SEEK_SET);
    CEngineFileSource source(file);
    SResArchiveHeader header;
    if (!CResourceArchive::ReadHeader(source, header))
        return false;
    if (header.m_SignatureLength < 1 || header.m_SignatureLength > RESARCHIVE_SIG_FIELD_SIZE)
        return false;
    signature = new BYTE[header.m_SignatureLength];
    std::memcpy(signature, header.m_Signature, header.m_SignatureLength);
    length = header.m_SignatureLength;
    return true;
}

bool CResourceFileIO::ReadWholeFile(const char* name, std::vector<BYTE>& data)
{
    std::string container;
    std::string entry;
    if (!CResFile::SplitContainerName(name, container, entry))
        return false;
    if (!IsOpen())
        return CResFile::ReadContainerEntry(container.c_str(), entry.c_str(), data, 0);
    CEngineFileSource source(*this);
    CResourceArchive archive;
    if (!archive.Parse(source, nullptr))
        return false;
    int32 index = archive.FindEntry(CResFile::NormalizeName(entry.c_str()));
    bool ok = index >= 0 && CResourceArchive::ReadEntryData(source, archive.GetEntries()[index], data);
    Seek(0, ENGINEFILE_SEEK_SET);
    return ok;
}

bool VerifyFileSignature(const WCHAR* path)
{
    CResourceFileIO file;
    if (path == nullptr || !file.Open(path, ENGINEFILE_READ))
        return false;
    return CCryptUtils::VerifyResourceFile(file);
}

bool VerifyFileSignatureA(const char* path)
{
    CResourceFileIO file;
    if (path == nullptr || !file.OpenA(path, ENGINEFILE_READ))
        return false;
    return CCryptUtils::VerifyResourceFile(file);
}
