#pragma once
// One item of user content as the client holds it: typed attributes by
// field id, the ids changed for the next update, and the operations the
// game starts on it, each a task whose end reaches the record's listeners.
#include "Modules/Core/Src/Generic/Any.h"
#include "Modules/Core/Src/Generic/Shared.h"
#include "Modules/Core/Src/Generic/TaskManager.h"
#include "Modules/Utils/Src/Generic/Streams.h"
#include "Modules/Zabrel/Src/Generic/Account.h"
#include "Modules/Zabrel/Src/Generic/Configuration.h"
#include "Modules/Zabrel/Src/Generic/FileInfoTransferCommon.h"

#include <map>
#include <set>

namespace Ov {
namespace Zabrel {

class FileInfo;
struct ContentRecordFields;

class FileInfoListener {
public:
    virtual ~FileInfoListener() = default;
    virtual void onGenerateUniqueId(uint32 /*taskID*/, Result /*result*/, SharedPointer<FileInfo> /*record*/) {}
    virtual void onUpload(uint32 /*taskID*/, Result /*result*/, SharedPointer<FileInfo> /*record*/,
                          TransferThreadConfig* /*config*/, InputStream* /*stream*/, uint64 /*elapsedMs*/,
                          uint32 /*bytesSent*/)
    {
    }
    virtual void onUpload(uint32 /*taskID*/, Result /*result*/, SharedPointer<FileInfo> /*record*/,
                          InputStream* /*stream*/, uint64 /*elapsedMs*/, uint32 /*bytesSent*/)
    {
    }
    virtual void onDownload(uint32 /*taskID*/, Result /*result*/, SharedPointer<FileInfo> /*record*/,
                            TransferThreadConfig* /*config*/, OutputStream* /*stream*/, uint64 /*elapsedMs*/,
                            uint32 /*bytes*/)
    {
    }
    virtual void onDownload(uint32 /*taskID*/, Result /*result*/, SharedPointer<FileInfo> /*record*/,
                            OutputStream* /*stream*/, uint64 /*elapsedMs*/, uint32 /*bytes*/)
    {
    }
    virtual void onUpdateInfo(uint32 /*taskID*/, Result /*result*/, SharedPointer<FileInfo> /*record*/) {}
    virtual void onRate(uint32 /*taskID*/, Result /*result*/, SharedPointer<FileInfo> /*record*/, int16 /*rating*/) {}
    virtual void onFlagInappropriate(uint32 /*taskID*/, Result /*result*/, SharedPointer<FileInfo> /*record*/) {}
    virtual void onGetCompleteInfo(uint32 /*taskID*/, Result /*result*/, SharedPointer<FileInfo> /*record*/) {}
    virtual void onRemove(uint32 /*taskID*/, Result /*result*/, SharedPointer<FileInfo> /*record*/) {}
};

class FileInfo : public SharedPointable, public Listenable<FileInfoListener> {
public:
    virtual uint32 generateUniqueId() = 0;
    // The stream is the caller's and stays open until the final onUpload; 0 length: not given.
    virtual uint32 upload(TransferThreadConfig* config, InputStream* stream, uint32 streamLength,
                          uint32 progressIntervalMs) = 0;
    virtual uint32 upload(TransferThreadConfig* config, InputStream* stream, uint32 progressIntervalMs) = 0;
    virtual uint32 upload(InputStream* stream, uint32 streamLength, uint32 progressIntervalMs) = 0;
    virtual uint32 upload(InputStream* stream, uint32 progressIntervalMs) = 0;
    virtual uint32 download(TransferThreadConfig* config, OutputStream* destination, uint32 progressIntervalMs) = 0;
    virtual uint32 download(OutputStream* destination, uint32 progressIntervalMs) = 0;
    virtual uint32 updateInfo() = 0;
    virtual uint32 rate(int16 rating) = 0;
    virtual uint32 flagInappropriate() = 0;
    virtual uint32 getCompleteInfo() = 0;
    virtual uint32 remove() = 0;
    virtual bool setAttributeValue(uint32 id, const Any& value) = 0;
    virtual bool setAttributeValueForUpdate(uint32 id, const Any& value) = 0;
    virtual Any getAttribute(uint32 id) const = 0;
    virtual const std::map<uint32, Any>& getAttributes() const = 0;
};

class FileInfoInternal : public FileInfo, public TaskListener, public DownloadProgressListener {
public:
    enum Tag : uint32 {
        TAG_NEW_ID = 1,
        TAG_UPLOAD = 2,
        TAG_UPLOAD_THREAD = 3,
        TAG_DOWNLOAD = 4,
        TAG_DOWNLOAD_THREAD = 5,
        TAG_RATE = 6,
        TAG_FLAG = 7,
        TAG_DETAILS = 8,
        TAG_REMOVE = 9,
        TAG_UPDATE = 14,
    };

    FileInfoInternal(SharedPointer<ConfigurationInternal> configuration, SharedPointer<ZabrelSoapSession> endpoints,
                     SharedPointer<AccountInternal> account, int32 platformID);

    uint32 generateUniqueId() override;
    uint32 upload(TransferThreadConfig* config, InputStream* stream, uint32 streamLength,
                  uint32 progressIntervalMs) override;
    uint32 upload(TransferThreadConfig* config, InputStream* stream, uint32 progressIntervalMs) override;
    uint32 upload(InputStream* stream, uint32 streamLength, uint32 progressIntervalMs) override;
    uint32 upload(InputStream* stream, uint32 progressIntervalMs) override;
    uint32 download(TransferThreadConfig* config, OutputStream* destination, uint32 progressIntervalMs) override;
    uint32 download(OutputStream* destination, uint32 progressIntervalMs) override;
    uint32 updateInfo() override;
    uint32 rate(int16 rating) override;
    uint32 flagInappropriate() override;
    uint32 getCompleteInfo() override;
    uint32 remove() override;
    bool setAttributeValue(uint32 id, const Any& value) override;
    bool setAttributeValueForUpdate(uint32 id, const Any& value) override;
    Any getAttribute(uint32 id) const override;
    const std::map<uint32, Any>& getAttributes() const override { return m_attributes; }

    bool getAttributeValue(uint32 id, Pivra::PivraWideString& out) const;
    // Converts a text of the service's answer by the field's type; the id is not marked as changed.
    bool setAttributeValueFromResponse(uint32 id, const Pivra::PivraWideString& text);
    bool hasAttribute(uint32 id) const { return m_attributes.count(id) != 0; }
    const std::set<uint32>& getChangedIDs() const { return m_changedIDs; }
    // What the update and upload bodies read of the record.
    ContentRecordFields getRecordFields() const;

    SharedPointer<ConfigurationInternal> getConfiguration() const { return m_configuration; }
    SharedPointer<ZabrelSoapSession> getEndpoints() const { return m_endpoints; }
    SharedPointer<AccountInternal> getAccount() const { return m_account; }

    void onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result) override;
    void onDownloadProgress(uint32 taskID, TransferThreadConfig* config, OutputStream* stream, uint64 elapsedMs,
                            uint32 bytes) override;
    // The upload tasks' reports while their content is on its way.
    void notifyUploadProgress(uint32 taskID, TransferThreadConfig* config, InputStream* stream, uint64 elapsedMs,
                              uint32 bytes);

private:
    bool setAttributeValueInternal(uint32 id, const Any& value, bool forUpdate);
    uint32 pushTask(Task* task, uint32 tag);

    SharedPointer<ConfigurationInternal> m_configuration;
    SharedPointer<ZabrelSoapSession> m_endpoints;
    SharedPointer<AccountInternal> m_account;
    std::map<uint32, Any> m_attributes;
    std::set<uint32> m_changedIDs;
};

// Text to value by the field's type tag, as the answers carry values; false for a type without a conversion.
bool anyFromResponseText(uint32 type, const Pivra::PivraWideString& text, Any& out, bool& decodeFailed);

} // namespace Zabrel
} // namespace Ov
