#pragma once
// The content record's calls: a new content id, removal, the update of its
// description, rating and its complete details. They share the checks of the
// record's context, the sending and the mapping of the service's faults.
#include "Modules/Zabrel/Src/Generic/FileInfo.h"
#include "Modules/Zabrel/Src/Generic/SOAPCallTask.h"
#include "Modules/Zabrel/Src/Generic/ZabrelInfo.h"

namespace Ov {
namespace Zabrel {

class FileInfoBaseTask : public SOAPCallTask, public FileInfoListener {
public:
    explicit FileInfoBaseTask(SharedPointer<FileInfoInternal> record);
    const char* getName() override { return "FileInfoBaseTask"; }
    virtual Result validate();
    virtual uint32 send(SharedPointer<SOAPRequest> request);
    virtual Result handleResponse(uint32 taskID, Result result, SharedPointer<SOAPResponse> response);

    void onSendRequest(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;
    void onSendContent(uint32 taskID, Result result, TransferThreadConfig* config,
                       SharedPointer<SOAPResponse> response) override;
    void onSendContent(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;

protected:
    // The handling of a finished call: the fault's mapping, the expired token's reset.
    void finishCall(Result result, SharedPointer<SOAPResponse> response);
    // Sets the request's URI, host and action ("<namespace>/<interface>/<method>").
    void address(SOAPRequest& request, const Pivra::PivraString& uri, const char* interfaceAndMethod);
    ZabrelInfo gameIdentity(bool withGame, bool withContentType) const;

    SharedPointer<AccountInternal> m_account;
    SharedPointer<FileInfoInternal> m_record;
};

class FileInfoGenerateUniqueIdTask : public FileInfoBaseTask {
public:
    using FileInfoBaseTask::FileInfoBaseTask;
    const char* getName() override { return "FileInfoGenerateUniqueIdTask"; }
    Result start() override;
    Result handleResponse(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;
    const Pivra::PivraWideString& getNewContentID() const { return m_newContentID; }

private:
    Pivra::PivraWideString m_newContentID;
};

class FileInfoRemoveTask : public FileInfoBaseTask {
public:
    using FileInfoBaseTask::FileInfoBaseTask;
    const char* getName() override { return "FileInfoRemoveTask"; }
    Result start() override;
    Result handleResponse(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;
};

class FileInfoUpdateInfoTask : public FileInfoBaseTask {
public:
    using FileInfoBaseTask::FileInfoBaseTask;
    const char* getName() override { return "FileInfoUpdateInfoTask"; }
    Result validate() override;
    Result start() override;
    Result handleResponse(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;
};

class FileInfoRateTask : public FileInfoBaseTask {
public:
    // Kind 0: a user's rating; 1: a report of inappropriate content.
    FileInfoRateTask(SharedPointer<FileInfoInternal> record, uint32 kind, int16 value)
        : FileInfoBaseTask(record), m_kind(kind), m_value(value)
    {
    }
    const char* getName() override { return "FileInfoRateTask"; }
    Result start() override;
    Result handleResponse(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;
    int16 getRatingValue() const { return m_value; }

private:
    uint32 m_kind;
    int16 m_value;
};

class FileInfoGetCompleteInfoTask : public FileInfoBaseTask {
public:
    using FileInfoBaseTask::FileInfoBaseTask;
    const char* getName() override { return "FileInfoGetCompleteInfoTask"; }
    Result start() override;
    Result handleResponse(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;
};

// Reads the fixed elements and the additional data of one content's text into the record.
void readContentElements(FileInfoInternal& record, const Pivra::PivraWideString& text, bool withID);
void readAdditionalData(FileInfoInternal& record, const Pivra::PivraWideString& additionalDatas);

} // namespace Zabrel
} // namespace Ov
