// Placeholder unit so the app library is never empty; the main window joins it.
namespace app {
const char *programName() { return "zirovuzur"; }
}
