// picadex-cli: converts images to PDF from the command line.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "cli/cli_batch.h"
#include "cli/cli_checks.h"
#include "cli/cli_export.h"
#include "cli/cli_inputs.h"
#include "cli/cli_options.h"
#include "cli/cli_progress.h"
#include "cli/cli_scan.h"
#include "cli/cli_secrets.h"
#include "cli/cli_settings_list.h"
#include "cli/cli_stdio.h"
#include "cli/cli_text.h"
#include "cli/cli_upload.h"
#include "cli/cli_watermarks.h"
#include "convert/build_pdf_by_images.h"
#include "convert/build_setup.h"
#include "convert/ocr/text_recognition.h"
#include "convert/vx_finishing.h"
#include "convert/vx_security.h"
#include "imaging/file_names.h"
#include "imaging/imaging_limits.h"
#include "pdf/paper_sizes.h"
#include "pdf/vellix.h"
#include "settings/keyring/keychain_store.h"
#include "settings/property_walker.h"
#include "settings/settings_session.h"
#include "settings/stored_value.h"
#include "settings/value_rules.h"

using namespace picadex;

namespace {

// Process exit status: 0 written; 1 written but some images, TIFF pages or scanned pages were
// skipped, or some split documents failed; 2 bad command line or settings; 3 nothing written; 4
// written but not uploaded.
enum ExitCode {
    kWritten = 0,
    kWrittenWithSkips = 1,
    kUsage = 2,
    kNothingWritten = 3,
    kNotUploaded = 4,
};

// One image from standard input is held in a file; more than this is not an image we take.
constexpr qint64 kMaxStandardInput = qint64{2} << 30;

// Prints the message escaped, followed by the help hint, on stderr and returns kUsage, so a caller
// can write `return UsageError(...)`.
int UsageError(const QString& message) {
    std::fprintf(stderr, "picadex-cli: %s\nTry 'picadex-cli --help'.\n",
                 cli::Printable(message).constData());
    return kUsage;
}

// Sets one published setting from its text; enumerations take a value name or a number,
// Booleans also "true" and "false".
QString Assign(TBaseSettings& object, const TPublishedProperty& property, const QString& text) {
    // The text is kept as it is unless one of the known forms below matches; fromStoredValue then
    // converts it the same way it converts a loaded value.
    QVariant stored = text;
    if (property.kind == TPropertyKind::Boolean) {
        // Case is ignored, so "True" becomes 1. Any other text, such as "1", passes through
        // unchanged for fromStoredValue to judge.
        if (text.compare("true", Qt::CaseInsensitive) == 0) stored = 1;
        if (text.compare("false", Qt::CaseInsensitive) == 0) stored = 0;
    } else if (property.kind == TPropertyKind::Enumeration) {
        // A name's position in enumNames picks the enumerator value at that index. Text that is
        // not a name, such as a number, is passed on unchanged.
        const qsizetype index = property.enumNames().indexOf(text);
        if (index >= 0)
            stored = static_cast<int>(property.meta.enumerator().value(static_cast<int>(index)));
    }
    // Empty when the text cannot be converted to the property's type.
    std::optional<QVariant> value = fromStoredValue(property, stored);
    // The limits that loading applies; a typed value outside them is refused, not moved.
    const TValueRule* rule = findValueRule(object.valueRules(), property.name());
    // The range check runs only when the object has a rule for this name, and the value is
    // compared as a double.
    if (value && rule && !withinValueRule(*rule, value->toDouble())) {
        return QStringLiteral("--set %1: \"%2\" is outside the accepted values (%3)")
            .arg(property.name(), text, QString::fromStdString(describeValueRule(*rule)));
    }
    // write returns false when the property refuses the converted value.
    if (!value || !property.meta.write(&object, *value)) {
        return QStringLiteral("--set %1: \"%2\" is not a valid value").arg(property.name(), text);
    }
    // A page size is a name from the paper table (or empty: the page takes the image's size).
    if (QLatin1String(property.name()) == QLatin1String("PageSize") && !text.isEmpty() &&
        !pdf::PaperSizeInPoints(text.toStdString())) {
        QStringList names;
        for (const pdf::PaperSize& paper : pdf::PaperSizes())
            names << QString::fromStdString(std::string(paper.name));
        return QStringLiteral("--set PageSize: \"%1\" is not a page size; one of %2")
            .arg(text, names.join(QStringLiteral(", ")));
    }
    return {};
}

// Applies the --set pairs in command-line order and stops at the first error. Conversion settings
// are searched first, so a name that exists in both objects is set on the conversion object.
QString ApplyAssignments(TSettingsSession& session,
                         const std::vector<std::pair<QString, QString>>& assignments) {
    const QList<TPublishedProperty> conversion =
        publishedProperties(TImagetoPdfSettings::staticMetaObject);
    const QList<TPublishedProperty> application =
        publishedProperties(TSecuritySet::staticMetaObject);
    for (const auto& [name, text] : assignments) {
        if (const TPublishedProperty* property = findPublishedProperty(conversion, name)) {
            if (QString error = Assign(session.conversion(), *property, text); !error.isEmpty())
                return error;
        } else if (const TPublishedProperty* other = findPublishedProperty(application, name)) {
            if (QString error = Assign(session.application(), *other, text); !error.isEmpty())
                return error;
        } else {
            return QStringLiteral("--set %1: no such setting").arg(name);
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    // The application object and its names are set up before any settings session is created.
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(kOrganisationName);
    QCoreApplication::setApplicationName(kApplicationName);
    // The image library starts here, before any other thread could run.
    imaging::ConfigureImaging(imaging::ImagingLimits{});

    // Names are taken as the bytes they are: Qt's own list turns bytes that are not UTF-8 into
    // U+FFFD, and such a file could no longer be found or written.
    QStringList arguments;
    // argv[0] is included, so the list has the same layout as argv.
    for (int i = 0; i < argc; ++i) arguments << imaging::DecodeFileName(argv[i]);
    const cli::TParsedCommandLine parsed = cli::ParseCommandLine(arguments);
    // An empty `options` means the command line was refused; `parsed.error` says why.
    if (!parsed.options) return UsageError(parsed.error);
    const cli::TCliOptions& options = *parsed.options;
    // --help and --version return before any settings are read.
    if (options.help) {
        std::fputs(qUtf8Printable(cli::UsageText()), stdout);
        return kWritten;
    }
    if (options.version) {
        std::printf("picadex-cli %s\n", PICADEX_VERSION);
        return kWritten;
    }

    // Protection passwords are never read here: they come from files, not the keyring (only the
    // FTP password of --upload may come from there).
    std::unique_ptr<TSettingsSession> session;
    // An explicit settings file must exist as a regular file. --defaults is not consulted on this
    // path.
    if (!options.settingsFile.isEmpty()) {
        if (!QFileInfo(options.settingsFile).isFile()) {
            return UsageError(
                QStringLiteral("--settings %1: no such file").arg(options.settingsFile));
        }
        session = std::make_unique<TSettingsSession>(
            TSettingsLocation::iniFile(options.settingsFile), nullptr);
        session->load();
    } else {
        session = std::make_unique<TSettingsSession>(TSettingsLocation::native(), nullptr);
        // --defaults skips loading, so the session keeps its built-in values.
        if (!options.defaults) session->load();
    }
    // --set is applied after loading, so it overrides stored values. It comes before --ocr and
    // --lossless, which therefore override it.
    if (const QString error = ApplyAssignments(*session, options.assignments); !error.isEmpty()) {
        return UsageError(error);
    }
    if (!options.ocr.isEmpty()) {
        QString missing;
        // The language data is checked before OCR is switched on, so a missing language is
        // reported as a usage error.
        if (!OcrLanguagesInstalled(options.ocr, &missing)) {
            return UsageError(QStringLiteral("--ocr %1: %2").arg(options.ocr, missing));
        }
        session->conversion().hOcr = true;
        session->conversion().hOcrLanguage = options.ocr;
    }
    // With hOutputtype 0, TPrepareOptions::FromSettings sets SmallOutput to false; with
    // hNormalCompress false, PrepareImage then has no JPEG quality change to make.
    if (options.lossless) {
        session->application().hOutputtype = 0;
        session->conversion().hNormalCompress = false;
    }
    // The listing shows the settings after loading, --set, --ocr and --lossless.
    if (options.listSettings) {
        std::fputs(
            qUtf8Printable(cli::SettingsListing(session->conversion(), session->application())),
            stdout);
        return kWritten;
    }

    // The upload's server, folder and password are settled before anything is written.
    std::optional<cli::TUploadPlan> upload;
    if (options.upload) {
        QString error;
        // Planned before any input is read, so a bad server, path or output name ends the run as a
        // usage error before work starts.
        upload = cli::PlanUpload(session->application(), options.output, error);
        if (!upload) return UsageError(error);
        // A password file takes precedence over the keyring.
        if (!options.ftpPasswordFile.isEmpty()) {
            std::optional<QString> secret = cli::ReadSecret(options.ftpPasswordFile, error);
            if (!secret) return UsageError(error);
            upload->account.password = *secret;
        } else {
            // The desktop program keeps the FTP password in the keyring.
            TKeychainStore keyring;
            const TSecretResult stored =
                keyring.read(session->application().RegistryKey + QStringLiteral("/FTPPassword"));
            // Only Unavailable gets a note. Any other failed status leaves the password empty
            // without a message, and the run continues either way.
            if (stored.ok()) {
                upload->account.password = stored.text;
            } else if (stored.status == TSecretResult::Status::Unavailable) {
                std::fprintf(stderr,
                             "picadex-cli: the keyring did not give the FTP password (%s)\n",
                             qUtf8Printable(stored.error));
            }
        }
    }
    // Listing devices returns its own exit code and converts nothing.
    if (options.listDevices) return cli::ListScanDevices();

    // Every input is looked at before anything is converted; with --skip-bad a bad one stays in
    // its place and the build reports and skips it.
    QStringList given = options.inputs;
    // QTemporaryDir removes its folder when main returns, which takes the spooled input and
    // out.pdf with it.
    QTemporaryDir stdioFolder;  // private: standard input and output pass through it
    if (!stdioFolder.isValid()) {
        std::fprintf(stderr, "picadex-cli: no private folder: %s\n",
                     qUtf8Printable(stdioFolder.errorString()));
        return kNothingWritten;
    }
    QTemporaryDir scanFolder;  // the scanned pages, until they are built
    bool scanIncomplete = false;
    if (options.scan) {
        const cli::TScannedInputs scanned = cli::ScanInputs(options, *session, scanFolder.path());
        // A nonzero code from the scan ends the run with that code.
        if (scanned.exitCode != 0) return scanned.exitCode;
        given = scanned.files;
        scanIncomplete = scanned.incomplete;
    }
    // Taken by reference, so each "-" is replaced in place by the spooled file's path and the
    // input order is kept.
    for (QString& input : given) {
        if (input == QLatin1String("-")) {
            QString error;
            input = cli::SpoolStandardInput(stdioFolder.path(), kMaxStandardInput, error);
            if (input.isEmpty()) {
                std::fprintf(stderr, "picadex-cli: -: %s\n", qUtf8Printable(error));
                return kNothingWritten;
            }
            continue;
        }
        // With --skip-bad or --batch, inputs are not checked here.
        if (options.skipBad || options.batch) continue;  // the batch checks its folders itself
        if (const QString problem = cli::InputProblem(input); !problem.isEmpty()) {
            std::fprintf(stderr, "picadex-cli: %s: %s\n", cli::Printable(input).constData(),
                         qUtf8Printable(problem));
            return kNothingWritten;
        }
    }
    const bool toStandardOutput = cli::IsStandardOutputName(options.output);
    // Export and batch runs choose their own output places, so only single-document runs check the
    // folder here.
    if (!options.batch && !cli::IsExportRun(options)) {
        QString folder;
        if (!options.split.isEmpty()) {
            // In split mode the output folder is created first so that OutputFolderProblem can
            // check it. Otherwise the folder is that of --output, and a bare "out.pdf" gives ".".
            QDir().mkpath(options.outdir);
            folder = options.outdir;
        } else if (!toStandardOutput) {
            folder = QFileInfo(options.output).path();
        }
        if (!folder.isEmpty()) {
            if (const QString problem = cli::OutputFolderProblem(folder); !problem.isEmpty()) {
                std::fprintf(stderr, "picadex-cli: %s: %s\n", cli::Printable(folder).constData(),
                             qUtf8Printable(problem));
                return kNothingWritten;
            }
        }
    }

    const cli::TInputList inputs = cli::ExpandInputs(given);
    // Missing inputs stay in their place; the build reports them as failed images.
    QStringList images = inputs.images;
    // An export run that found images ends here. One with no images falls through to the error
    // below.
    if (cli::IsExportRun(options) && !images.isEmpty()) return cli::RunExport(options, images);
    if (images.isEmpty() && !options.batch) {
        std::fprintf(stderr, "picadex-cli: the inputs hold no images\n");
        return kNothingWritten;
    }

    // Secrets come from files only; a given password turns protection on with it.
    TImagetoPdfSettings& conversion = session->conversion();
    // The password of the PDF given with --insert. It is only used to open that file and is never
    // stored in the settings.
    QString existingPassword;
    // The pairs are copied, but each target is a pointer, so the secret is written into the
    // session or into existingPassword.
    for (auto [file, target] :
         {std::pair{options.passwordFile, &existingPassword},
          std::pair{options.openPasswordFile, &conversion.scopenpwd},
          std::pair{options.permissionsPasswordFile, &conversion.scpermitpwd}}) {
        if (file.isEmpty()) continue;
        QString error;
        std::optional<QString> secret = cli::ReadSecret(file, error);
        if (!secret) return UsageError(error);
        *target = *secret;
    }
    // A password file switches on encryption together with the matching password flag.
    if (!options.openPasswordFile.isEmpty()) conversion.scencrypt = conversion.scisopenpwd = true;
    if (!options.permissionsPasswordFile.isEmpty())
        conversion.scencrypt = conversion.scispermitpwd = true;
    // Protection never rests on a password that is not there (the keyring is never asked here).
    const TVXSecurity security = SecurityFromSettings(conversion);
    // Protection that the settings ask for without a password behind it is refused as a usage
    // error.
    if (security.MissingOpenPassword() || security.MissingPermissionsPassword()) {
        return UsageError(
            "the settings ask for password protection: give --open-password-file or "
            "--permissions-password-file");
    }
    // A password that is given but refused ends the run with kNothingWritten, not kUsage.
    if (const QString problem = security.PasswordProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "picadex-cli: nothing written: %s\n", qUtf8Printable(problem));
        return kNothingWritten;
    }

    std::shared_ptr<const TWatermarkList> watermarks;
    if (!options.watermarksFile.isEmpty()) {
        QString error;
        watermarks = cli::ReadWatermarkOption(options.watermarksFile, error, stderr);
        if (!watermarks) return UsageError(error);
    }

    // A batch run takes the session and watermarks and returns its own code. Everything below
    // handles a single document.
    if (options.batch) return cli::RunBatch(options, *session, stdout, stderr, watermarks);

    if (!options.insert.isEmpty()) {
        pdf::TVellix probe;
        // Opens the PDF to insert into before any conversion, so a wrong password or a damaged
        // file stops the run early. The load notes are printed as detail.
        const auto opened = TVXPlugin::OpenPdf(probe, options.insert, existingPassword);
        if (opened != TVXPlugin::Opened) {
            std::fprintf(stderr, "%s\n",
                         cli::Printable(OpenResultText(options.insert, opened)).constData());
            for (const std::string& note : probe.LastLoadNotes())
                std::fprintf(stderr, "  %s\n",
                             cli::Printable(QString::fromStdString(note)).constData());
            return kNothingWritten;
        }
    }

    // Every page of a multi-page TIFF is a page of the document, one page decoded at a time.
    QTemporaryDir pageFolder;
    if (!pageFolder.isValid()) {
        std::fprintf(stderr, "picadex-cli: no folder for TIFF pages: %s\n",
                     qUtf8Printable(pageFolder.errorString()));
        return kNothingWritten;
    }
    // Each TIFF page becomes a file of its own in pageFolder. `names` is handed to the job as its
    // name list.
    const cli::TPagedImages paged = cli::SplitTiffInputs(images, pageFolder.path());
    for (const QString& problem : paged.problems) {
        std::fprintf(stderr, "%s%s\n", options.skipBad ? "skipped: " : "", qUtf8Printable(problem));
    }
    // Problems are fatal unless --skip-bad is given and at least one page remains.
    if (!paged.problems.isEmpty() && (!options.skipBad || paged.images.isEmpty())) {
        std::fprintf(stderr, "picadex-cli: nothing written\n");
        return kNothingWritten;
    }
    images = paged.images;

    TBuildPdfbyImages job(images);
    job.nameList = paged.names;
    const TVXProperties properties =
        PropertiesFromSettings(conversion, options.insert.isEmpty() ? ProductText() : QString());
    const TmVXLayout layout = LayoutFromSettings(conversion);
    FillBuildJob(job, conversion, session->application(), properties, layout, security, watermarks);
    job.existingPdf = options.insert;
    job.existingPdfPassword = existingPassword;
    job.insertPage = options.insertPage;
    // --insert-after gives 1 and anything else gives 0.
    job.insertPosition = options.insertAfter ? 1 : 0;
    // Counted after the TIFF split, so each page counts as one image.
    cli::TCliProgress progress(static_cast<int>(images.size()), options.skipBad, options.quiet);
    progress.setVerbose(options.verbose);
    job.progress = &progress;

    const bool split = !options.split.isEmpty();
    QString target = options.output;
    // For standard output, the PDF is built in the private folder as out.pdf and copied out after
    // the build.
    if (toStandardOutput) target = QDir(stdioFolder.path()).filePath(QStringLiteral("out.pdf"));
    // Split mode overrides the target. A pattern without ".pdf" gets it appended, so "part" gives
    // outdir/part.pdf, while "Part.PDF" is kept as it is.
    if (split) {
        QDir().mkpath(options.outdir);
        QString pattern = options.split;
        if (!pattern.endsWith(".pdf", Qt::CaseInsensitive)) pattern += ".pdf";
        target = QDir(options.outdir).filePath(pattern);
    }
    const TBuildResult result = job.Build(target, split);
    if (result == TBuildResult::Cancelled || result == TBuildResult::NotFinished) {
        std::fprintf(
            stderr, "picadex-cli: nothing written%s\n",
            job.lastError.isEmpty() ? "" : cli::Printable(": " + job.lastError).constData());
        return kNothingWritten;
    }
    if (result == TBuildResult::SaveFailed) {
        // With no documents written this exits 3. When some split documents were written, it lists
        // the rest, prints the folder and exits 1.
        if (job.writtenOutputs.isEmpty()) return kNothingWritten;
        // Split mode went on after the failed documents.
        std::fprintf(stderr, "picadex-cli: these documents were not written:\n");
        for (const QString& name : job.unwrittenOutputs)
            std::fprintf(stderr, "  %s\n", cli::Printable(name).constData());
        if (!options.quiet) std::printf("%s\n", cli::Printable(options.outdir).constData());
        return kWrittenWithSkips;
    }
    // When the PDF goes to standard output, its path is not printed there, because stdout carries
    // the PDF bytes.
    if (toStandardOutput) {
        if (QString error; !cli::CopyToStandardOutput(target, error)) {
            std::fprintf(stderr, "picadex-cli: standard output: %s\n", qUtf8Printable(error));
            return kNothingWritten;
        }
    } else if (!options.quiet) {
        std::printf("%s\n", cli::Printable(split ? options.outdir : options.output).constData());
    }
    if (upload) {
        // Uploads the local file, which is the private out.pdf when the output is standard output.
        // This happens only after the copy to standard output has succeeded.
        const QString reason = cli::Upload(*upload, target, options.quiet);
        if (!reason.isEmpty()) {
            std::fprintf(stderr, "picadex-cli: %s was written but not uploaded: %s\n",
                         cli::Printable(options.output).constData(),
                         cli::Printable(reason).constData());
            return kNotUploaded;
        }
    }
    // Exits 1 when the progress counted a skipped image, a TIFF page was dropped under --skip-bad,
    // or the scan was incomplete.
    return progress.skipped() > 0 || !paged.problems.isEmpty() || scanIncomplete ? kWrittenWithSkips
                                                                                 : kWritten;
}
