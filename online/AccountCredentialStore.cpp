/*
 * Keeps log-in names and passwords in one map and mirrors only the names to a file. Load adds the
 * names with empty passwords, SetPassword fills in a password and calls Save when the name is new,
 * and CTesPasswordCollector feeds SetPassword after a log-in. The file path has to be set before
 * Load; with an empty path both Load and Save succeed without touching the disk.
 */
#include "online/AccountCredentialStore.h"

#include "engine/files/ResourceArchive.h"
#include "platform/WideString.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// One UTF-8 account name a line; longer lines and more lines are not read.
constexpr size_t kMaxFileSize = 64 * 1024;
constexpr size_t kMaxNameBytes = 256;

} // namespace

bool CAccountCredentialStore::Load()
{
    if (m_Path.empty())
        return true;
    std::vector<BYTE> bytes;
    if (!ReadWholeDiskFile(m_Path, bytes, kMaxFileSize))
        return true;
    std::string line;
    auto take = [&]() {
        if (!line.empty() && line.size() <= kMaxNameBytes) {
            const std::u16string name = Platform::Utf8ToUtf16(line.c_str(), static_cast<ptrdiff_t>(line.size()));
            // emplace leaves an existing entry alone, so a password already given in this run
            // survives a Load.
            m_Accounts.emplace(CZQStringW(name.c_str(), static_cast<int32>(name.size())), CZQStringW());
        }
        line.clear();
    };
    for (BYTE c : bytes) {
        // Either character ends a line; for CR LF the second finds an empty line, which take()
        // skips. Other control bytes are dropped, while UTF-8 bytes from 0x80 up are kept.
        if (c == '\n' || c == '\r')
            take();
        else if (c >= 0x20)
            line.push_back(static_cast<char>(c));
    }
    // The last line may lack its line end.
    take();
    return true;
}

bool CAccountCredentialStore::Save() const
{
    if (m_Path.empty())
        return true;
    std::string text;
    for (const auto& [account, password] : m_Accounts) {
        text += Platform::Utf16ToUtf8(account.GetString(), account.GetLength());
        text += '\n';
    }
    // Written beside the old file and renamed over it, readable by the user alone.
    const std::string temporary = m_Path + ".new";
    // The mode given here applies only to a newly created file, so fchmod also sets it on a
    // leftover ".new" file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    size_t written = 0;
    while (written < text.size()) {
        // write may take only part of the text; the loop goes on from what was written.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so the new name does not come to stand for unwritten
    // content.
    const bool complete = written == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!complete || std::rename(temporary.c_str(), m_Path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

CZQStringW CAccountCredentialStore::GetPassword(const CZQStringW& account) const
{
    const auto found = m_Accounts.find(account);
    return found == m_Accounts.end() ? CZQStringW() : found->second;
}

void CAccountCredentialStore::SetPassword(const CZQStringW& account, const CZQStringW& password)
{
    if (account.IsEmpty() || password.IsEmpty())
        return;
    const auto found = m_Accounts.find(account);
    if (found != m_Accounts.end() && found->second == password)
        return;
    const bool known = found != m_Accounts.end();
    m_Accounts[account] = password;
    // Only the names are in the file: a new password of a known account
    // leaves it as it is.
    if (!known)
        Save();
}

void CTesPasswordCollector::OnTransactionEvent(int32 type)
{
    if (type != 7 || m_Store == nullptr || m_Service == nullptr)
        return;
    m_Store->SetPassword(m_Service->GetLoginAccount(), m_Service->GetReportedPassword());
}
