/*
 * Runs one online request at a time against the content service by chaining asynchronous tasks.
 * Begin starts a request and Poll is asked until it gives something other than Pending; in
 * between, Update drives the core, and the on... callbacks advance the state. The first request
 * makes the core and fetches the service configuration, which log-in, log-out and transfers all
 * need. A transfer lives in m_Transfer, whose step and task ID decide which callback may move it
 * on, and EndTransfer turns its outcome into m_Answer.
 */
#include "online/OnlineClient.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Utils/Src/Generic/SimpleLogAppender.h"
#include "Modules/Zabrel/Src/Generic/ContentFields.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "Modules/Utils/Src/Generic/Streams.h"
#include "base/Device.h"
#include "base/DeviceManager.h"
#include "base/MemoryInterface.h"
#include "base/Text.h"
#include "online/ProfileFile.h"
#include "platform/FileSystem.h"
#include "platform/WideString.h"

#include <algorithm>
#include <utility>

namespace {

const char* const s_sourceFile = "online/OnlineClient";

using Ov::Zabrel::kContentIDField;
using Ov::Zabrel::kContentTypeField;
using Ov::Zabrel::kModifiedDateField;
using Ov::Zabrel::kTitleField;
using Ov::Zabrel::kUserNameField;
// The service's operator number for an equal value.
constexpr uint32 kEqualsOperator = 1;
constexpr int32 kSearchPageSize = 100;

// Gives an empty text when the attribute is missing or is not a text, so callers need no separate
// check.
std::string TextAttribute(const Ov::Zabrel::FileInfoInternal& record, uint32 id)
{
    Pivra::PivraWideString value;
    if (!record.getAttribute(id).getString(value))
        return std::string();
    const Pivra::PivraString text = Ov::wideToUtf8String(value);
    return text.Data() ? std::string(text.Data(), text.GetLength()) : std::string();
}

Pivra::PivraWideString WideOf(const std::string& text)
{
    return Ov::utf8ToWideString(Pivra::PivraString(text.c_str()));
}

// The game's copy type as the service's value kinds.
Ov::Any AnyOf(const COnlineVariant& value)
{
    // What is neither text nor int32 is taken as int64. std::get throws std::bad_variant_access
    // for anything else, so a new alternative of COnlineVariant needs a branch of its own.
    if (const auto* text = std::get_if<CZQStringW>(&value))
        return Ov::Any(WideOf(Platform::Utf16ToUtf8(text->GetString())));
    if (const auto* number = std::get_if<int32>(&value))
        return Ov::Any(*number);
    return Ov::Any(std::get<int64>(value));
}

} // namespace

uint32 CBoundedMemoryOutputStream::write(const void* bytes, uint32 count)
{
    // A write is taken whole or not at all, and after one refusal all later ones are refused too.
    // With a limit of 100 and 90 bytes held, a write of 20 returns 0, and so does a following
    // write of 5 that would fit; IsOverflowed then tells onDownload that the content is
    // incomplete. The sum is made in 64 bits so that it can't wrap.
    if (m_Overflowed || m_Bytes.size() + uint64(count) > m_Limit) {
        m_Overflowed = true;
        return 0;
    }
    const BYTE* from = static_cast<const BYTE*>(bytes);
    m_Bytes.insert(m_Bytes.end(), from, from + count);
    return count;
}

COnlineClient::COnlineClient(SOnlineClientSettings settings) : m_Settings(std::move(settings)) {}

COnlineClient::~COnlineClient()
{
    // Service, account and transfers come into being only after MakeCore succeeded, so without a
    // core there is nothing to take down.
    if (!m_CoreMade)
        return;
    // The order runs from the dependent to the owner: the transfer's records, the service, the
    // account, then the core itself. Each gives up this object as its listener before it is let
    // go.
    EndTransfer(false);
    DropService();
    if (m_Account) {
        m_Account->removeListener(this);
        // Its tasks end with the core's task manager; the account goes first.
        m_Account = Ov::SharedPointer<Ov::Zabrel::Account>();
    }
    if (Ov::Core* core = Ov::Core::getInstance())
        core->removeListener(this);
    // The logger and its appender go with the core; the file is closed after its trailer.
    Ov::Core::destroy();
    if (m_LogFile != nullptr)
        if (Pivra::DeviceManager* manager = Pivra::GetDeviceManager())
            manager->Close(static_cast<Pivra::DeviceFile*>(m_LogFile));
    m_LogFile = nullptr;
    m_CoreMade = false;
}

// Called by each Begin, but does its work once. After a failure m_CoreMade stays false, so the
// next request tries again from the start.
bool COnlineClient::MakeCore()
{
    if (m_CoreMade)
        return true;
    Ov::Zabrel::TransportSettings transport;
    transport.serviceHost = m_Settings.m_Host;
    transport.trustedHosts = m_Settings.m_TrustedHosts;
    transport.allowPlainHttp = m_Settings.m_AllowPlainHttp;
    transport.caFile = m_Settings.m_CaFile;
    if (!m_Settings.m_ServiceNamespace.empty())
        transport.serviceNamespace = m_Settings.m_ServiceNamespace;
    // Set before the core is created, so that the core's first exchange already uses this host and
    // these limits.
    Ov::Zabrel::setTransportSettings(transport);
    Ov::LogAppender* appender = nullptr;
    Pivra::DeviceManager* manager = Pivra::GetDeviceManager();
    if (!m_Settings.m_LogPath.empty() && manager != nullptr) {
        const size_t slash = m_Settings.m_LogPath.find_last_of('/');
        // Makes the log's folder: "logs/online.log" gives "logs". A bare file name has no folder
        // to make, and a slash at position 0 means the root.
        if (slash != std::string::npos && slash > 0)
            Platform::CreateDirectoryA(m_Settings.m_LogPath.substr(0, slash).c_str());
        Pivra::DeviceFile* file = manager->Open(m_Settings.m_LogPath.c_str(), Pivra::OpenModes::Write |
                                                                               Pivra::OpenModes::Create |
                                                                               Pivra::OpenModes::Binary);
        // If the file can't be opened the appender stays null and the core is made without this
        // log.
        if (file != nullptr) {
            m_LogFile = file;
            appender = Pivra::PivraNewWith<Ov::SimpleLogAppender>(
                Pivra::GetDefaultAllocator(),
                static_cast<Ov::OutputStream*>(
                    Pivra::PivraNewWith<Ov::FileOutputStream>(Pivra::GetDefaultAllocator(), file)),
                "");
        }
    }
    const Ov::Result result =
        Ov::Core::create(m_Settings.m_ApplicationKey.c_str(), m_Settings.m_Locale.c_str(), appender);
    if (result != Ov::CoreResult::SUCCESS) {
        // Another core owns the logger; this appender was never handed over.
        if (appender != nullptr)
            Ov::destroyAndFree(appender);
        // manager needs no test here: m_LogFile is set only in the branch where it was found
        // non-null.
        if (m_LogFile != nullptr)
            manager->Close(static_cast<Pivra::DeviceFile*>(m_LogFile));
        m_LogFile = nullptr;
        return false;
    }
    m_CoreMade = true;
    Ov::Core* core = Ov::Core::getInstance();
    core->setMarovaneHost(m_Settings.m_Host.c_str(), m_Settings.m_Port);
    core->addListener(this);
    return true;
}

// Continues a request once the outcome of the configuration exchange is known. Connect asks for
// nothing more, so that outcome is its answer; the other kinds get NoConnection if the
// configuration was not accepted. Begin comes here directly when no exchange is needed or none
// could be started, otherwise Poll does.
EOnlineResult COnlineClient::AnswerAfterConfiguration(SOnlineRequest& request)
{
    if (request.m_Kind == EOnlineTaskKind::Connect)
        return m_ConfigurationAccepted ? EOnlineResult::Succeeded : EOnlineResult::Failed;
    if (!m_ConfigurationAccepted)
        return EOnlineResult::NoConnection;
    if (request.m_Kind == EOnlineTaskKind::Login)
        return StartLogin(request);
    if (request.m_Kind == EOnlineTaskKind::Logout)
        return StartLogout();
    return StartTransfer(request);
}

EOnlineResult COnlineClient::StartTransfer(SOnlineRequest& request)
{
    // Every transfer needs a log-in of its own account.
    if (!m_Account || m_Account->getState() != Ov::Zabrel::Account::LOGGED_IN)
        return EOnlineResult::NoConnection;
    // Other kinds are turned away before any transfer state is touched.
    switch (request.m_Kind) {
    case EOnlineTaskKind::Upload:
    case EOnlineTaskKind::Download:
    case EOnlineTaskKind::Removal:
    case EOnlineTaskKind::Replacement:
    case EOnlineTaskKind::RemoveDuplicates:
        break;
    default:
        return EOnlineResult::Failed;
    }
    m_RequestStarted = true;
    m_AnswerPending = true;
    m_Transfer = std::make_unique<STransfer>();
    m_Transfer->m_Kind = request.m_Kind;
    m_Transfer->m_Title = Platform::Utf16ToUtf8(request.m_FileName.GetString());
    m_Transfer->m_Data = request.m_Data;
    m_Transfer->m_Attributes = request.m_Attributes;
    // The first transfer after a log-in has to create the content service; onCreate then calls
    // RunTransfer. Later transfers reuse m_Service and go on at once.
    if (!m_Service) {
        m_Transfer->m_Step = STransfer::EStep::CreatingService;
        m_Transfer->m_TaskID = Ov::Zabrel::ZabrelService::create(m_Account, this);
        if (m_Transfer->m_TaskID == 0)
            EndTransfer(false);
        return m_AnswerPending ? EOnlineResult::Pending : m_Answer;
    }
    RunTransfer();
    // A step that can't start calls EndTransfer before returning here. m_AnswerPending is then
    // already false and m_Answer holds the failure, which goes back at once instead of Pending.
    return m_AnswerPending ? EOnlineResult::Pending : m_Answer;
}

// An upload needs no existing record. The other kinds first search for the records they work on
// and continue in onSearch.
void COnlineClient::RunTransfer()
{
    if (!m_Transfer)
        return;
    if (m_Transfer->m_Kind == EOnlineTaskKind::Upload)
        StartUpload();
    else
        StartSearch();
}

void COnlineClient::StartSearch()
{
    STransfer& transfer = *m_Transfer;
    transfer.m_Step = STransfer::EStep::Searching;
    Ov::SharedPointer<Ov::Zabrel::Query> query = m_Service->getQuery(1);
    if (!query)
        return EndTransfer(false);
    query->setParameter(kContentTypeField, Ov::Any(m_ContentType), kEqualsOperator);
    // Limits the search to records of the logged-in user, which matters most for the kinds that
    // remove what they find.
    if (Ov::SharedPointer<Ov::Zabrel::AccountUserInternal> user = m_Account->getUser())
        query->setParameter(kUserNameField, Ov::Any(user->getName()), kEqualsOperator);
    // A download's title may be a wildcard pattern, which an equality condition can't express. It
    // is left out of the query and matched in onSearch.
    if (transfer.m_Kind != EOnlineTaskKind::Download)
        query->setParameter(kTitleField, Ov::Any(WideOf(transfer.m_Title)), kEqualsOperator);
    transfer.m_TaskID = m_Service->search(query, 0, kSearchPageSize);
    // Task ID 0 means the search did not start, so no callback would come to end the transfer.
    if (transfer.m_TaskID == 0)
        EndTransfer(false);
}

// Fills a new record and asks for its ID; onGenerateUniqueId then sends the content. Reached from
// RunTransfer for an upload and from StartNextRemoval for a replacement.
void COnlineClient::StartUpload()
{
    STransfer& transfer = *m_Transfer;
    transfer.m_Step = STransfer::EStep::NewID;
    transfer.m_Upload = m_Service->createFileInfoInternal();
    Ov::Zabrel::FileInfoInternal& record = *transfer.m_Upload;
    bool accepted = record.setAttributeValue(kContentTypeField, Ov::Any(m_ContentType)) &&
                    record.setAttributeValueForUpdate(kTitleField, Ov::Any(WideOf(transfer.m_Title)));
    // The game names its own fields as the service's configuration defines them.
    for (const auto& [name, value] : transfer.m_Attributes) {
        const std::string wanted = Platform::Utf16ToUtf8(name.GetString());
        uint32 id = 0;
        // Looks up the numeric field ID by the name the service gives it, within the profile
        // content type only. The same name in another content type does not count, and id stays 0
        // when nothing matches.
        for (const auto& [fieldID, field] : m_Service->getConfigurationInternal()->getFieldDefinitions())
            if (field->getContentType() == m_ContentType && field->getClientDefinition().Data() != nullptr &&
                wanted == field->getClientDefinition().Data())
                id = fieldID;
        if (id == 0 || !record.setAttributeValueForUpdate(id, AnyOf(value))) {
            OV_LOG(Ov::LOG_ERROR, "ONLINE", "COnlineClient::StartUpload", "Attribute %s is not a field of the profiles",
                   wanted.c_str());
            // The loop goes on after a bad attribute so that each one is logged; the upload is
            // given up after it.
            accepted = false;
        }
    }
    if (!accepted)
        return EndTransfer(false);
    record.addListener(this);
    transfer.m_TaskID = record.generateUniqueId();
}

// Removes the found records one at a time, with onRemove calling back here after each success.
// With two targets, the first two calls remove records 0 and 1 and the third finds m_Next at 2 and
// finishes. Without any target it finishes at once, so removing a title that is not there
// succeeds.
void COnlineClient::StartNextRemoval()
{
    STransfer& transfer = *m_Transfer;
    transfer.m_Step = STransfer::EStep::Removing;
    if (transfer.m_Next >= transfer.m_Targets.size()) {
        // A replacement uploads only after all old records of the title are gone.
        if (transfer.m_Kind == EOnlineTaskKind::Replacement)
            return StartUpload();
        return EndTransfer(true);
    }
    Ov::Zabrel::FileInfoInternal& record = *transfer.m_Targets[transfer.m_Next++];
    record.addListener(this);
    transfer.m_TaskID = record.remove();
}

// Works through the targets like StartNextRemoval, with onDownload calling back here. No match at
// all is a success with an empty list.
void COnlineClient::StartNextDownload()
{
    STransfer& transfer = *m_Transfer;
    transfer.m_Step = STransfer::EStep::Downloading;
    if (transfer.m_Next >= transfer.m_Targets.size())
        return EndTransfer(true);
    Ov::Zabrel::FileInfoInternal& record = *transfer.m_Targets[transfer.m_Next++];
    record.addListener(this);
    // Each record gets a fresh sink, so neither bytes nor an overflow carry over from the one
    // before. The download writes through a plain pointer, so the sink has to live in the transfer
    // until the task is over.
    transfer.m_Sink = std::make_unique<CBoundedMemoryOutputStream>(PROFILE_FILE_MAX_SIZE);
    transfer.m_TaskID = record.download(transfer.m_Sink.get(), 0);
}

// The single way a transfer ends; without one it does nothing, so teardown and onLoggedOut may
// call it at any time. It destroys the STransfer on return, so a caller holding a reference to
// *m_Transfer must not use it afterwards.
void COnlineClient::EndTransfer(bool succeeded)
{
    if (!m_Transfer)
        return;
    // m_Transfer is emptied first, so a callback that arrives during or after the cleanup finds no
    // transfer and returns.
    std::unique_ptr<STransfer> transfer = std::move(m_Transfer);
    for (auto& record : transfer->m_Targets)
        record->removeListener(this);
    if (transfer->m_Upload)
        transfer->m_Upload->removeListener(this);
    m_Answer = succeeded ? EOnlineResult::Succeeded : EOnlineResult::Failed;
    // Only a complete transfer hands over its downloads; after a failure the files already
    // received are dropped with it.
    if (succeeded)
        m_Downloads = std::move(transfer->m_Downloads);
    m_AnswerPending = false;
}

// The next transfer finds no service and creates a new one.
void COnlineClient::DropService()
{
    if (m_Service)
        m_Service->removeListener(this);
    m_Service = Ov::SharedPointer<Ov::Zabrel::ZabrelServiceInternal>();
}

void COnlineClient::onCreate(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::ZabrelService> service)
{
    // The same guard opens the other transfer callbacks: an answer counts only if a transfer runs
    // and the task ID is the one it waits for. Late answers of an ended transfer are dropped this
    // way.
    if (!m_Transfer || m_Transfer->m_Step != STransfer::EStep::CreatingService || taskID != m_Transfer->m_TaskID)
        return;
    if (result != Ov::CoreResult::SUCCESS || !service)
        return EndTransfer(false);
    m_Service = static_cast<Ov::Zabrel::ZabrelServiceInternal*>(service.get());
    m_Service->addListener(this);
    const std::list<int32>& types = m_Service->getConfigurationInternal()->getContentTypes();
    m_ContentType = m_Settings.m_ProfileContentType;
    // A setting of 0 means the first type the service defines. With types 7 and 9, a setting of 0
    // gives 7, 9 stays 9, and 5 is refused below.
    if (m_ContentType == 0 && !types.empty())
        m_ContentType = types.front();
    if (m_ContentType == 0 || std::find(types.begin(), types.end(), m_ContentType) == types.end()) {
        OV_LOG(Ov::LOG_ERROR, "ONLINE", "COnlineClient::onCreate", "The service defines no profile content type %d",
               m_ContentType);
        // Without this the next transfer would find m_Service set, skip this check and run with a
        // content type the service does not know.
        DropService();
        return EndTransfer(false);
    }
    RunTransfer();
}

void COnlineClient::onSearch(uint32 taskID, Ov::Result result,
                             const std::list<Ov::SharedPointer<Ov::Zabrel::FileInfoInternal>>& records,
                             uint32 /*totalCount*/)
{
    if (!m_Transfer || m_Transfer->m_Step != STransfer::EStep::Searching || taskID != m_Transfer->m_TaskID)
        return;
    if (result != Ov::CoreResult::SUCCESS)
        return EndTransfer(false);
    STransfer& transfer = *m_Transfer;
    for (const auto& record : records) {
        int32 type = 0;
        // The type is checked again on each record, and a record without a content ID is passed
        // over.
        if (!record->getAttribute(kContentTypeField).getInt32(type) || type != m_ContentType ||
            !record->hasAttribute(kContentIDField))
            continue;
        const std::string title = TextAttribute(*record, kTitleField);
        // Only a download treats the title as a pattern. The kinds that remove records need the
        // exact title, so a "*" in it can't reach other files.
        const bool matches = transfer.m_Kind == EOnlineTaskKind::Download
                                 ? Pivra::WildcardMatch(transfer.m_Title.c_str(), title.c_str())
                                 : title == transfer.m_Title;
        if (matches)
            transfer.m_Targets.push_back(record);
    }
    if (transfer.m_Kind == EOnlineTaskKind::Download)
        return StartNextDownload();
    // The test for an empty list is needed because max_element would return end(), which must not
    // be erased. A single record is its own newest: it is taken off the list, nothing is removed
    // and the request succeeds.
    if (transfer.m_Kind == EOnlineTaskKind::RemoveDuplicates && !transfer.m_Targets.empty()) {
        // The newest stays; dates are ISO texts, so their order is the text order.
        auto newest = std::max_element(transfer.m_Targets.begin(), transfer.m_Targets.end(),
                                       [](const auto& a, const auto& b) {
                                           return TextAttribute(*a, kModifiedDateField) <
                                                  TextAttribute(*b, kModifiedDateField);
                                       });
        transfer.m_Targets.erase(newest);
    }
    StartNextRemoval();
}

void COnlineClient::onGenerateUniqueId(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::FileInfo>)
{
    if (!m_Transfer || m_Transfer->m_Step != STransfer::EStep::NewID || taskID != m_Transfer->m_TaskID)
        return;
    if (result != Ov::CoreResult::SUCCESS)
        return EndTransfer(false);
    STransfer& transfer = *m_Transfer;
    transfer.m_Step = STransfer::EStep::Uploading;
    // The stream reads from m_Data, so both must stay in the transfer, unchanged, until the upload
    // has ended.
    transfer.m_Stream = std::make_unique<Ov::MemoryInputStream>(transfer.m_Data.data(), uint32(transfer.m_Data.size()));
    transfer.m_TaskID = transfer.m_Upload->upload(transfer.m_Stream.get(), uint32(transfer.m_Data.size()), 0);
}

void COnlineClient::onUpload(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::FileInfo>,
                             Ov::InputStream*, uint64, uint32)
{
    // Progress reports come through the same callback with the same task ID and must not be taken
    // for the end.
    if (!m_Transfer || m_Transfer->m_Step != STransfer::EStep::Uploading || taskID != m_Transfer->m_TaskID ||
        result == Ov::Zabrel::ZabrelResult::TRANSFER_IN_PROGRESS)
        return;
    // Only the final answer gets here. On failure the transfer goes on for one more task, the
    // removal of the record, and its answer stays pending until onRemove.
    if (result == Ov::CoreResult::SUCCESS)
        return EndTransfer(true);
    // No half-stored content stays under the title: its id goes again (while the log-in lasts).
    m_Transfer->m_Step = STransfer::EStep::CleaningUp;
    m_Transfer->m_TaskID = m_Transfer->m_Upload->remove();
}

void COnlineClient::onDownload(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::FileInfo> record,
                               Ov::OutputStream*, uint64, uint32)
{
    if (!m_Transfer || m_Transfer->m_Step != STransfer::EStep::Downloading || taskID != m_Transfer->m_TaskID ||
        result == Ov::Zabrel::ZabrelResult::TRANSFER_IN_PROGRESS)
        return;
    STransfer& transfer = *m_Transfer;
    // The task may report success although the sink refused bytes, so the overflow is checked as
    // well. One oversized file fails the whole download.
    if (result != Ov::CoreResult::SUCCESS || transfer.m_Sink->IsOverflowed())
        return EndTransfer(false);
    const std::string title = TextAttribute(*static_cast<Ov::Zabrel::FileInfoInternal*>(record.get()), kTitleField);
    // The bytes are moved out here, before StartNextDownload replaces the sink.
    transfer.m_Downloads.emplace_back(CZQStringW(Platform::Utf8ToUtf16(title.c_str()).c_str()),
                                      std::move(transfer.m_Sink->GetBytes()));
    StartNextDownload();
}

void COnlineClient::onRemove(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::FileInfo>)
{
    if (!m_Transfer || taskID != m_Transfer->m_TaskID)
        return;
    // The removal's own result does not matter here: the upload had already failed, and that is
    // the answer of the request.
    if (m_Transfer->m_Step == STransfer::EStep::CleaningUp)
        return EndTransfer(false);
    if (m_Transfer->m_Step != STransfer::EStep::Removing)
        return;
    if (result != Ov::CoreResult::SUCCESS)
        return EndTransfer(false);
    StartNextRemoval();
}

EOnlineResult COnlineClient::StartLogin(SOnlineRequest& request)
{
    m_RequestStarted = true;
    // The account object is made once and reused by later log-ins, so the listener is added only
    // once.
    if (!m_Account) {
        m_Account = Ov::Zabrel::Account::create(0);
        if (!m_Account)
            return m_Answer = EOnlineResult::Failed;
        m_Account->addListener(this);
    }
    const std::string account = Platform::Utf16ToUtf8(request.m_Account.GetString());
    // The password passes straight to the log-in; the client keeps no copy.
    std::string password = Platform::Utf16ToUtf8(request.m_Password.GetString());
    m_AnswerPending = true;
    m_LoginTaskID = m_Account->login(Pivra::PivraString(account.c_str()), Pivra::PivraString(password.c_str()));
    std::fill(password.begin(), password.end(), '\0');
    // No task was started, so onLogin will not come and the request has to be answered here.
    if (m_LoginTaskID == 0) {
        m_AnswerPending = false;
        return m_Answer = EOnlineResult::Failed;
    }
    return EOnlineResult::Pending;
}

// Always answers at once and always with success; it never leaves the request pending.
EOnlineResult COnlineClient::StartLogout()
{
    m_RequestStarted = true;
    // Nothing to end: the wrapper puts a log-out before every retried log-in.
    if (!m_Account || m_Account->getState() == Ov::Zabrel::Account::LOGGED_OUT)
        return m_Answer = EOnlineResult::Succeeded;
    // The content service belongs to the session that ends.
    DropService();
    // A running log-in hears its cancellation first; that is no answer of this request.
    m_LoggingOut = true;
    // While m_LoggingOut is set, onLogin returns at once, so a cancelled log-in can't overwrite
    // the answer.
    m_Account->logout();
    m_LoggingOut = false;
    return m_Answer = EOnlineResult::Succeeded;
}

// Starts one request and clears what the previous one left. Pending means Poll has to be called
// until it gives another result; any other result is final. Without a configured host or a core,
// Connect has failed, while the other kinds report that there is no connection.
EOnlineResult COnlineClient::Begin(SOnlineRequest& request)
{
    if (!IsServiceConfigured() || !MakeCore())
        return request.m_Kind == EOnlineTaskKind::Connect ? EOnlineResult::Failed : EOnlineResult::NoConnection;
    m_AnswerPending = false;
    m_RequestStarted = false;
    m_Answer = EOnlineResult::Pending;
    // An accepted configuration is kept for the life of the client. A refused one is not, so the
    // next Begin asks for it again.
    if (m_ConfigurationAccepted)
        return AnswerAfterConfiguration(request);
    m_SettingsPending = true;
    m_SettingsTaskID = Ov::Core::getInstance()->getMarovaneSettings();
    // The exchange could not start. m_ConfigurationAccepted is false here, so Connect gets Failed
    // and the others NoConnection.
    if (m_SettingsTaskID == 0) {
        m_SettingsPending = false;
        return AnswerAfterConfiguration(request);
    }
    return EOnlineResult::Pending;
}

// Goes through up to three stages. For a first log-in it waits for the configuration, then one
// call starts the log-in, and later calls wait for onLogin before giving out m_Answer. A request
// that ends in the middle stage, such as Connect, is answered straight from there.
EOnlineResult COnlineClient::Poll(SOnlineRequest& request)
{
    if (m_SettingsPending)
        return EOnlineResult::Pending;
    // The configuration exchange just ended: the request itself goes on now.
    if (!m_RequestStarted)
        return AnswerAfterConfiguration(request);
    if (m_AnswerPending)
        return EOnlineResult::Pending;
    // The downloads go to the request once, with the final answer; clearing the list afterwards
    // keeps them from showing up in a later request.
    if (m_Answer == EOnlineResult::Succeeded && request.m_Kind == EOnlineTaskKind::Download)
        request.m_Downloads = std::move(m_Downloads);
    m_Downloads.clear();
    return m_Answer;
}

// Does nothing until the first Begin has made the core.
void COnlineClient::Update(uint32 elapsedMs)
{
    if (m_CoreMade)
        if (Ov::Core* core = Ov::Core::getInstance())
            core->update(elapsedMs);
}

void COnlineClient::onGetMarovaneSettings(uint32 taskID, Ov::Result result)
{
    if (!m_SettingsPending || taskID != m_SettingsTaskID)
        return;
    // Only records the outcome; the waiting request goes on with the next Poll.
    m_SettingsPending = false;
    m_ConfigurationAccepted = result == Ov::CoreResult::SUCCESS;
}

void COnlineClient::onLogin(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::Account> /*account*/)
{
    // Besides cancellations during a log-out, this drops answers to an earlier log-in, whose task
    // ID is no longer the current one.
    if (m_LoggingOut || !m_AnswerPending || taskID != m_LoginTaskID)
        return;
    m_AnswerPending = false;
    m_LastLoginResult = result;
    m_Answer = result == Ov::CoreResult::SUCCESS ? EOnlineResult::Succeeded : EOnlineResult::Failed;
}

void COnlineClient::onLogout(Ov::Result /*result*/, Ov::SharedPointer<Ov::Zabrel::Account> /*account*/)
{
    // The log-out of this client ends at once (StartLogout answers it).
}

void COnlineClient::onLoggedOut(Ov::Result /*result*/, Ov::SharedPointer<Ov::Zabrel::Account> /*account*/)
{
    // The service refused the session: the running transfer fails, the next answers "no log-in"
    // and the game logs in anew.
    EndTransfer(false);
    // The account object stays, so StartLogin can use it again; the service is made anew by the
    // first transfer after that.
    DropService();
}
