#include "FakeFingerprint.h"

#include "platform/fingerprint/Device.h"

#include <gtest/gtest.h>

using fingerprint::DeviceError;
using fingerprint::DeviceFactory;

// Neither vendor SDK exists here: the system's factory says so for both families.
TEST(DeviceFactoryTest, SystemFactoryReportsTheMissingSdks)
{
    DeviceFactory &system = DeviceFactory::current();
    try {
        system.createNitgen();
        FAIL() << "a Nitgen device was made";
    } catch (const DeviceError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O SDK NBioBSP dos leitores Nitgen só existe no Windows."));
    }
    try {
        system.createZk();
        FAIL() << "a ZK device was made";
    } catch (const DeviceError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O componente ZKFPEngX dos leitores ZK só existe no Windows."));
    }
}

TEST(DeviceFactoryTest, InstalledFactoryServesUntilRemoved)
{
    DeviceFactory *system = &DeviceFactory::current();
    {
        FakeDevices fake;
        EXPECT_EQ(&DeviceFactory::current(), &fake);
        const auto zk = DeviceFactory::current().createZk();
        EXPECT_EQ(zk.get(), fake.zk);
    }
    EXPECT_EQ(&DeviceFactory::current(), system);
}

// An error raised while a capture is handled goes to the error display, not to the device's caller;
// without a display it is only logged.
TEST(EventDeviceTest, HandlerErrorsReachTheErrorDisplay)
{
    FakeZk device;
    int handled = 0;
    device.setOnCapture([&] {
        ++handled;
        throw DeviceError(QStringLiteral("falhou"));
    });

    QStringList shown;
    fingerprint::setErrorDisplay([&](const std::exception &e) { shown << rtl::Exception::messageOf(e); });
    EXPECT_NO_THROW(device.place(QStringLiteral("A")));
    EXPECT_EQ(shown, QStringList{QStringLiteral("falhou")});

    fingerprint::setErrorDisplay(nullptr);
    EXPECT_NO_THROW(device.place(QStringLiteral("B")));
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(shown.size(), 1);
}
