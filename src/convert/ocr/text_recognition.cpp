/*
 * Wraps the Tesseract recogniser: it finds the installed language packs and turns a picture into a
 * text layer of word boxes. TTextRecognizer keeps one TessBaseAPI behind a private Engine. Open
 * must succeed before Recognize; otherwise Recognize only reports that recognition is not ready.
 * Recognize converts the picture to greyscale, runs the engine with a cancel hook on the caller's
 * stop flag, then walks the results word by word. It widens each word's box to its line.
 */
#include "convert/ocr/text_recognition.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>
#include <tesseract/version.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <mutex>

namespace picadex {
namespace {

// Where the language packs are: TESSDATA_PREFIX when set (the recogniser reads it too), else
// the folders the recogniser's packages install to.
QString LanguageFolder() {
    // With TESSDATA_PREFIX set, the candidates are prefix/tessdata and then prefix itself.
    // Otherwise they are the versioned tesseract-ocr/<major>/tessdata and plain tessdata, under
    // /usr/share first and then /usr/local/share.
    QStringList candidates;
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty()) {
        candidates << QDir(prefix).filePath(QStringLiteral("tessdata")) << prefix;
    } else {
        const QString major = QString::number(TESSERACT_MAJOR_VERSION);
        for (const char* root : {"/usr/share", "/usr/local/share"}) {
            candidates << QStringLiteral("%1/tesseract-ocr/%2/tessdata").arg(root, major)
                       << QStringLiteral("%1/tessdata").arg(root);
        }
    }
    // The first candidate holding at least one .traineddata file wins; an empty result means no
    // pack was found.
    for (const QString& folder : candidates) {
        if (!QDir(folder).entryList({QStringLiteral("*.traineddata")}, QDir::Files).isEmpty()) {
            return folder;
        }
    }
    return {};
}

// The recogniser's library prints its progress and hints on the terminal unless told not to.
void QuietenLibraries() {
    static std::once_flag once;
    // call_once because recognisers are built on several threads at once, and the severity setting
    // is process-wide.
    std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

// Polled by the engine during recognition with cancel_this. A null flag never cancels.
bool Cancelled(void* stop, int) {
    return stop && static_cast<const std::atomic<bool>*>(stop)->load();
}

}  // namespace

QStringList InstalledOcrLanguages() {
    QStringList languages;
    const QString path = LanguageFolder();
    if (path.isEmpty()) return {};
    const QDir folder(path);
    for (const QFileInfo& pack :
         folder.entryInfoList({QStringLiteral("*.traineddata")}, QDir::Files, QDir::Name)) {
        // The osd pack holds orientation and script detection, not a language, so it is not
        // offered.
        if (pack.completeBaseName() != QLatin1String("osd")) languages << pack.completeBaseName();
    }
    return languages;
}

bool OcrLanguagesInstalled(const QString& languages, QString* error) {
    const QStringList installed = InstalledOcrLanguages();
    // "eng+deu" is checked as "eng" and "deu". The error names the first missing one and lists
    // what is installed; error is left unchanged when null.
    const QStringList wanted = languages.split(QLatin1Char('+'));
    for (const QString& language : wanted) {
        if (!installed.contains(language)) {
            if (error) {
                *error = installed.isEmpty()
                             ? QStringLiteral("no text recognition language is installed")
                             : QStringLiteral(
                                   "the text recognition language \"%1\" is not "
                                   "installed (installed: %2)")
                                   .arg(language, installed.join(QStringLiteral(", ")));
            }
            return false;
        }
    }
    return !wanted.isEmpty();
}

// Keeps the Tesseract types out of the header. open records whether Init succeeded.
struct TTextRecognizer::Engine {
    tesseract::TessBaseAPI api;
    bool open = false;
};

TTextRecognizer::TTextRecognizer() : engine_(std::make_unique<Engine>()) {
    QuietenLibraries();
}

TTextRecognizer::~TTextRecognizer() {
    engine_->api.End();
}

bool TTextRecognizer::Open(const QString& languages, QString& error) {
    if (!OcrLanguagesInstalled(languages, &error)) return false;
    // No debug output and no files written beside the pictures.
    const std::vector<std::string> names{"debug_file"}, values{"/dev/null"};
    // A null data path leaves the engine to find its packs itself. Any non-zero result means the
    // languages could not be loaded.
    if (engine_->api.Init(nullptr, languages.toUtf8().constData(), tesseract::OEM_DEFAULT, nullptr,
                          0, &names, &values, false) != 0) {
        error =
            QStringLiteral("the text recognition language \"%1\" cannot be loaded").arg(languages);
        return false;
    }
    engine_->open = true;
    return true;
}

bool TTextRecognizer::Recognize(const QImage& picture, double dpi, const std::atomic<bool>* stop,
                                pdf::TTextLayer& layer, QString& error) {
    if (!engine_->open) {
        error = QStringLiteral("text recognition is not ready");
        return false;
    }
    if (picture.isNull()) {
        error = QStringLiteral("the picture is empty");
        return false;
    }
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    tesseract::TessBaseAPI& api = engine_->api;
    // One byte per pixel. bytesPerLine is passed because Qt pads each row to four bytes, so it can
    // exceed the width.
    api.SetImage(grey.constBits(), grey.width(), grey.height(), 1,
                 static_cast<int>(grey.bytesPerLine()));
    // Below 70 dpi the recogniser guesses on its own; scans without a density are usually 300.
    api.SetSourceResolution(dpi >= 70 && dpi <= 2400 ? static_cast<int>(dpi) : 300);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = Cancelled;
    monitor.cancel_this = const_cast<std::atomic<bool>*>(stop);
    // The flag is checked again after a successful run, so a stop that came too late to cancel is
    // still reported as "stopped".
    if (api.Recognize(&monitor) != 0 || (stop && stop->load())) {
        api.Clear();
        error = stop && stop->load() ? QStringLiteral("stopped")
                                     : QStringLiteral("the recogniser could not read the picture");
        return false;
    }
    // The layer's size is the picture's in pixels, so word boxes share its coordinates.
    layer = {static_cast<double>(grey.width()), static_cast<double>(grey.height()), {}};
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    // Words take the height of their line: one size and baseline per line keeps readers from
    // breaking a line where a word has no ascender or descender.
    int lineTop = 0, lineBottom = 0;
    if (it) {
        do {
            // The line box is taken once at each line's start. If it cannot be read, both values
            // become 0 and the widening below is skipped.
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                int left = 0, right = 0;
                if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &lineTop, &right,
                                     &lineBottom)) {
                    lineTop = lineBottom = 0;
                }
            }
            const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!text || !it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom)) {
                // In a do-while, continue jumps to the loop condition, so the iterator still
                // advances past this word.
                continue;
            }
            const std::string word = QString::fromUtf8(text.get()).trimmed().toStdString();
            if (word.empty()) continue;
            // A line from 100 to 140 turns a word box of 112 to 140 into 100 to 140.
            if (lineBottom > lineTop) {
                top = std::min(top, lineTop);
                bottom = std::max(bottom, lineBottom);
            }
            layer.words.push_back({static_cast<double>(left), static_cast<double>(top),
                                   static_cast<double>(right), static_cast<double>(bottom), word});
        } while (it->Next(tesseract::RIL_WORD));
    }
    // Clears the image and results so the next Recognize on this engine starts fresh.
    api.Clear();
    return true;
}

}  // namespace picadex
