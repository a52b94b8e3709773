#include "Modules/Zabrel/Src/Generic/FileInfoTasks.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Zabrel/Src/Generic/ContentFields.h"
#include "Modules/Zabrel/Src/Generic/ContentRequests.h"
#include "Modules/Zabrel/Src/Generic/ValueText.h"
#include "Modules/Zabrel/Src/Generic/ZabrelService.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "base/MemoryInterface.h"

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Generic/FileInfo";

const char* cstr(const Pivra::PivraString& text)
{
    return text.Data() ? text.Data() : "";
}

Pivra::PivraString attributeText(const FileInfoInternal& record, uint32 id)
{
    Pivra::PivraWideString text;
    record.getAttributeValue(id, text);
    return wideToUtf8String(text);
}

struct FixedElement {
    const char16_t* name;
    uint32 id;
};

// The content's own elements in the order they are read.
const FixedElement s_fixedElements[] = {
    {u"a:ContentSize", kContentSizeField},   {u"a:ContentType", kContentTypeField},
    {u"a:CreatedDate", kCreatedDateField},   {u"a:Description", kDescriptionField},
    {u"a:DownloadURL", kDownloadURLField},   {u"a:ID", kContentIDField},
    {u"a:ModifiedDate", kModifiedDateField}, {u"a:Title", kTitleField},
    {u"a:UserID", kUserIDField},             {u"a:UserName", kUserNameField},
};

} // namespace

void readContentElements(FileInfoInternal& record, const Pivra::PivraWideString& text, bool withID)
{
    for (const FixedElement& element : s_fixedElements) {
        if (!withID && element.id == kContentIDField)
            continue;
        Pivra::PivraWideString value;
        if (SOAPResponse::extractElement(text, element.name, value, 0) >= 0)
            record.setAttributeValueFromResponse(element.id, value);
    }
}

void readAdditionalData(FileInfoInternal& record, const Pivra::PivraWideString& additionalDatas)
{
    SharedPointer<ConfigurationInternal> configuration = record.getConfiguration();
    Pivra::PivraWideString item;
    int32 at = 0;
    while ((at = SOAPResponse::extractElement(additionalDatas, u"a:AdditionalData", item, at)) >= 0) {
        Pivra::PivraWideString fieldText;
        Pivra::PivraWideString value;
        if (SOAPResponse::extractElement(item, u"a:FieldID", fieldText, 0) < 0)
            continue;
        const uint32 fieldID = uint32(parseUnsignedDecimal(fieldText));
        if (fieldID == 0 || SOAPResponse::extractElement(item, u"a:Value", value, 0) < 0)
            continue;
        if (!configuration || configuration->getFieldDefinitions().count(fieldID) == 0) {
            OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::readAdditionalData",
                   "AttributeID[0x%08X] is not configured for this game!!!", fieldID);
            continue;
        }
        record.setAttributeValueFromResponse(fieldID, value);
    }
}

FileInfoBaseTask::FileInfoBaseTask(SharedPointer<FileInfoInternal> record)
    : SOAPCallTask(record ? record->getEndpoints() : SharedPointer<ZabrelSoapSession>()), m_record(record)
{
    if (record)
        m_account = record->getAccount();
}

Result FileInfoBaseTask::validate()
{
    if (!m_endpoints || !m_endpoints->getSession()) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoBaseTask::validate", "Invalid soap session");
        return ZabrelResult::INVALID_PARAMETER;
    }
    if (!m_account) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoBaseTask::validate", "Invalid account");
        return ZabrelResult::INVALID_PARAMETER;
    }
    if (m_account->getState() != Account::LOGGED_IN) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoBaseTask::validate",
               "Can't send requests while user logged out");
        return ZabrelResult::USER_LOGGED_OUT;
    }
    if (!m_record) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoBaseTask::validate", "Invalid FileInfo");
        return ZabrelResult::INVALID_PARAMETER;
    }
    return CoreResult::SUCCESS;
}

void FileInfoBaseTask::address(SOAPRequest& request, const Pivra::PivraString& uri, const char* interfaceAndMethod)
{
    request.setURI(uri);
    request.setHost(m_endpoints->getUserServiceHost());
    const Pivra::PivraString action = serviceNamespace() + interfaceAndMethod;
    request.setSOAPAction(action.Data());
}

ZabrelInfo FileInfoBaseTask::gameIdentity(bool withGame, bool withContentType) const
{
    ZabrelInfo info;
    if (withGame) {
        if (Core* core = Core::getInstance())
            info.setGameID(core->getApplicationKey());
        info.setPlatformID(m_record->getAttribute(kPlatformField));
    }
    if (withContentType)
        info.setContentTypeID(m_record->getAttribute(kContentTypeField));
    info.setContentID(m_record->getAttribute(kContentIDField));
    return info;
}

uint32 FileInfoBaseTask::send(SharedPointer<SOAPRequest> request)
{
    return sendCall(request);
}

Result FileInfoBaseTask::handleResponse(uint32 /*taskID*/, Result /*result*/, SharedPointer<SOAPResponse> /*response*/)
{
    return CoreResult::SUCCESS;
}

void FileInfoBaseTask::finishCall(Result result, SharedPointer<SOAPResponse> response)
{
    if (result == CoreResult::SUCCESS) {
        m_result = handleResponse(m_callID, result, response);
        return;
    }
    m_result = failedCallResult(result, response.get(), m_account.get());
}

void FileInfoBaseTask::onSendRequest(uint32 taskID, Result result, SharedPointer<SOAPResponse> response)
{
    if (takeAnswer(taskID))
        finishCall(result, response);
}

void FileInfoBaseTask::onSendContent(uint32 taskID, Result /*result*/, TransferThreadConfig* /*config*/,
                                     SharedPointer<SOAPResponse> /*response*/)
{
    if (taskID == m_callID)
        OV_ASSERT(false);
}

void FileInfoBaseTask::onSendContent(uint32 taskID, Result /*result*/, SharedPointer<SOAPResponse> /*response*/)
{
    if (taskID == m_callID)
        OV_ASSERT(false);
}

Result FileInfoGenerateUniqueIdTask::start()
{
    m_result = validate();
    if (m_result != CoreResult::SUCCESS)
        return m_result;
    if (!m_record->hasAttribute(kContentTypeField)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoGenerateUniqueIdTask::start",
               "Content type attribute not found");
        return m_result = ZabrelResult::CONTENT_TYPE_NOT_FOUND;
    }
    if (!m_record->hasAttribute(kPlatformField)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoGenerateUniqueIdTask::start",
               "PlatformID attribute not found");
        return m_result = ZabrelResult::MISSING_ATTRIBUTE;
    }
    ZabrelInfo info = gameIdentity(true, true);
    info.setContentID(Any());
    SharedPointer<SOAPRequest> request(
        Pivra::PivraNewWith<NewContentIDRequest>(Pivra::GetDefaultAllocator(), *m_account, info));
    address(*request, m_endpoints->getContentServiceURI(), "/IContentService/NewContentID");
    int32 contentType = 0;
    m_record->getAttribute(kContentTypeField).getInt32(contentType);
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoGenerateUniqueIdTask::start",
           "Sending Request to IContentService with method NewContentID (ContentType = %d), URI = %s", contentType,
           cstr(request->getURI()));
    send(request);
    return m_result;
}

Result FileInfoGenerateUniqueIdTask::handleResponse(uint32 taskID, Result /*result*/,
                                                     SharedPointer<SOAPResponse> response)
{
    if (!response || !response->readElement(u"NewContentIDResult", m_newContentID, false) ||
        m_newContentID.IsEmpty()) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoGenerateUniqueIdTask::handleResponse",
               "NewContentIDResult is invalid or absent in response");
        return ZabrelResult::INVALID_ATTRIBUTE_RESPONSE;
    }
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoGenerateUniqueIdTask::handleResponse",
           "Received Response from IContentService, method NewContentID returned = %s (task id = %d)",
           cstr(wideToUtf8String(m_newContentID)), taskID);
    return CoreResult::SUCCESS;
}

Result FileInfoRemoveTask::start()
{
    m_result = validate();
    if (m_result != CoreResult::SUCCESS)
        return m_result;
    if (!m_record->hasAttribute(kContentIDField)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoRemoveTask::start", "ContentID attribute not set");
        return m_result = ZabrelResult::CONTENT_ID_NOT_FOUND;
    }
    SharedPointer<SOAPRequest> request(Pivra::PivraNewWith<ContentDeleteRequest>(
        Pivra::GetDefaultAllocator(), *m_account, gameIdentity(true, true)));
    address(*request, m_endpoints->getContentServiceURI(), "/IContentService/DeleteContent");
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoRemoveTask::start",
           "Sending Request to IContentService with method DeleteContent (Content ID = %s), URI = %s",
           cstr(attributeText(*m_record, kContentIDField)), cstr(request->getURI()));
    send(request);
    return m_result;
}

Result FileInfoRemoveTask::handleResponse(uint32 taskID, Result result, SharedPointer<SOAPResponse> /*response*/)
{
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoRemoveTask::handleResponse",
           "Received Response from IContentService, method DeleteContent (Content ID = %s, task id = %d, result = %s)",
           cstr(attributeText(*m_record, kContentIDField)), taskID, cstr(Core::convertResult(result)));
    return CoreResult::SUCCESS;
}

Result FileInfoUpdateInfoTask::validate()
{
    if (m_record) {
        SharedPointer<ConfigurationInternal> configuration = m_record->getConfiguration();
        for (uint32 id : m_record->getChangedIDs()) {
            auto field = configuration ? configuration->getFieldDefinitions().find(id)
                                       : FieldDefinitionMap::const_iterator();
            if (!configuration || field == configuration->getFieldDefinitions().end()) {
                OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoUpdateInfoTask::validate",
                       "Attribute[0x%08X] definition not found", id);
                return ZabrelResult::INVALID_PARAMETER;
            }
            if (!field->second->isUpdatable()) {
                OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoUpdateInfoTask::validate",
                       "Attribute[0x%08X] definition does not allow to update this field", id);
                return ZabrelResult::FIELD_NOT_UPDATABLE;
            }
        }
    }
    return FileInfoBaseTask::validate();
}

Result FileInfoUpdateInfoTask::start()
{
    m_result = validate();
    if (m_result != CoreResult::SUCCESS)
        return m_result;
    if (!m_record->hasAttribute(kContentIDField)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoUpdateInfoTask::start", "ContentID attribute not found");
        return m_result = ZabrelResult::CONTENT_ID_NOT_FOUND;
    }
    ZabrelInfo info;
    info.setContentID(m_record->getAttribute(kContentIDField));
    SharedPointer<SOAPRequest> request(Pivra::PivraNewWith<UpdateContentRequest>(
        Pivra::GetDefaultAllocator(), *m_account, info, m_record->getRecordFields()));
    address(*request, m_endpoints->getContentServiceURI(), "/IContentService/UpdateContent");
    send(request);
    return m_result;
}

Result FileInfoUpdateInfoTask::handleResponse(uint32 /*taskID*/, Result result,
                                               SharedPointer<SOAPResponse> /*response*/)
{
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoUpdateInfoTask::handleResponse",
           "Received Response from IContentService, method UpdateContent (Content ID = %sresult = %s)",
           cstr(attributeText(*m_record, kContentIDField)), cstr(Core::convertResult(result)));
    return CoreResult::SUCCESS;
}

Result FileInfoRateTask::start()
{
    m_result = validate();
    if (m_result != CoreResult::SUCCESS)
        return m_result;
    if (!m_record->hasAttribute(kContentIDField)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoRateTask::start", "ContentID attribute not found");
        return m_result = ZabrelResult::CONTENT_ID_NOT_FOUND;
    }
    ZabrelInfo info;
    info.setContentID(m_record->getAttribute(kContentIDField));
    Rating rating;
    rating.kind = m_kind;
    rating.value = m_value;
    SharedPointer<SOAPRequest> request(
        Pivra::PivraNewWith<RateRequest>(Pivra::GetDefaultAllocator(), *m_account, info, rating));
    address(*request, m_endpoints->getContentServiceURI(), "/IContentService/Rate");
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoRateTask::start",
           "Sending Request to IContentService with method Rate (Content ID = %s, rating = %d), URI = %s",
           cstr(attributeText(*m_record, kContentIDField)), int32(m_value), cstr(request->getURI()));
    send(request);
    return m_result;
}

Result FileInfoRateTask::handleResponse(uint32 taskID, Result result, SharedPointer<SOAPResponse> /*response*/)
{
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoRateTask::handleResponse",
           "Received Response from IContentService, method Rate (Content ID = %s, rating = %d, task id = %d, result = "
           "%s)",
           cstr(attributeText(*m_record, kContentIDField)), int32(m_value), taskID,
           cstr(Core::convertResult(result)));
    return CoreResult::SUCCESS;
}

Result FileInfoGetCompleteInfoTask::start()
{
    m_result = validate();
    if (m_result != CoreResult::SUCCESS)
        return m_result;
    if (!m_record->hasAttribute(kContentIDField)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoGetCompleteInfoTask::start", "ContentID attribute not set");
        return m_result = ZabrelResult::CONTENT_ID_NOT_FOUND;
    }
    ZabrelInfo info;
    info.setContentID(m_record->getAttribute(kContentIDField));
    SharedPointer<SOAPRequest> request(
        Pivra::PivraNewWith<GetContentDetailsRequest>(Pivra::GetDefaultAllocator(), *m_account, info));
    address(*request, m_endpoints->getContentServiceURI(), "/IContentService/GetContentDetails");
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoGetCompleteInfoTask::start",
           "Sending Request to IContentService with method GetContentDetails (Content ID = %s), URI = %s",
           cstr(attributeText(*m_record, kContentIDField)), cstr(request->getURI()));
    send(request);
    return m_result;
}

Result FileInfoGetCompleteInfoTask::handleResponse(uint32 taskID, Result result,
                                                    SharedPointer<SOAPResponse> response)
{
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoGetCompleteInfoTask::handleResponse",
           "Received Response from IContentService, method GetContentDetails (Content ID = %s, task id = %d, result = "
           "%s)",
           cstr(attributeText(*m_record, kContentIDField)), taskID, cstr(Core::convertResult(result)));
    if (!response)
        return CoreResult::SUCCESS;
    readContentElements(*m_record, response->getText(), false);
    Pivra::PivraWideString additional;
    if (response->readElement(u"a:AdditionalDatas", additional, true))
        readAdditionalData(*m_record, additional);
    return CoreResult::SUCCESS;
}

} // namespace Zabrel
} // namespace Ov
