/*
 * Turns picadex-cli's arguments into a TCliOptions, or into one usage error, with
 * QCommandLineParser. TOptionTable holds every option. Describe sets up a parser with that table
 * and the INPUT positional argument, so UsageText and ParseCommandLine always see the same
 * options. ParseCommandLine first reads each option, taking the last value of a repeated one
 * through Last, and checks the numeric options and the --set assignments. It then runs
 * CheckCombination, which hands the scan, batch and export rules to CheckScanOptions,
 * CheckBatchOptions and CheckExportOptions. Every check returns at the first problem, so only one
 * error is ever reported.
 */
#include "cli/cli_options.h"

#include <QCommandLineParser>

#include "cli/cli_batch.h"
#include "cli/cli_export.h"
#include "cli/cli_scan.h"
#include "cli/cli_secrets.h"

namespace picadex::cli {

namespace {

// The help header. Describe sets it as the application description, so both --help and UsageText
// print it above Qt's option list.
const char* const kDescription =
    "Converts images (files, or folders whose images are taken in natural name order) into PDF,\n"
    "with the settings of the desktop program. A single \"-\" as INPUT reads one image from\n"
    "standard input; \"-o -\" writes the PDF to standard output.\n"
    "\n"
    "  picadex-cli [options] INPUT... -o OUT.pdf\n"
    "  picadex-cli [options] INPUT... --split PATTERN --outdir DIR\n"
    "  picadex-cli [options] --batch FOLDER... [--mode same|sub|custom] [--outdir DIR]\n"
    "  picadex-cli INPUT... --export-images DIR [--pattern P] | --export-tiff FILE\n"
    "  picadex-cli [options] INPUT... -o OUT.pdf --upload [--ftp-password-file F]\n"
    "  picadex-cli --scan [--device NAME] [--source S] [--scan-pages N] -o OUT.pdf";

// Only UsageText adds this, after Qt's help text. Statuses 2 and 3 are the same numbers as kUsage
// and kNothingWritten in cli_scan.cpp, so the two must change together.
const char* const kExitStatus =
    "\nExit status: 0 written, 1 written with skipped images or unwritten split documents,\n"
    "2 usage error, 3 nothing written, 4 written but not uploaded.\n";

// Every option of the command line, in the order --help lists them.
struct TOptionTable {
    // An option built with a value name ("FILE") takes a value and is read through Last. An option
    // without one is a flag, read with isSet.
    QCommandLineOption output{{"o", "output"}, "Write one PDF of all inputs to FILE.", "FILE"};
    QCommandLineOption split{"split",
                             "One PDF per page break, named by PATTERN such as "
                             "\"{#:000}_{basename}\".",
                             "PATTERN"};
    QCommandLineOption outdir{"outdir", "Folder for the split PDFs or the batch's PDFs.", "DIR"};
    QCommandLineOption set{"set", "Change one setting for this run (repeatable).", "NAME=VALUE"};
    QCommandLineOption settings{"settings", "Read the settings from an INI file.", "FILE"};
    QCommandLineOption defaults{"defaults", "Ignore the stored settings."};
    QCommandLineOption listSettings{"list-settings",
                                    "List every setting with its type, range and value."};
    QCommandLineOption lossless{"lossless", "Embed images unchanged where possible."};
    QCommandLineOption skipBad{"skip-bad", "Report and skip images that cannot be converted."};
    QCommandLineOption ocr{"ocr",
                           "Make the PDF searchable: recognise the text in LANG (\"eng\"; "
                           "several joined by \"+\").",
                           "LANG"};
    QCommandLineOption insert{"insert", "Insert the images into an existing PDF.", "PDF"};
    QCommandLineOption page{"page", "The page they go next to (1, -1 for the last).", "N"};
    QCommandLineOption before{"before", "Insert before that page (the default)."};
    QCommandLineOption after{"after", "Insert after that page."};
    QCommandLineOption passwordFile{"password-file",
                                    "The existing PDF's password, read from F (- for standard "
                                    "input).",
                                    "F"};
    QCommandLineOption openPasswordFile{"open-password-file",
                                        "Protect the output with the password in F.", "F"};
    QCommandLineOption permissionsPasswordFile{
        "permissions-password-file", "Restrict the output's permissions with the password in F.",
        "F"};
    QCommandLineOption watermarks{"watermarks",
                                  "Draw every watermark of the watermark list FILE, in its order "
                                  "(instead of the ticked stored ones).",
                                  "FILE"};
    QCommandLineOption batch{"batch", "One PDF per folder given as INPUT, named after it."};
    QCommandLineOption mode{"mode", "Where batch PDFs go: same, sub or custom.", "MODE"};
    QCommandLineOption recursive{"recursive", "With --batch: every folder below, at any depth."};
    QCommandLineOption exportImages{"export-images",
                                    "Copy the inputs into DIR, named by --pattern.", "DIR"};
    QCommandLineOption pattern{"pattern",
                               "Names of exported images (default \"{#:000}_{basename}\").", "P"};
    QCommandLineOption exportTiff{"export-tiff", "Write the inputs as one multi-page TIFF.",
                                  "FILE"};
    QCommandLineOption upload{"upload",
                              "Send the written PDF to the FTP folder of the settings (FTPServer, "
                              "FTPPath...)."};
    QCommandLineOption ftpPasswordFile{
        "ftp-password-file", "The FTP password, read from F (- for standard input).", "F"};
    QCommandLineOption listDevices{"list-devices", "List the scanners found and exit."};
    QCommandLineOption scan{"scan", "Scan pages and build them instead of INPUT files."};
    QCommandLineOption device{"device", "The scanner (default: the last used, or the first).",
                              "NAME"};
    QCommandLineOption source{"source",
                              "The scanner's source: flatbed, feeder, duplex or its name.", "S"};
    QCommandLineOption scanPages{"scan-pages",
                                 "Pages to scan (default: one, or a feeder until empty).", "N"};
    QCommandLineOption quiet{{"q", "quiet"}, "No progress and no path on success."};
    QCommandLineOption verbose{{"v", "verbose"},
                               "One line per image: its name, size and how it was embedded."};
    QCommandLineOption version{{"V", "version"}, "Print the version and exit."};
    QCommandLineOption help{{"h", "help"}, "Print this help and exit."};

    // Registers the options in the order of this list, which is the order --help shows. A member
    // left out of the list is never known to the parser, so parse() rejects it on the command line
    // as an unknown option.
    void addTo(QCommandLineParser& parser) const {
        for (const QCommandLineOption* option : {&output,
                                                 &split,
                                                 &outdir,
                                                 &set,
                                                 &settings,
                                                 &defaults,
                                                 &listSettings,
                                                 &lossless,
                                                 &skipBad,
                                                 &ocr,
                                                 &insert,
                                                 &page,
                                                 &before,
                                                 &after,
                                                 &passwordFile,
                                                 &openPasswordFile,
                                                 &permissionsPasswordFile,
                                                 &watermarks,
                                                 &batch,
                                                 &mode,
                                                 &recursive,
                                                 &exportImages,
                                                 &pattern,
                                                 &exportTiff,
                                                 &upload,
                                                 &ftpPasswordFile,
                                                 &listDevices,
                                                 &scan,
                                                 &device,
                                                 &source,
                                                 &scanPages,
                                                 &quiet,
                                                 &verbose,
                                                 &version,
                                                 &help}) {
            // QCommandLineParser keeps its own copy of each option. The table only has to live as
            // long as the isSet and values calls that name its members.
            parser.addOption(*option);
        }
    }
};

// Compacted short options let "-qv" mean -q -v and "-oout.pdf" mean -o out.pdf. ParseAsOptions
// keeps options that follow an INPUT working, as in "a.jpg -o out.pdf", instead of taking them as
// more inputs.
void Describe(QCommandLineParser& parser, const TOptionTable& table) {
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    table.addTo(parser);
    parser.addPositionalArgument(
        QStringLiteral("INPUT"),
        QStringLiteral("Image files or folders; \"-\" for standard input."),
        QStringLiteral("INPUT..."));
}

// The last value of an option given more than once, as the old parser took it.
QString Last(const QCommandLineParser& parser, const QCommandLineOption& option) {
    const QStringList values = parser.values(option);
    // An option that was not given yields an empty string. An option given an empty value looks
    // exactly the same, and both are treated as unset by the isEmpty checks.
    return values.isEmpty() ? QString() : values.last();
}

// The checks between options, once each option is read.
QString CheckCombination(const TCliOptions& options) {
    // The order of the checks matters, because the first failing one is the message the user sees.
    if (!options.ftpPasswordFile.isEmpty() && !options.upload)
        return QStringLiteral("--ftp-password-file goes with --upload");
    // An upload needs exactly one named PDF file. Batch, export, split runs, no -o, and "-o -"
    // (standard output) are all refused.
    if (options.upload && (options.batch || IsExportRun(options) || !options.split.isEmpty() ||
                           options.output.isEmpty() || options.output == QLatin1String("-")))
        return QStringLiteral("--upload sends one written PDF: give -o FILE");
    // --ftp-password-file - and an INPUT of "-" would both read standard input. This check runs
    // before the batch and export branches so that it applies to every kind of run.
    if (options.ftpPasswordFile == QLatin1String("-") &&
        options.inputs.contains(QStringLiteral("-")))
        return QStringLiteral("standard input (\"-\") can be read only once");
    // The scan rules come before the batch and export branches, so a --scan conflict is reported
    // ahead of them.
    if (const QString scan = CheckScanOptions(options); !scan.isEmpty()) return scan;
    // A batch run returns here, so the -o, --split and --outdir rules below never apply to it.
    // That is why the --defaults/--settings check appears a second time in this branch.
    if (options.batch) {
        if (options.defaults && !options.settingsFile.isEmpty())
            return QStringLiteral("--defaults and --settings exclude each other");
        return CheckBatchOptions(options);
    }
    // Export runs also return early: they write images or a TIFF, not a PDF, so the output rules
    // below do not apply.
    if (IsExportRun(options)) {
        if (!options.watermarksFile.isEmpty())
            return QStringLiteral("--watermarks goes with building PDFs, not with exports");
        return CheckExportOptions(options);
    }
    // Only runs that are neither batch nor export reach this point, so --mode and --recursive are
    // out of place here.
    if (!options.batchMode.isEmpty() || options.recursive)
        return QStringLiteral("--mode and --recursive go with --batch");
    // With --scan the scanned pages become the inputs, so no INPUT is needed.
    if (options.inputs.isEmpty() && !options.scan) return QStringLiteral("no input images given");
    // Exactly one of the two must be given. Both given, or neither, makes the two isEmpty results
    // equal and fails.
    if (options.split.isEmpty() == options.output.isEmpty())
        return QStringLiteral("give either -o FILE or --split PATTERN");
    if (!options.split.isEmpty() && options.outdir.isEmpty())
        return QStringLiteral("--split needs --outdir DIR");
    if (options.split.isEmpty() && !options.outdir.isEmpty())
        return QStringLiteral("--outdir goes with --split");
    if (options.defaults && !options.settingsFile.isEmpty())
        return QStringLiteral("--defaults and --settings exclude each other");
    // A single "-" is allowed, but two of them would read standard input twice.
    if (options.inputs.count(QStringLiteral("-")) > 1)
        return QStringLiteral("standard input (\"-\") can be read only once");
    if (options.output == QLatin1String("-") && !options.split.isEmpty())
        return QStringLiteral("--split writes files, not standard output");
    return {};
}

}  // namespace

// Builds its own parser and never parses anything, only to produce the same help text that
// ParseCommandLine's options describe.
QString UsageText() {
    QCommandLineParser parser;
    TOptionTable table;
    Describe(parser, table);
    return parser.helpText() + QString::fromLatin1(kExitStatus);
}

// parse(), unlike process(), neither prints nor exits on --help, --version or an error, so the
// caller decides what happens. QCommandLineParser treats arguments[0] as the program name, so the
// list must start with it.
TParsedCommandLine ParseCommandLine(const QStringList& arguments) {
    TParsedCommandLine parsed;
    QCommandLineParser parser;
    TOptionTable table;
    Describe(parser, table);
    if (!parser.parse(arguments)) {
        // Qt says "Unknown option 'x'." and "Missing value after '-o'."; keep them short.
        parsed.error = parser.errorText();
        if (parsed.error.endsWith(QLatin1Char('.'))) parsed.error.chop(1);
        return parsed;
    }

    TCliOptions options;
    options.help = parser.isSet(table.help);
    options.version = parser.isSet(table.version);
    options.listSettings = parser.isSet(table.listSettings);
    options.inputs = parser.positionalArguments();
    options.output = Last(parser, table.output);
    options.split = Last(parser, table.split);
    options.outdir = Last(parser, table.outdir);
    options.settingsFile = Last(parser, table.settings);
    options.defaults = parser.isSet(table.defaults);
    options.lossless = parser.isSet(table.lossless);
    options.skipBad = parser.isSet(table.skipBad);
    options.ocr = Last(parser, table.ocr);
    options.quiet = parser.isSet(table.quiet);
    options.verbose = parser.isSet(table.verbose);
    options.insert = Last(parser, table.insert);
    options.passwordFile = Last(parser, table.passwordFile);
    options.openPasswordFile = Last(parser, table.openPasswordFile);
    options.permissionsPasswordFile = Last(parser, table.permissionsPasswordFile);
    options.batch = parser.isSet(table.batch);
    options.batchMode = Last(parser, table.mode);
    options.recursive = parser.isSet(table.recursive);
    options.exportImages = Last(parser, table.exportImages);
    options.exportPattern = Last(parser, table.pattern);
    options.exportTiff = Last(parser, table.exportTiff);
    options.watermarksFile = Last(parser, table.watermarks);
    options.upload = parser.isSet(table.upload);
    options.ftpPasswordFile = Last(parser, table.ftpPasswordFile);
    options.listDevices = parser.isSet(table.listDevices);
    options.scan = parser.isSet(table.scan);
    options.device = Last(parser, table.device);
    options.scanSource = Last(parser, table.source);
    // Only numbers from 1 up are accepted, which keeps 0 free to mean "not given". "--scan-pages
    // 0" and "--scan-pages x" are both errors.
    if (parser.isSet(table.scanPages)) {
        bool ok = false;
        options.scanPages = Last(parser, table.scanPages).toInt(&ok);
        if (!ok || options.scanPages < 1) {
            parsed.error = QStringLiteral("--scan-pages needs a number of pages from 1");
            return parsed;
        }
    }
    // --before and --after: the later one given wins.
    const QStringList names = parser.optionNames();
    options.insertAfter =
        names.lastIndexOf(QStringLiteral("after")) > names.lastIndexOf(QStringLiteral("before"));
    // There is no range check here: 0 and negative numbers pass, and only text that is not a
    // number is refused.
    if (parser.isSet(table.page)) {
        bool ok = false;
        options.insertPage = Last(parser, table.page).toInt(&ok);
        if (!ok) {
            parsed.error = QStringLiteral("--page needs a page number");
            return parsed;
        }
    }
    // The assignments are kept in command-line order, and each is split at its first '='.
    // "Quality=90=x" gives the name "Quality" and the value "90=x", and "Quality=" gives an empty
    // value.
    for (const QString& assignment : parser.values(table.set)) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        // An index of -1 (no '=') and an index of 0 (an empty name, as in "=5") are both rejected.
        if (equals <= 0) {
            parsed.error = QStringLiteral("--set %1: expected NAME=VALUE").arg(assignment);
            return parsed;
        }
        // Password settings are refused before they reach options.assignments, so a password never
        // travels in an argument.
        if (QString refused = RefusePasswordSetting(assignment.left(equals)); !refused.isEmpty()) {
            parsed.error = refused;
            return parsed;
        }
        options.assignments.emplace_back(assignment.left(equals), assignment.mid(equals + 1));
    }
    // This check comes after the per-option parsing, so a bad --page or --set is reported before
    // this conflict.
    if (options.quiet && options.verbose) {
        parsed.error = QStringLiteral("--quiet and --verbose exclude each other");
        return parsed;
    }

    // Informational runs skip the combination checks, so "picadex-cli --help" with no inputs and
    // no -o is not an error.
    if (!options.help && !options.version && !options.listSettings && !options.listDevices) {
        if (const QString error = CheckCombination(options); !error.isEmpty()) {
            parsed.error = error;
            return parsed;
        }
    }
    // options is set only on success, and in that case error stays empty.
    parsed.options = options;
    return parsed;
}

}  // namespace picadex::cli
