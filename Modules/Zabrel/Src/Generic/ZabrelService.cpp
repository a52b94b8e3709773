#include "Modules/Zabrel/Src/Generic/ZabrelService.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Zabrel/Src/Generic/FileInfoTasks.h"
#include "Modules/Zabrel/Src/Generic/SearchRequest.h"
#include "Modules/Zabrel/Src/Generic/ValueText.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "base/MemoryInterface.h"

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Generic/ZabrelService";

const char* cstr(const Pivra::PivraString& text)
{
    return text.Data() ? text.Data() : "";
}

uintptr_t contextOf(const SharedPointer<AccountInternal>& account)
{
    return reinterpret_cast<uintptr_t>(account.get());
}

} // namespace

Pivra::PivraString maskedGameID(const Pivra::PivraString& gameID)
{
    Pivra::PivraString masked;
    for (uint32 i = 0; i < gameID.GetLength(); ++i)
        masked.Append("*");
    return masked;
}

SharedPointer<ZabrelSoapSession> ZabrelServiceCallTask::sessionEndpoints(const char* function)
{
    if (!m_service || !m_service->getEndpoints() || !m_service->getEndpoints()->getSession()) {
        OV_LOG(LOG_DEBUG, "ZABREL", function, "Invalid zabrel session");
        return SharedPointer<ZabrelSoapSession>();
    }
    return m_service->getEndpoints();
}

Result failedCallResult(Result result, SOAPResponse* response, AccountInternal* account)
{
    if (response == nullptr || response->getFaultCode() == 0)
        return result;
    const Result mapped = mapFaultCode(response->getFaultCode());
    if (mapped == ZabrelResult::EXPIRED_TOKEN && account != nullptr)
        account->expireSession();
    return mapped;
}

// --- configuration task ---

Result SOAPConfigServiceTask::validate()
{
    if (!m_endpoints || !m_endpoints->getSession()) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::SOAPConfigServiceTask::validate", "Invalid Marovane Settings");
        return ZabrelResult::INVALID_PARAMETER;
    }
    return CoreResult::SUCCESS;
}

Result SOAPConfigServiceTask::start()
{
    m_result = validate();
    if (m_result != CoreResult::SUCCESS)
        return m_result;
    Core* core = Core::getInstance();
    const Pivra::PivraString gameID = core ? core->getApplicationKey() : Pivra::PivraString();
    m_maskedGameID = maskedGameID(gameID);
    SharedPointer<SOAPRequest> request(
        Pivra::PivraNewWith<GetConfigurationRequest>(Pivra::GetDefaultAllocator(), utf8ToWideString(gameID)));
    request->setURI(m_endpoints->getConfigServiceURI());
    request->setHost(m_endpoints->getUserServiceHost());
    const Pivra::PivraString action = serviceNamespace() + "/IConfigService/GetFieldsDefinitions";
    request->setSOAPAction(action.Data());
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::SOAPConfigServiceTask::start",
           "Sending Request to IConfigService with method GetFieldsDefinitions (game id = %s), URI = %s",
           cstr(m_maskedGameID), cstr(request->getURI()));
    send(request);
    return m_result;
}

uint32 SOAPConfigServiceTask::send(SharedPointer<SOAPRequest> request)
{
    return sendCall(request);
}

void SOAPConfigServiceTask::onSendRequest(uint32 taskID, Result result, SharedPointer<SOAPResponse> response)
{
    if (!takeAnswer(taskID))
        return;
    if (result == CoreResult::SUCCESS) {
        m_configuration = Pivra::PivraNewWith<ConfigurationInternal>(Pivra::GetDefaultAllocator());
        // A malformed answer fails the task, so that no empty configuration passes for a loaded one.
        if (!response || !m_configuration->loadAttributesFromWString(response->getText())) {
            m_configuration = SharedPointer<ConfigurationInternal>();
            m_result = ZabrelResult::INVALID_ATTRIBUTE_RESPONSE;
            return;
        }
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::SOAPConfigServiceTask::onSendRequest",
               "Received Response from IConfigService, method GetFieldsDefinitions (game id = %s)",
               cstr(m_maskedGameID));
    } else if (response && response->getFaultCode() != 0) {
        m_result = mapFaultCode(response->getFaultCode());
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::SOAPConfigServiceTask::onSendRequest",
               "Received Response from IConfigService, method GetFieldsDefinitions : SOAP fault = %s (game id = %s)",
               cstr(Core::convertResult(m_result)), cstr(m_maskedGameID));
    } else {
        m_result = result;
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::SOAPConfigServiceTask::onSendRequest",
               "Received Response from IConfigService, method GetFieldsDefinitions : result = %s (game id = %s)",
               cstr(Core::convertResult(result)), cstr(m_maskedGameID));
    }
}

void SOAPConfigServiceTask::onTerminate()
{
    if (m_endpoints && m_endpoints->getSession())
        m_endpoints->getSession()->removeListener(this);
}

// --- the service ---

ZabrelServiceInternal::ZabrelServiceInternal(int32 platformID, SharedPointer<AccountInternal> account,
                                             SharedPointer<ConfigurationInternal> configuration)
    : m_platformID(platformID), m_account(account), m_configuration(configuration)
{
}

ZabrelInfo ZabrelServiceInternal::gameIdentity() const
{
    ZabrelInfo info;
    if (Core* core = Core::getInstance())
        info.setGameID(core->getApplicationKey());
    info.setPlatformID(Any(m_platformID));
    return info;
}

uint32 ZabrelServiceInternal::search(SharedPointer<Query> query, int32 startIndex, int32 maxResultCount)
{
    Core* core = Core::getInstance();
    if (core == nullptr)
        return 0;
    Task* task = Pivra::PivraNewWith<ZabrelServiceSearchTask>(
        Pivra::GetDefaultAllocator(), SharedPointer<ZabrelServiceInternal>(this), query, startIndex, maxResultCount);
    return core->getTaskManager()->push(task, this, TAG_SEARCH, contextOf(m_account));
}

uint32 ZabrelServiceInternal::getSlotInfo()
{
    Core* core = Core::getInstance();
    if (core == nullptr)
        return 0;
    Task* task = Pivra::PivraNewWith<ZabrelServiceGetSlotInfoTask>(Pivra::GetDefaultAllocator(),
                                                                   SharedPointer<ZabrelServiceInternal>(this));
    return core->getTaskManager()->push(task, this, TAG_SLOTS, contextOf(m_account));
}

SharedPointer<Query> ZabrelServiceInternal::getQuery(uint32 queryID)
{
    if (!m_configuration) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceInternal::getQuery",
               "Invalid parameter: no configuration specified.");
        return SharedPointer<Query>();
    }
    SharedPointer<QueryDefinition> definition = m_configuration->getQueryDefinition(queryID);
    if (!definition) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceInternal::getQuery",
               "Invalid parameter: query definition (%lu) not found.", static_cast<unsigned long>(queryID));
        return SharedPointer<Query>();
    }
    return SharedPointer<Query>(Pivra::PivraNewWith<QueryInternal>(Pivra::GetDefaultAllocator(), definition));
}

SharedPointer<FileInfoInternal> ZabrelServiceInternal::createFileInfoInternal()
{
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::ZabrelServiceInternal::createFileInfo",
           "ZabrelServiceInternal::createFileInfo(), creating new FileInfoInternal");
    return SharedPointer<FileInfoInternal>(Pivra::PivraNewWith<FileInfoInternal>(
        Pivra::GetDefaultAllocator(), m_configuration, m_endpoints, m_account, m_platformID));
}

SharedPointer<FileInfo> ZabrelServiceInternal::createFileInfo()
{
    return SharedPointer<FileInfo>(createFileInfoInternal().get());
}

void ZabrelServiceInternal::handleZabrelServiceCreateTask(Task* task, uint32 taskID, Result result)
{
    auto* create = static_cast<ZabrelServiceCreateTask*>(task);
    SharedPointer<ZabrelService> handed;
    if (result == CoreResult::SUCCESS && create != nullptr) {
        m_configuration = create->getConfiguration();
        m_endpoints = create->getEndpoints();
        if (!m_configuration) {
            OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceInternal::handleZabrelServiceCreateTask",
                   "ZabrelService creation failed because configuration is invalid");
            result = ZabrelResult::NOT_INITIALIZED;
        } else if (!m_endpoints) {
            OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceInternal::handleZabrelServiceCreateTask",
                   "ZabrelService creation failed because soap session is invalid");
            result = ZabrelResult::NOT_INITIALIZED;
        } else {
            handed = this;
        }
    } else {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceInternal::handleZabrelServiceCreateTask",
               "ZabrelService creation failed (result=0x%08X)", result);
    }
    if (create != nullptr && create->getListener() != nullptr)
        create->getListener()->onCreate(taskID, result, handed);
}

void ZabrelServiceInternal::onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result)
{
    switch (tag) {
    case TAG_CREATE:
        handleZabrelServiceCreateTask(task, taskID, result);
        break;
    case TAG_SEARCH: {
        static const std::list<SharedPointer<FileInfoInternal>> none;
        auto* search = static_cast<ZabrelServiceSearchTask*>(task);
        const auto& records = search ? search->getContents() : none;
        const uint32 total = search ? search->getTotalCount() : 0;
        notifyListeners([&](ZabrelServiceListener* listener) { listener->onSearch(taskID, result, records, total); });
        break;
    }
    case TAG_SLOTS: {
        static const std::list<SlotInfo> none;
        auto* slots = static_cast<ZabrelServiceGetSlotInfoTask*>(task);
        const auto& list = slots ? slots->getSlotInfos() : none;
        notifyListeners([&](ZabrelServiceListener* listener) { listener->onGetSlotInfo(taskID, result, list); });
        break;
    }
    default:
        OV_LOG(LOG_WARN, "ZABREL", "Ov::Zabrel::ZabrelServiceInternal::onTaskDone", "Unexpected Task (type=%d)", tag);
        break;
    }
}

// --- creation task (its start lies with the platform) ---

ZabrelServiceCreateTask::ZabrelServiceCreateTask(SharedPointer<ZabrelServiceInternal> service,
                                                 SharedPointer<ConfigurationInternal> configuration,
                                                 SharedPointer<AccountInternal> account,
                                                 ZabrelServiceListener* listener)
    : m_service(service), m_configuration(configuration), m_account(account), m_listener(listener)
{
}

Result ZabrelServiceCreateTask::validate()
{
    if (!m_service) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceCreateTask::validate", "Invalid ZabrelService pointer");
        return ZabrelResult::INVALID_PARAMETER;
    }
    if (!m_account) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceCreateTask::validate", "Invalid account");
        return ZabrelResult::INVALID_PARAMETER;
    }
    return CoreResult::SUCCESS;
}

bool ZabrelServiceCreateTask::update(uint32 /*elapsedMs*/)
{
    return m_step == 2 || m_result != CoreResult::SUCCESS;
}

void ZabrelServiceCreateTask::onCreateSOAPSession(uint32 taskID, Result result, SharedPointer<SOAPSession> session)
{
    if (taskID != m_pendingTaskID)
        return;
    if (result != CoreResult::SUCCESS) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceCreateTask::onCreateSOAPSession",
               "Failed to create SOAP Session (0x%08X)", result);
        m_result = result;
        return;
    }
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::ZabrelServiceCreateTask::onCreateSOAPSession",
           "Created SOAP Session, now get configuration");
    m_endpoints->setSession(session);
    Core* core = Core::getInstance();
    if (core == nullptr)
        return;
    Task* task = Pivra::PivraNewWith<SOAPConfigServiceTask>(Pivra::GetDefaultAllocator(), m_endpoints);
    m_pendingTaskID = core->getTaskManager()->push(task, this, 4, contextOf(m_account));
    core->getTaskManager()->link(this, m_pendingTaskID);
}

void ZabrelServiceCreateTask::onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result)
{
    if (taskID != m_pendingTaskID || tag != 4)
        return;
    if (result == CoreResult::SUCCESS && task != nullptr)
        m_configuration = static_cast<SOAPConfigServiceTask*>(task)->getConfiguration();
    m_result = result;
    m_step = 2;
}

// --- search ---

Result ZabrelServiceSearchTask::start()
{
    SharedPointer<ZabrelSoapSession> endpoints = sessionEndpoints("Ov::Zabrel::ZabrelServiceSearchTask::start");
    if (!endpoints)
        return m_result = ZabrelResult::INVALID_PARAMETER;
    if (!m_query) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::ZabrelServiceSearchTask::start", "Invalid query");
        return m_result = ZabrelResult::INVALID_PARAMETER;
    }
    SharedPointer<AccountInternal> account = m_service->getAccountInternal();
    if (!account || account->getState() == Account::LOGGED_OUT) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceSearchTask::start",
               "Can't send requests while user logged out");
        return m_result = ZabrelResult::USER_LOGGED_OUT;
    }
    SearchArguments arguments;
    arguments.query = static_cast<QueryInternal*>(m_query.get());
    arguments.startIndex = uint32(m_startIndex);
    arguments.maxResult = uint32(m_maxResultCount);
    SharedPointer<SOAPRequest> request(Pivra::PivraNewWith<SearchRequest>(
        Pivra::GetDefaultAllocator(), *account, m_service->gameIdentity(), arguments));
    request->setURI(endpoints->getContentServiceURI());
    request->setHost(endpoints->getUserServiceHost());
    const Pivra::PivraString action = serviceNamespace() + "/IContentService/Search";
    request->setSOAPAction(action.Data());
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::ZabrelServiceSearchTask::start",
           "Sending Request to IContentService with method Search, URI = %s", cstr(request->getURI()));
    sendCall(request);
    return CoreResult::SUCCESS;
}

void ZabrelServiceSearchTask::readResults(SOAPResponse& response)
{
    Pivra::PivraWideString text;
    // A count of 256 or more stays whole, so that no result is taken for none.
    const uint32 returned =
        response.readElement(u"a:ReturnedResultCount", text, true) ? uint32(parseUnsignedDecimal(text)) : 0;
    if (returned == 0) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::ZabrelServiceSearchTask::onSendRequest",
               "Received Response from IContentService, method Search : No results! (task id = %d)", m_callID);
        return;
    }
    if (!response.findText(u"a:SearchResults", true)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceSearchTask::onSendRequest",
               "Received Response from IContentService, method Search : Search results tag not found!!!");
        m_result = ZabrelResult::INVALID_ATTRIBUTE_RESPONSE;
        return;
    }
    uint32 count = 0;
    Pivra::PivraWideString content;
    while (response.readElement(u"a:Content", content, true)) {
        ++count;
        SharedPointer<FileInfoInternal> record = m_service->createFileInfoInternal();
        OV_ASSERT_TEXT(record, "fileinfo != NULL");
        if (!record)
            continue;
        Pivra::PivraWideString additional;
        if (SOAPResponse::extractElement(content, u"a:AdditionalDatas", additional, 0) >= 0)
            readAdditionalData(*record, additional);
        readContentElements(*record, content, true);
        m_contents.push_back(record);
    }
    if (response.readElement(u"a:TotalResultCount", text, false))
        m_totalCount = uint32(parseUnsignedDecimal(text));
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::ZabrelServiceSearchTask::onSendRequest",
           "Received Response from IContentService, method Search : %d results (task id = %d)", int32(returned),
           m_callID);
    OV_ASSERT_TEXT(count == returned, "nContents == returnedResultCount");
}

void ZabrelServiceSearchTask::onSendRequest(uint32 taskID, Result result, SharedPointer<SOAPResponse> response)
{
    if (!takeAnswer(taskID))
        return;
    if (result == CoreResult::SUCCESS) {
        if (response)
            readResults(*response);
        return;
    }
    if (!response || response->getFaultCode() == 0)
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceSearchTask::onSendRequest",
               "Received Response from IContentService, method Search : Search for content failed (result=0x%08X)",
               result);
    m_result = failedCallResult(result, response.get(), m_service->getAccountInternal().get());
}

// --- slot information ---

Result ZabrelServiceGetSlotInfoTask::start()
{
    SharedPointer<ZabrelSoapSession> endpoints = sessionEndpoints("Ov::Zabrel::ZabrelServiceGetSlotInfoTask::start");
    if (!endpoints)
        return m_result = ZabrelResult::INVALID_PARAMETER;
    SharedPointer<AccountInternal> account = m_service->getAccountInternal();
    const ZabrelInfo info = m_service->gameIdentity();
    SharedPointer<SOAPRequest> request(
        Pivra::PivraNewWith<GetSlotInfoByGameRequest>(Pivra::GetDefaultAllocator(), *account, info));
    request->setURI(endpoints->getUserServiceURI());
    request->setHost(endpoints->getUserServiceHost());
    const Pivra::PivraString action = serviceNamespace() + "/IZabrelUserService/GetSlotInfoByGame";
    request->setSOAPAction(action.Data());
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::ZabrelServiceGetSlotInfoTask::start",
           "Sending Request to IZabrelUserService with method GetSlotInfoByGame (GameID = %s), URI = %s",
           cstr(maskedGameID(info.getGameID())), cstr(request->getURI()));
    sendCall(request);
    return CoreResult::SUCCESS;
}

void ZabrelServiceGetSlotInfoTask::onSendRequest(uint32 taskID, Result result, SharedPointer<SOAPResponse> response)
{
    if (!takeAnswer(taskID))
        return;
    if (result != CoreResult::SUCCESS) {
        if (!response || response->getFaultCode() == 0)
            OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceGetSlotInfoTask::onSendRequest",
                   "Received Response from IZabrelUserService, method GetSlotInfoByGame : Search for slot info failed "
                   "(result=0x%08X)",
                   result);
        m_result = failedCallResult(result, response.get(), m_service->getAccountInternal().get());
        return;
    }
    if (!response || !response->findText(u"GetSlotInfoByGameResult", true)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceGetSlotInfoTask::onSendRequest",
               "Received Response from IZabrelUserService, method GetSlotInfoByGame : GetSlotInfoByGameResult tag not "
               "found!!!");
        m_result = ZabrelResult::INVALID_ATTRIBUTE_RESPONSE;
        return;
    }
    Pivra::PivraWideString slot;
    while (response->readElement(u"a:SlotInfo", slot, true)) {
        SlotInfo info;
        Pivra::PivraWideString value;
        if (SOAPResponse::extractElement(slot, u"a:ContentTypeID", value, 0) >= 0)
            info.contentTypeID = int32(parseSignedDecimal(value));
        if (SOAPResponse::extractElement(slot, u"a:Used", value, 0) >= 0)
            info.used = parseDecimalByte(value.Data() ? value.Data() : u"");
        if (SOAPResponse::extractElement(slot, u"a:Total", value, 0) >= 0)
            info.total = parseDecimalByte(value.Data() ? value.Data() : u"");
        m_slotInfos.push_back(info);
    }
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::ZabrelServiceGetSlotInfoTask::onSendRequest",
           "Received Response from IZabrelUserService, method GetSlotInfoByGame returned %d slot infos (task id = %d)",
           int32(m_slotInfos.size()), taskID);
}

} // namespace Zabrel
} // namespace Ov
