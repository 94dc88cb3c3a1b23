/*
 * Keeps capture-handler errors inside the event loop by sending them to a replaceable display,
 * with the log as fallback. It also picks the device factory: the installed one, or a static
 * system factory whose both create methods raise DeviceError.
 */
#include "platform/fingerprint/Device.h"

#include "platform/fingerprint/Log.h"

namespace fingerprint
{

namespace
{
std::function<void(const std::exception &)> &errorDisplay()
{
    // A function-local static exists from its first use and stays empty until setErrorDisplay
    // assigns it.
    static std::function<void(const std::exception &)> display;
    return display;
}

DeviceFactory *g_factory = nullptr;

void showError(const std::exception &e)
{
    if (errorDisplay()) {
        try {
            errorDisplay()(e);
            return;
        } catch (...) {
            // The display failed too: the log is what is left.
        }
    }
    // Reached when no display is set or the display itself threw.
    qCWarning(lcFingerprint, "%s", e.what());
}
} // namespace

void EventDevice::reportCapture()
{
    if (!m_onCapture)
        return;
    try {
        m_onCapture();
    } catch (const std::exception &e) {
        showError(e);
    } catch (...) {
        // Exceptions not derived from std::exception are wrapped, so the display always receives a
        // std::exception.
        showError(rtl::Exception(QStringLiteral("Erro desconhecido")));
    }
}

void setErrorDisplay(std::function<void(const std::exception &)> display)
{
    errorDisplay() = std::move(display);
}

DeviceFactory &DeviceFactory::current()
{
    static SystemDeviceFactory system;
    // With no installed factory, or after setCurrent(nullptr), the system factory is used.
    return g_factory ? *g_factory : system;
}

void DeviceFactory::setCurrent(DeviceFactory *factory)
{
    g_factory = factory;
}

std::unique_ptr<BlockingDevice> SystemDeviceFactory::createNitgen()
{
    throw DeviceError(QStringLiteral("O SDK NBioBSP dos leitores Nitgen só existe no Windows."));
}

std::unique_ptr<EventDevice> SystemDeviceFactory::createZk()
{
    throw DeviceError(QStringLiteral("O componente ZKFPEngX dos leitores ZK só existe no Windows."));
}

} // namespace fingerprint
