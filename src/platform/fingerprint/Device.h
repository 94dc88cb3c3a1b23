#pragma once

#include "platform/rtl/Exception.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

// The fingerprint devices of the two reader families. Templates travel as the SDK's text form; two
// templates are compared by the device, never by the program.
namespace fingerprint
{

// A device or its SDK failed, or the SDK does not exist on this system.
class DeviceError : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
};

// A device whose capture blocks until a finger has been read (Nitgen family).
class BlockingDevice
{
public:
    virtual ~BlockingDevice() = default;

    virtual int deviceId() = 0;    // identifier of the first attached device, as the SDK numbers them
    virtual QString version() = 0; // "major.minor" of the SDK
    // Closes the device open now and opens the default device: 0 when it opened, else the SDK's error code.
    virtual int open() = 0;
    virtual void close() = 0;      // closes the default device
    virtual QString capture() = 0; // waits for a finger; its template
    virtual bool match(const QString &stored, const QString &captured) = 0;
    virtual QString lastTemplate() = 0;
};

// A device whose engine runs on its own and reports every capture on the GUI thread (ZK family).
class EventDevice : public QObject
{
public:
    virtual bool active() = 0; // the engine runs
    virtual int sensorIndex() = 0;
    virtual int sensorCount() = 0;
    virtual QString serialNumber() = 0;
    virtual int start() = 0; // 0 when the engine started
    virtual void stop() = 0;
    virtual QString capturedTemplate() = 0; // template of the last capture
    virtual bool match(const QString &stored, const QString &captured) = 0;

    // Run at every capture.
    void setOnCapture(std::function<void()> handler) { m_onCapture = std::move(handler); }

protected:
    // For the backends, at each capture. An error the handler raises goes to the error display, never
    // out of the event loop.
    void reportCapture();

private:
    std::function<void()> m_onCapture;
};

// Where errors raised while a capture event is handled are shown; nullptr: a warning in the log.
void setErrorDisplay(std::function<void(const std::exception &)> display);

// Makes the devices. The program uses the system's factory; tests install their own with `setCurrent`.
class DeviceFactory
{
public:
    virtual ~DeviceFactory() = default;
    // Each raises DeviceError when the device cannot be made.
    virtual std::unique_ptr<BlockingDevice> createNitgen() = 0;
    virtual std::unique_ptr<EventDevice> createZk() = 0;

    static DeviceFactory &current();
    // Not owned; nullptr goes back to the system's factory.
    static void setCurrent(DeviceFactory *factory);
};

// The vendors' SDKs are Windows components and their templates a format only they read: on this
// system both raise DeviceError saying the SDK is missing.
class SystemDeviceFactory : public DeviceFactory
{
public:
    std::unique_ptr<BlockingDevice> createNitgen() override;
    std::unique_ptr<EventDevice> createZk() override;
};

} // namespace fingerprint
