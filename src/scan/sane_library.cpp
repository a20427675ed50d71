/*
 * Keeps one SANE session for the process. Acquire hands back the running library while any shared
 * pointer still holds it; otherwise it calls sane_init and keeps only a weak pointer, so the
 * destructor's sane_exit runs when the last holder lets go. A process-wide mutex guards that
 * pointer, the start and the exit. listDevices turns SANE's null-terminated device array into
 * TScanDeviceInfo values.
 */
#include "scan/sane_library.h"

#include <sane/sane.h>

#include <mutex>

#include "scan/scan_error.h"

namespace picadex::scan {

namespace {

std::mutex& LibraryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::weak_ptr<TSaneLibrary>& Current() {
    static std::weak_ptr<TSaneLibrary> current;
    return current;
}

QString Text(SANE_String_Const text) {
    return text ? QString::fromLocal8Bit(text) : QString();
}

}  // namespace

std::shared_ptr<TSaneLibrary> TSaneLibrary::Acquire() {
    std::lock_guard lock(LibraryMutex());
    if (std::shared_ptr<TSaneLibrary> running = Current().lock()) return running;
    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD) {
        throw TScanError({}, QStringLiteral("the scanner library did not start"),
                         SaneReason(status));
    }
    // Built with new because the constructor is private.
    std::shared_ptr<TSaneLibrary> library(new TSaneLibrary);
    Current() = library;
    return library;
}

TSaneLibrary::~TSaneLibrary() {
    std::lock_guard lock(LibraryMutex());
    sane_exit();
}

std::vector<TScanDeviceInfo> TSaneLibrary::listDevices() {
    const SANE_Device** devices = nullptr;
    const SANE_Status status = sane_get_devices(&devices, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        throw TScanError({}, QStringLiteral("the scanners could not be listed"),
                         SaneReason(status));
    }
    std::vector<TScanDeviceInfo> found;
    // A null array or the null entry ends the list; null strings become empty QStrings.
    for (const SANE_Device** device = devices; device && *device; ++device) {
        found.push_back({Text((*device)->name), Text((*device)->vendor), Text((*device)->model),
                         Text((*device)->type)});
    }
    return found;
}

}  // namespace picadex::scan
