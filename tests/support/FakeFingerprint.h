#pragma once

#include "platform/fingerprint/Device.h"

#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

// Fingerprint devices for tests: a template is a plain text and two templates match when they are
// equal. Each device logs its calls. The Nitgen device captures from a queue; the ZK device captures
// what `place` puts on it. With `failure` set, the next capture, comparison or engine call raises DeviceError
// with that text. Header-only: a test program that uses it links the fingerprint layer itself.
struct FakeDeviceState {
    QStringList calls;
    QQueue<QString> captures; // the next fingers placed (Nitgen)
    QString failure;          // the next device call that can fail fails with this text...
    QString failOn;           // ...or only the next call of this name ("capture", "match", "start", ...)
    int matches = 0;          // comparisons made

    QString nextCapture(const char *call)
    {
        calls << QString::fromLatin1(call);
        failIfAsked(calls.last());
        if (captures.isEmpty())
            throw fingerprint::DeviceError(QStringLiteral("Nenhum dedo no leitor."));
        return captures.dequeue();
    }
    bool compare(const QString &stored, const QString &captured)
    {
        ++matches;
        calls << QStringLiteral("match %1=%2").arg(stored, captured);
        failIfAsked(QStringLiteral("match"));
        return stored == captured;
    }
    void failIfAsked(const QString &call)
    {
        if (!failure.isEmpty() && (failOn.isEmpty() || failOn == call))
            throw fingerprint::DeviceError(std::exchange(failure, QString()));
    }
};

class FakeNitgen : public fingerprint::BlockingDevice, public FakeDeviceState
{
public:
    int openError = 0; // answer of open()
    int enumeratedId = 1;

    int deviceId() override { return enumeratedId; }
    QString version() override { return QStringLiteral("5.2"); }
    int open() override
    {
        calls << QStringLiteral("open");
        return openError;
    }
    void close() override { calls << QStringLiteral("close"); }
    QString capture() override { return last = nextCapture("capture"); }
    bool match(const QString &stored, const QString &captured) override { return compare(stored, captured); }
    QString lastTemplate() override { return last; }

    QString last;
};

class FakeZk : public fingerprint::EventDevice, public FakeDeviceState
{
public:
    ~FakeZk() override
    {
        if (whenGone)
            whenGone(calls);
    }

    std::function<void(const QStringList &calls)> whenGone; // the reader that owns it frees it
    bool running = false;
    int startResult = 0; // answer of start(); the engine runs when it is 0

    bool active() override { return running; }
    int sensorIndex() override { return 0; }
    int sensorCount() override { return 1; }
    QString serialNumber() override { return QStringLiteral("ZK-0001"); }
    int start() override
    {
        calls << QStringLiteral("start");
        failIfAsked(calls.last());
        running = startResult == 0;
        return startResult;
    }
    void stop() override
    {
        calls << QStringLiteral("stop");
        failIfAsked(calls.last());
        running = false;
    }
    QString capturedTemplate() override
    {
        calls << QStringLiteral("template");
        failIfAsked(calls.last());
        return current;
    }
    bool match(const QString &stored, const QString &captured) override { return compare(stored, captured); }

    // A finger placed on the sensor: its template, then the capture event.
    void place(const QString &finger)
    {
        current = finger;
        reportCapture();
    }
    QString current; // template of the last capture
};

// Installs itself while it lives; the devices it made stay owned by their readers.
class FakeDevices : public fingerprint::DeviceFactory
{
public:
    FakeDevices() { fingerprint::DeviceFactory::setCurrent(this); }
    ~FakeDevices() override { fingerprint::DeviceFactory::setCurrent(nullptr); }
    FakeDevices(const FakeDevices &) = delete;
    FakeDevices &operator=(const FakeDevices &) = delete;

    QString failure; // creating a device fails with this text

    std::unique_ptr<fingerprint::BlockingDevice> createNitgen() override
    {
        failIfAsked();
        auto d = std::make_unique<FakeNitgen>();
        nitgen = d.get();
        return d;
    }
    std::unique_ptr<fingerprint::EventDevice> createZk() override
    {
        failIfAsked();
        auto d = std::make_unique<FakeZk>();
        zk = d.get();
        return d;
    }

    FakeNitgen *nitgen = nullptr; // the last made
    FakeZk *zk = nullptr;

private:
    void failIfAsked()
    {
        if (!failure.isEmpty())
            throw fingerprint::DeviceError(failure);
    }
};
