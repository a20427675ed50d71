// How a build reports to whoever runs it (the window, the directory batch, the command line).
#pragma once

#include <QString>

namespace picadex {

class TBuildProgress {
  public:
    virtual ~TBuildProgress() = default;
    // Image `index` (0-based) is on its page. Returning false stops the build at once: nothing
    // is saved.
    virtual bool ImagePlaced(int index) = 0;
    // Image `number` (1-based) could not be read, prepared, embedded or drawn. Returning true
    // abandons the build (nothing is saved); false skips the image, leaving its cell empty.
    virtual bool ImageFailed(int number, const QString& path, const QString& reason) = 0;
    // Image `index` (0-based) went into the document: `how` says in a few words how it was
    // embedded ("JPEG file as it is", "converted to PNG").
    virtual void ImageEmbedded(int /*index*/, const QString& /*path*/, const QString& /*how*/) {}
    // The text of image `index` (0-based) is still being recognised (on other threads); called
    // again and again while the build waits for it. Returning false stops the build at once.
    virtual bool TextAwaited(int index) { return ImagePlaced(index); }
    // Image `index` got no text layer; `reason` says why. The build goes on without it.
    virtual void TextNotRecognised(int /*index*/, const QString& /*path*/,
                                   const QString& /*reason*/) {}
    // The build has ended, after its save or after an abandon.
    virtual void Finished() {}
    // Something the build could not do as asked that does not stop it (a watermark that could
    // not be drawn, an entry of the watermark list that could not be read).
    virtual void Warning(const QString& /*text*/) {}
    // Saving `target` failed; returning true tries again.
    virtual bool RetrySave(const QString& target, const QString& reason) = 0;
};

}  // namespace picadex
