// SANE started once for the process while anyone holds it, and the devices it finds.
#pragma once

#include <memory>
#include <vector>

#include "scan/scan_types.h"

namespace picadex::scan {

// SANE reads its configuration (SANE_CONFIG_DIR, dll.conf) when it starts; it stops again when
// the last holder lets go, so a later Acquire() sees devices that came or went since.
class TSaneLibrary {
  public:
    // Throws TScanError when SANE cannot start.
    static std::shared_ptr<TSaneLibrary> Acquire();
    ~TSaneLibrary();
    TSaneLibrary(const TSaneLibrary&) = delete;
    TSaneLibrary& operator=(const TSaneLibrary&) = delete;

    // Asks every backend again (local and network devices). Throws TScanError.
    std::vector<TScanDeviceInfo> listDevices();

  private:
    TSaneLibrary() = default;
};

}  // namespace picadex::scan
