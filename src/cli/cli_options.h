// The command line of picadex-cli, parsed into options; usage errors name what is wrong.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace picadex::cli {

struct TCliOptions {
    QStringList inputs;
    QString output;        // -o
    QString split;         // --split PATTERN
    QString outdir;        // --outdir DIR
    QString settingsFile;  // --settings FILE
    bool defaults = false;
    bool lossless = false;
    bool skipBad = false;
    QString ocr;  // --ocr LANG: a searchable text layer
    bool quiet = false;
    bool verbose = false;  // -v: one line per image
    bool help = false;
    bool version = false;
    bool listSettings = false;        // --list-settings
    QString insert;                   // --insert EXISTING.pdf
    int insertPage = 1;               // --page N (negative counts from the end)
    bool insertAfter = false;         // --after (--before is the default)
    QString passwordFile;             // --password-file: opens the existing PDF
    QString openPasswordFile;         // --open-password-file: protects the output
    QString permissionsPasswordFile;  // --permissions-password-file
    std::vector<std::pair<QString, QString>> assignments;  // --set NAME=VALUE, in order
    // --watermarks FILE.wm: every entry, in file order, instead of the stored ticked ones.
    QString watermarksFile;
    bool batch = false;  // --batch: the inputs are folders, one PDF each
    QString batchMode;   // --mode same|sub|custom
    bool recursive = false;
    QString exportImages;      // --export-images DIR
    QString exportPattern;     // --pattern P, the names of exported images
    QString exportTiff;        // --export-tiff FILE
    bool upload = false;       // --upload: send the written PDF to the FTP folder
    QString ftpPasswordFile;   // --ftp-password-file F
    bool listDevices = false;  // --list-devices
    bool scan = false;         // --scan: the pages of a scanner are the inputs
    QString device;            // --device NAME
    QString scanSource;        // --source NAME
    int scanPages = 0;         // --scan-pages N; 0: a flatbed page, or a feeder until empty
};

struct TParsedCommandLine {
    std::optional<TCliOptions> options;
    QString error;  // the usage error when options is empty
};

TParsedCommandLine ParseCommandLine(const QStringList& arguments);
QString UsageText();

}  // namespace picadex::cli
