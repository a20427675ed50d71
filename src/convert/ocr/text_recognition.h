// Text recognition of one picture: the words it shows, with their boxes in its pixels.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

#include "pdf/text_layer.h"

namespace picadex {

// The language packs installed for the recogniser ("eng", "deu", ...), sorted; the orientation
// pack is not a language and is left out.
QStringList InstalledOcrLanguages();

// Whether `languages` ("eng", or several joined by "+") names installed packs only; `error`
// says which one is missing.
bool OcrLanguagesInstalled(const QString& languages, QString* error = nullptr);

// One recogniser: slow to open (it loads the language models), then reused picture after
// picture. Not shared between threads.
class TTextRecognizer {
  public:
    TTextRecognizer();
    ~TTextRecognizer();
    TTextRecognizer(const TTextRecognizer&) = delete;
    TTextRecognizer& operator=(const TTextRecognizer&) = delete;

    // Loads the language packs; false with `error` set when one cannot be loaded.
    bool Open(const QString& languages, QString& error);

    // The words of `picture` in reading order. `dpi` helps the recogniser judge letter sizes
    // (0 when unknown). Returns false with `error` set when the picture cannot be read or `stop`
    // became true while it ran.
    bool Recognize(const QImage& picture, double dpi, const std::atomic<bool>* stop,
                   pdf::TTextLayer& layer, QString& error);

  private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace picadex
