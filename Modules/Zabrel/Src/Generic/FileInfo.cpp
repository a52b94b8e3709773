#include "Modules/Zabrel/Src/Generic/FileInfo.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Zabrel/Src/Generic/ContentFields.h"
#include "Modules/Zabrel/Src/Generic/Base64.h"
#include "Modules/Zabrel/Src/Generic/ContentRequests.h"
#include "Modules/Zabrel/Src/Generic/FileInfoTasks.h"
#include "Modules/Zabrel/Src/Generic/FileInfoUpload.h"
#include "Modules/Zabrel/Src/Generic/ValueText.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "Modules/Zabrel/Src/Platform/Linux/FileInfoDownloadTask.h"
#include "base/MemoryInterface.h"

#include <cstring>
#include <vector>

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Generic/FileInfo";

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool lettersAt(const char16_t* p, const char* letters)
{
    for (; *letters; ++letters, ++p)
        if (*p != char16_t(*letters))
            return false;
    return true;
}

// Repeated multiplication by ten, as the service's values are read; 0 outside the limits.
double parseFloatingText(const Pivra::PivraWideString& text, int32 minExponent, int32 maxExponent, bool& isNaN)
{
    isNaN = false;
    const char16_t* p = text.Data() ? text.Data() : u"";
    while (isBlank(*p))
        ++p;
    if (lettersAt(p, "nan")) {
        isNaN = true;
        return 0.0;
    }
    if (lettersAt(p, "inf"))
        return 1.0 / 0.0;
    bool negative = false;
    if (*p == u'+' || *p == u'-')
        negative = *p++ == u'-';
    double integer = 0.0;
    double fraction = 0.0;
    int32 digits = 0;
    int32 fractionDigits = 0;
    for (; isDigit(*p); ++p, ++digits)
        integer = integer * 10.0 + double(*p - u'0');
    if (*p == u'.') {
        for (++p; isDigit(*p); ++p, ++digits, ++fractionDigits)
            fraction = fraction * 10.0 + double(*p - u'0');
    }
    int32 exponent = 0;
    if (*p == u'e' || *p == u'E') {
        ++p;
        bool negativeExponent = false;
        if (*p == u'+' || *p == u'-')
            negativeExponent = *p++ == u'-';
        for (; isDigit(*p); ++p) {
            exponent = exponent * 10 + int32(*p - u'0');
            if (exponent > 100000)
                exponent = 100000;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (digits == 0)
        return 0.0;
    if (fractionDigits < minExponent || fractionDigits > maxExponent || exponent < minExponent ||
        exponent > maxExponent)
        return 0.0;
    for (int32 i = 0; i < fractionDigits; ++i)
        fraction /= 10.0;
    double value = integer + fraction;
    for (int32 i = 0; i < exponent; ++i)
        value *= 10.0;
    for (int32 i = 0; i > exponent; --i)
        value /= 10.0;
    return negative ? -value : value;
}

} // namespace

bool anyFromResponseText(uint32 type, const Pivra::PivraWideString& text, Any& out, bool& decodeFailed)
{
    decodeFailed = false;
    switch (type) {
    case Any::TYPE_BOOL:
        out.setBool(equalsTrueIgnoringCase(text));
        return true;
    case Any::TYPE_INT8:
        out.setInt8(int8(parseSignedDecimal(text)));
        return true;
    case Any::TYPE_INT16:
        out.setInt16(int16(parseSignedDecimal(text)));
        return true;
    case Any::TYPE_INT32:
        out.setInt32(int32(parseSignedDecimal(text)));
        return true;
    case Any::TYPE_INT64:
        out.setInt64(parseSignedDecimal(text));
        return true;
    case Any::TYPE_UINT8:
        out.setUInt8(parseDecimalByte(text.Data() ? text.Data() : u""));
        return true;
    case Any::TYPE_UINT16:
        out.setUInt16(uint16(parseUnsignedDecimal(text)));
        return true;
    case Any::TYPE_UINT32:
        out.setUInt32(uint32(parseUnsignedDecimal(text)));
        return true;
    case Any::TYPE_UINT64:
        out.setUInt64(parseUnsignedDecimal(text));
        return true;
    case Any::TYPE_FLOAT: {
        bool isNaN = false;
        float value = float(parseFloatingText(text, -126, 127, isNaN));
        if (isNaN) {
            const uint32 bits = 0x7FFFFFFFu;
            std::memcpy(&value, &bits, sizeof value);
        }
        out.setFloat(value);
        return true;
    }
    case Any::TYPE_DOUBLE: {
        bool isNaN = false;
        double value = parseFloatingText(text, -1022, 1023, isNaN);
        if (isNaN) {
            const uint64 bits = 0x7FFFFFFFFFFFFFFFull;
            std::memcpy(&value, &bits, sizeof value);
        }
        out.setDouble(value);
        return true;
    }
    case Any::TYPE_STRING: {
        Pivra::PivraWideString value = text;
        if (value.GetLength() > 0)
            unescapeXml(0, value.GetLength() - 1, value);
        out.setString(value);
        return true;
    }
    case Any::TYPE_BYTE_BUFFER: {
        Pivra::PivraString narrow;
        Pivra::CopyWideToNarrow(narrow, text.Data() ? text.Data() : u"");
        uint32 size = text.GetLength() * 3 / 4;
        std::vector<uint8> decoded(size + 1);
        if (!decodeBase64(narrow.Data() ? narrow.Data() : "", narrow.GetLength(), decoded.data(), size)) {
            decodeFailed = true;
            return true;
        }
        ByteBuffer bytes(decoded.data(), size);
        out.setByteBuffer(bytes);
        return true;
    }
    default:
        return false;
    }
}

FileInfoInternal::FileInfoInternal(SharedPointer<ConfigurationInternal> configuration,
                                   SharedPointer<ZabrelSoapSession> endpoints, SharedPointer<AccountInternal> account,
                                   int32 platformID)
    : m_configuration(configuration), m_endpoints(endpoints), m_account(account)
{
    m_attributes[kPlatformField] = Any(platformID);
}

uint32 FileInfoInternal::pushTask(Task* task, uint32 tag)
{
    Core* core = Core::getInstance();
    if (core == nullptr) {
        Pivra::PivraDeleteWith(task, Pivra::GetDefaultAllocator());
        return 0;
    }
    return core->getTaskManager()->push(task, this, tag, reinterpret_cast<uintptr_t>(m_account.get()));
}

uint32 FileInfoInternal::generateUniqueId()
{
    return pushTask(Pivra::PivraNewWith<FileInfoGenerateUniqueIdTask>(Pivra::GetDefaultAllocator(),
                                                                      SharedPointer<FileInfoInternal>(this)),
                    TAG_NEW_ID);
}

uint32 FileInfoInternal::upload(TransferThreadConfig* config, InputStream* stream, uint32 streamLength,
                                uint32 progressIntervalMs)
{
    auto* task = Pivra::PivraNewWith<FileInfoUploadThreadTask>(
        Pivra::GetDefaultAllocator(), SharedPointer<FileInfoInternal>(this), config, stream, streamLength,
        progressIntervalMs);
    const uint32 taskID = pushTask(task, TAG_UPLOAD_THREAD);
    if (taskID != 0)
        task->setOwnTaskID(taskID);
    return taskID;
}

uint32 FileInfoInternal::upload(TransferThreadConfig* config, InputStream* stream, uint32 progressIntervalMs)
{
    return upload(config, stream, 0, progressIntervalMs);
}

uint32 FileInfoInternal::upload(InputStream* stream, uint32 streamLength, uint32 progressIntervalMs)
{
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoInternal::upload", "FileInfoInternal::upload streamLength=%u",
           streamLength);
    auto* task = Pivra::PivraNewWith<FileInfoUploadTask>(Pivra::GetDefaultAllocator(),
                                                         SharedPointer<FileInfoInternal>(this), stream, streamLength,
                                                         progressIntervalMs);
    const uint32 taskID = pushTask(task, TAG_UPLOAD);
    if (taskID != 0)
        task->setOwnTaskID(taskID);
    return taskID;
}

uint32 FileInfoInternal::upload(InputStream* stream, uint32 progressIntervalMs)
{
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoInternal::upload",
           "FileInfoInternal::upload, creating FileInfoUploadTask");
    return upload(stream, 0, progressIntervalMs);
}

uint32 FileInfoInternal::download(TransferThreadConfig* config, OutputStream* destination, uint32 progressIntervalMs)
{
    Pivra::PivraWideString url;
    getAttributeValue(kDownloadURLField, url);
    auto* task = Pivra::PivraNewWith<FileInfoDownloadThreadedTask>(Pivra::GetDefaultAllocator(), config,
                                                                   wideToUtf8String(url), destination,
                                                                   progressIntervalMs, this);
    task->keepOwner(SharedPointer<SharedPointable>(this));
    const uint32 taskID = pushTask(task, TAG_DOWNLOAD_THREAD);
    if (taskID != 0)
        task->setOwnTaskID(taskID);
    return taskID;
}

uint32 FileInfoInternal::download(OutputStream* destination, uint32 progressIntervalMs)
{
    Pivra::PivraWideString url;
    getAttributeValue(kDownloadURLField, url);
    auto* task = Pivra::PivraNewWith<FileInfoDownloadTask>(Pivra::GetDefaultAllocator(), wideToUtf8String(url),
                                                           destination, progressIntervalMs, this);
    task->keepOwner(SharedPointer<SharedPointable>(this));
    const uint32 taskID = pushTask(task, TAG_DOWNLOAD);
    if (taskID != 0)
        task->setOwnTaskID(taskID);
    return taskID;
}

uint32 FileInfoInternal::updateInfo()
{
    return pushTask(Pivra::PivraNewWith<FileInfoUpdateInfoTask>(Pivra::GetDefaultAllocator(),
                                                                SharedPointer<FileInfoInternal>(this)),
                    TAG_UPDATE);
}

uint32 FileInfoInternal::rate(int16 rating)
{
    return pushTask(Pivra::PivraNewWith<FileInfoRateTask>(Pivra::GetDefaultAllocator(),
                                                          SharedPointer<FileInfoInternal>(this), 0u, rating),
                    TAG_RATE);
}

uint32 FileInfoInternal::flagInappropriate()
{
    return pushTask(Pivra::PivraNewWith<FileInfoRateTask>(Pivra::GetDefaultAllocator(),
                                                          SharedPointer<FileInfoInternal>(this), 1u, int16(1)),
                    TAG_FLAG);
}

uint32 FileInfoInternal::getCompleteInfo()
{
    return pushTask(Pivra::PivraNewWith<FileInfoGetCompleteInfoTask>(Pivra::GetDefaultAllocator(),
                                                                     SharedPointer<FileInfoInternal>(this)),
                    TAG_DETAILS);
}

uint32 FileInfoInternal::remove()
{
    return pushTask(Pivra::PivraNewWith<FileInfoRemoveTask>(Pivra::GetDefaultAllocator(),
                                                            SharedPointer<FileInfoInternal>(this)),
                    TAG_REMOVE);
}

bool FileInfoInternal::setAttributeValueInternal(uint32 id, const Any& value, bool forUpdate)
{
    if (!m_configuration) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoInternal::setAttributeValueInternal",
               "FileInfo not properly initialized, invalid configuration");
        return false;
    }
    const FieldDefinitionMap& fields = m_configuration->getFieldDefinitions();
    auto field = fields.find(id);
    if (field == fields.end()) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoInternal::setAttributeValueInternal",
               "Attribute[0x%08X] definition not found", id);
        return false;
    }
    if (field->second->getValueType() != value.getType()) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoInternal::setAttributeValueInternal",
               "Attribute[0x%08X] type %d, tried to assign a value of type %d", id, field->second->getValueType(),
               value.getType());
        return false;
    }
    m_attributes[id] = value;
    if (forUpdate)
        m_changedIDs.insert(id);
    return true;
}

bool FileInfoInternal::setAttributeValue(uint32 id, const Any& value)
{
    return setAttributeValueInternal(id, value, false);
}

bool FileInfoInternal::setAttributeValueForUpdate(uint32 id, const Any& value)
{
    return setAttributeValueInternal(id, value, true);
}

Any FileInfoInternal::getAttribute(uint32 id) const
{
    auto it = m_attributes.find(id);
    return it == m_attributes.end() ? Any() : it->second;
}

bool FileInfoInternal::getAttributeValue(uint32 id, Pivra::PivraWideString& out) const
{
    auto it = m_attributes.find(id);
    if (it == m_attributes.end()) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoInternal::getAttributeValue", "Attribute[0x%08X] not found",
               id);
        return false;
    }
    return AnyToWString(it->second, out);
}

bool FileInfoInternal::setAttributeValueFromResponse(uint32 id, const Pivra::PivraWideString& text)
{
    if (!m_configuration) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoInternal::setAttributeValueFromResponse",
               "FileInfo not properly initialized, invalid configuration");
        return false;
    }
    const FieldDefinitionMap& fields = m_configuration->getFieldDefinitions();
    auto field = fields.find(id);
    if (field == fields.end()) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoInternal::setAttributeValueFromResponse",
               "Attribute[0x%08X] definition not found", id);
        return false;
    }
    Any value;
    bool decodeFailed = false;
    if (!anyFromResponseText(field->second->getValueType(), text, value, decodeFailed)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoInternal::setAttributeValueFromResponse",
               "Attribute[0x%08X] no string conversion defined", id);
        return false;
    }
    if (decodeFailed) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoInternal::setAttributeValueFromResponse",
               "AttributeID[0x%08X] failed to decode value!!!", id);
        return true;
    }
    m_attributes[id] = value;
    return true;
}

ContentRecordFields FileInfoInternal::getRecordFields() const
{
    ContentRecordFields fields;
    fields.attributes = m_attributes;
    fields.changedIDs = m_changedIDs;
    if (m_configuration)
        fields.fieldDefinitions = m_configuration->getFieldDefinitions();
    return fields;
}

void FileInfoInternal::notifyUploadProgress(uint32 taskID, TransferThreadConfig* config, InputStream* stream,
                                            uint64 elapsedMs, uint32 bytes)
{
    SharedPointer<FileInfo> self(this);
    notifyListeners([&](FileInfoListener* listener) {
        if (config != nullptr)
            listener->onUpload(taskID, ZabrelResult::TRANSFER_IN_PROGRESS, self, config, stream, elapsedMs, bytes);
        else
            listener->onUpload(taskID, ZabrelResult::TRANSFER_IN_PROGRESS, self, stream, elapsedMs, bytes);
    });
}

void FileInfoInternal::onDownloadProgress(uint32 taskID, TransferThreadConfig* config, OutputStream* stream,
                                          uint64 elapsedMs, uint32 bytes)
{
    SharedPointer<FileInfo> self(this);
    notifyListeners([&](FileInfoListener* listener) {
        if (config != nullptr)
            listener->onDownload(taskID, ZabrelResult::TRANSFER_IN_PROGRESS, self, config, stream, elapsedMs, bytes);
        else
            listener->onDownload(taskID, ZabrelResult::TRANSFER_IN_PROGRESS, self, stream, elapsedMs, bytes);
    });
}

void FileInfoInternal::onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result)
{
    SharedPointer<FileInfo> self(this);
    switch (tag) {
    case TAG_NEW_ID: {
        if (result == CoreResult::SUCCESS && task != nullptr)
            setAttributeValueFromResponse(kContentIDField,
                                          static_cast<FileInfoGenerateUniqueIdTask*>(task)->getNewContentID());
        notifyListeners([&](FileInfoListener* listener) { listener->onGenerateUniqueId(taskID, result, self); });
        break;
    }
    case TAG_UPLOAD:
    case TAG_UPLOAD_THREAD: {
        auto* upload = static_cast<FileInfoUploadTask*>(task);
        if (tag == TAG_UPLOAD && result == CoreResult::SUCCESS)
            m_changedIDs.clear();
        InputStream* stream = upload ? upload->getStream() : nullptr;
        const uint64 elapsed = upload ? upload->getElapsedMs() : 0;
        const uint32 bytes = upload ? upload->getBytesSent() : 0;
        TransferThreadConfig* config = upload ? upload->getConfig() : nullptr;
        notifyListeners([&](FileInfoListener* listener) {
            if (tag == TAG_UPLOAD_THREAD)
                listener->onUpload(taskID, result, self, config, stream, elapsed, bytes);
            else
                listener->onUpload(taskID, result, self, stream, elapsed, bytes);
        });
        break;
    }
    case TAG_DOWNLOAD:
    case TAG_DOWNLOAD_THREAD: {
        auto* download = static_cast<FileInfoDownloadTask*>(task);
        OutputStream* stream = download ? download->getStream() : nullptr;
        const uint64 elapsed = download ? download->getElapsedMs() : 0;
        const uint32 bytes = download ? download->getByteCount() : 0;
        notifyListeners([&](FileInfoListener* listener) {
            if (tag == TAG_DOWNLOAD_THREAD)
                listener->onDownload(taskID, result, self, download ? download->getConfig() : nullptr, stream,
                                     elapsed, bytes);
            else
                listener->onDownload(taskID, result, self, stream, elapsed, bytes);
        });
        break;
    }
    case TAG_RATE: {
        const int16 rating = task ? static_cast<FileInfoRateTask*>(task)->getRatingValue() : int16(0);
        notifyListeners([&](FileInfoListener* listener) { listener->onRate(taskID, result, self, rating); });
        break;
    }
    case TAG_FLAG:
        notifyListeners([&](FileInfoListener* listener) { listener->onFlagInappropriate(taskID, result, self); });
        break;
    case TAG_DETAILS:
        notifyListeners([&](FileInfoListener* listener) { listener->onGetCompleteInfo(taskID, result, self); });
        break;
    case TAG_REMOVE:
        notifyListeners([&](FileInfoListener* listener) { listener->onRemove(taskID, result, self); });
        break;
    case TAG_UPDATE:
        if (result == CoreResult::SUCCESS)
            m_changedIDs.clear();
        notifyListeners([&](FileInfoListener* listener) { listener->onUpdateInfo(taskID, result, self); });
        break;
    default:
        OV_LOG(LOG_WARN, "ZABREL", "Ov::Zabrel::FileInfoInternal::onTaskDone", "FileInfo unexpected task type=%d",
               tag);
        break;
    }
}

} // namespace Zabrel
} // namespace Ov
