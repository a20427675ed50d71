#include "cli/cli_options.h"

#include "cli/cli_batch.h"
#include "cli/cli_export.h"

namespace picadex::cli {

QString UsageText() {
    return QStringLiteral(
        "usage: picadex-cli [options] INPUT... -o OUT.pdf\n"
        "       picadex-cli [options] INPUT... --split PATTERN --outdir DIR\n"
        "       picadex-cli [options] --batch FOLDER... [--mode same|sub|custom] [--outdir DIR]\n"
        "                   [--recursive]\n"
        "       picadex-cli INPUT... --export-images DIR [--pattern P] | --export-tiff FILE\n"
        "\n"
        "Converts images (files, or folders whose images are taken in name order) into PDF,\n"
        "with the settings of the desktop program.\n"
        "\n"
        "  -o FILE             write one PDF of all inputs\n"
        "  --split PATTERN     one PDF per page break, named by PATTERN such as "
        "\"{#:000}_{basename}\"\n"
        "  --outdir DIR        folder for the split PDFs\n"
        "  --set NAME=VALUE    change one setting for this run (repeatable)\n"
        "  --settings FILE     read the settings from an INI file instead of the stored ones\n"
        "  --defaults          ignore the stored settings\n"
        "  --lossless          embed images unchanged where possible\n"
        "  --skip-bad          report and skip images that cannot be converted\n"
        "  --insert PDF        insert the images into an existing PDF (written to -o, which may be "
        "PDF)\n"
        "  --page N            the page they go next to (1, -1 for the last, or any page)\n"
        "  --before, --after   before (default) or after that page\n"
        "  --password-file F   the existing PDF's password, read from F (- for standard input)\n"
        "  --open-password-file F         protect the output with the password in F\n"
        "  --permissions-password-file F  and restrict its permissions with the password in F\n"
        "  --batch FOLDER...   one PDF per folder, named after it (exit 1 when a folder fails)\n"
        "  --mode MODE         where: same (beside the folder, default), sub (inside it), custom\n"
        "  --recursive         also every folder below, at any depth\n"
        "  --export-images DIR copy the inputs into DIR, named by --pattern (default "
        "\"{#:000}_{basename}\")\n"
        "  --export-tiff FILE  write the inputs as one multi-page TIFF\n"
        "  -q, --quiet         no progress and no path on success\n"
        "  --version, --help\n"
        "\n"
        "Exit status: 0 written, 1 written with skipped images or unwritten split documents,\n"
        "2 usage error, 3 nothing written.\n");
}

TParsedCommandLine ParseCommandLine(const QStringList& arguments) {
    TParsedCommandLine parsed;
    TCliOptions options;
    auto fail = [&](const QString& message) {
        parsed.error = message;
        return parsed;
    };
    bool endOfOptions = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        auto value = [&](QString& target) {
            if (i + 1 >= arguments.size()) return false;
            target = arguments[++i];
            return true;
        };
        if (endOfOptions || !argument.startsWith('-') || argument == "-") {
            options.inputs << argument;
        } else if (argument == "--") {
            endOfOptions = true;
        } else if (argument == "-o" || argument == "--output") {
            if (!value(options.output)) return fail("-o needs a file name");
        } else if (argument == "--split") {
            if (!value(options.split)) return fail("--split needs a name pattern");
        } else if (argument == "--outdir") {
            if (!value(options.outdir)) return fail("--outdir needs a folder");
        } else if (argument == "--settings") {
            if (!value(options.settingsFile)) return fail("--settings needs a file");
        } else if (argument == "--set") {
            QString assignment;
            if (!value(assignment)) return fail("--set needs NAME=VALUE");
            const qsizetype equals = assignment.indexOf('=');
            if (equals <= 0)
                return fail(QStringLiteral("--set %1: expected NAME=VALUE").arg(assignment));
            options.assignments.emplace_back(assignment.left(equals), assignment.mid(equals + 1));
        } else if (argument == "--insert") {
            if (!value(options.insert)) return fail("--insert needs a PDF file");
        } else if (argument == "--page") {
            QString page;
            bool ok = false;
            if (!value(page) || (options.insertPage = page.toInt(&ok), !ok))
                return fail("--page needs a page number");
        } else if (argument == "--before" || argument == "--after") {
            options.insertAfter = argument == "--after";
        } else if (argument == "--password-file") {
            if (!value(options.passwordFile)) return fail("--password-file needs a file");
        } else if (argument == "--open-password-file") {
            if (!value(options.openPasswordFile)) return fail("--open-password-file needs a file");
        } else if (argument == "--permissions-password-file") {
            if (!value(options.permissionsPasswordFile))
                return fail("--permissions-password-file needs a file");
        } else if (argument == "--batch" || argument == "--recursive") {
            (argument == "--batch" ? options.batch : options.recursive) = true;
        } else if (argument == "--mode") {
            if (!value(options.batchMode)) return fail("--mode needs same, sub or custom");
        } else if (argument == "--export-images" || argument == "--export-tiff" ||
                   argument == "--pattern") {
            if (!value(ExportOptionTarget(options, argument)))
                return fail(QStringLiteral("%1 needs a value").arg(argument));
        } else if (argument == "--defaults") {
            options.defaults = true;
        } else if (argument == "--lossless") {
            options.lossless = true;
        } else if (argument == "--skip-bad") {
            options.skipBad = true;
        } else if (argument == "-q" || argument == "--quiet") {
            options.quiet = true;
        } else if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else {
            return fail(QStringLiteral("unknown option %1").arg(argument));
        }
    }
    if (options.help || options.version) {
        parsed.options = options;
        return parsed;
    }
    if (options.batch) {
        if (options.defaults && !options.settingsFile.isEmpty())
            return fail("--defaults and --settings exclude each other");
        if (const QString error = CheckBatchOptions(options); !error.isEmpty()) return fail(error);
        parsed.options = options;
        return parsed;
    }
    if (IsExportRun(options)) {
        if (const QString error = CheckExportOptions(options); !error.isEmpty()) return fail(error);
        parsed.options = options;
        return parsed;
    }
    if (!options.batchMode.isEmpty() || options.recursive)
        return fail("--mode and --recursive go with --batch");
    if (options.inputs.isEmpty()) return fail("no input images given");
    if (options.split.isEmpty() == options.output.isEmpty())
        return fail("give either -o FILE or --split PATTERN");
    if (!options.split.isEmpty() && options.outdir.isEmpty())
        return fail("--split needs --outdir DIR");
    if (options.split.isEmpty() && !options.outdir.isEmpty())
        return fail("--outdir goes with --split");
    if (options.defaults && !options.settingsFile.isEmpty())
        return fail("--defaults and --settings exclude each other");
    parsed.options = options;
    return parsed;
}

}  // namespace picadex::cli
