#pragma once
// The online client's central object: a process-wide singleton created with
// the application key and the locale, pumped every frame, destroyed at the
// end. It owns the task manager and tells its listeners about the core tasks.
#include "Modules/Core/Src/Generic/Addresses.h"
#include "Modules/Core/Src/Generic/CoreResult.h"
#include "Modules/Core/Src/Generic/MarovanePropertySet.h"
#include "Modules/Core/Src/Generic/Shared.h"

#include <functional>

namespace Ov {

class LogAppender;
class TaskManager;

class CoreListener {
public:
    virtual ~CoreListener() = default;
    virtual void onGetMarovaneSettings(uint32 /*taskID*/, Result /*result*/) {}
    // Three notifications no platform of this client sends.
    virtual void onPlatformNotification3(uint32, Result, void*) {}
    virtual void onPlatformNotification2(uint32, Result) {}
    virtual void onPlatformNotification3b(uint32, Result, void*) {}
    virtual void onResolveHostName(uint32 /*taskID*/, Result /*result*/, const IPv4Address* /*address*/) {}
    virtual void onUpdateNetworkInformation(uint32 /*taskID*/, Result /*result*/) {}
};

// The objects of the destruction list: their fourth operation runs when the core goes.
class CoreDestructionHandler {
public:
    virtual ~CoreDestructionHandler() = default;
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual void onCoreDestroyed() = 0;
};

using UpdateHandler = std::function<void(uint32)>;

class Core : public Listenable<CoreListener> {
public:
    ~Core() override = default;

    // Valid only after a successful configuration request.
    virtual SharedPointer<PropertySet> getMarovanePropertySet() = 0;
    // Pushes the configuration request; its end reaches onGetMarovaneSettings.
    virtual uint32 getMarovaneSettings() = 0;
    virtual Pivra::PivraString getApplicationKey() = 0;
    virtual Pivra::PivraString getLocale() = 0;
    virtual const Pivra::Vector<IPv4Address>& getLocalIPAddresses() = 0;
    virtual void* getLSPTunnel(void* first, void* second) = 0;
    virtual MACAddress getMACAddress() = 0;
    virtual OnlineID getOnlineID() = 0;
    virtual IPv4Address getPublicIPAddress() = 0;
    virtual TaskManager* getTaskManager() = 0;
    virtual bool isNetworkInformationValid() = 0;
    virtual uint32 addDestructionHandler(CoreDestructionHandler* handler) = 0;
    virtual uint32 registerUpdateHandler(const void* owner, UpdateHandler handler) = 0;
    virtual uint32 resolveHostName(const char* hostName) = 0;
    virtual void unregisterUpdateHandler(const void* owner) = 0;
    virtual void update(uint32 elapsedMs) = 0;
    virtual uint32 updateNetworkInformation() = 0;
    virtual bool isPs3NpCallbackRegistered() = 0;
    virtual bool pushPs3NpEvent(int32, int32, void*) = 0;
    virtual bool pushPs3NpBasicEvent(int32, int32, void*) = 0;
    // The configuration host is a setting of the game: nothing is built in.
    virtual void setMarovaneHost(const char* hostName, uint16 port) = 0;

    // MODULE_ALREADY_CREATED when a core exists; the logger owns the appender from then on.
    static Result create(const char* applicationKey, const char* locale, LogAppender* appender, void* unused = nullptr);
    // Reports "s_singleton != NULL" and answers null without a core.
    static Core* getInstance();
    // Deletes the core, then the logger with its appenders.
    static void destroy();

    static Pivra::PivraString convertResult(Result result);
    static Result translateDemonWareErrorCode(int32 code);
    static Result translateLive360ErrorCode(int32 code);
    static Result translateLive360ExtendedErrorCode(int32 code);
    static Result translateNpPs3ErrorCode(int32 code);
    static Result translateWin32ErrorCode(int32 code);

protected:
    static Core* s_singleton;
};

} // namespace Ov
