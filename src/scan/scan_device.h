// One opened scanner: what it offers, setting it up for a scan, and reading its pages.
#pragma once

#include <QString>

#include <memory>

#include "scan/scan_frame.h"
#include "scan/scan_types.h"

namespace picadex::scan {

class TSaneLibrary;

class TScanDevice {
  public:
    // Throws TScanError naming the device when it cannot be opened (gone, busy, no access).
    TScanDevice(std::shared_ptr<TSaneLibrary> library, const QString& name);
    ~TScanDevice();
    TScanDevice(const TScanDevice&) = delete;
    TScanDevice& operator=(const TScanDevice&) = delete;

    const QString& name() const { return name_; }

    // Read afresh each time: one option can change what the others offer.
    TScanCapabilities capabilities();
    // Sets source, mode, resolution, area and preview as far as the device has them; values
    // between its steps go to the nearest one it takes. Throws TScanError.
    void apply(const TScanRequest& request);
    // The resolution in force, 0 when the device has no such option.
    int resolution();
    TSourceKind sourceKind();

    TReadResult readPage(const TReadControl& control, TScanFrame& page);
    // Ends a batch of pages or an unfinished page.
    void cancel();

  private:
    std::shared_ptr<TSaneLibrary> library_;
    QString name_;
    void* handle_ = nullptr;
};

// How a device's text names a source or a mode.
TSourceKind SourceKindOf(const QString& source);
std::optional<TColourMode> ColourModeOf(const QString& mode);

}  // namespace picadex::scan
