/*
 * Runs each FTP operation over one reused libcurl easy handle that Impl owns. Every public method
 * first checks the account and names, then the stop flag; prepare() resets the handle and sets its
 * options, curl_easy_perform runs the operation, and finish() turns the libcurl code into a
 * TFtpResult. During the transfer, libcurl calls Impl's static Debug, Progress, Write and Read
 * functions. These share state with finish through Impl's fields: the last refusal, whether STOR
 * was sent, the listing buffer, its overflow flag and the upload source.
 */
#include "ftp/ftp_client.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

#include "ftp/remote_path.h"

namespace picadex::ftp {

namespace {

// A listing larger than this is no folder we show.
constexpr qsizetype kMaxListing = qsizetype{16} << 20;

// curl_global_init must run once per process before any handle is used; call_once ensures that
// even when clients are built from several threads.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Control characters below 32, except tab, become blanks, so a server reply or error text cannot
// split a log line or a message into several.
QString Printable(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 32 && c != u'\t') c = u' ';
    return text.trimmed();
}

}  // namespace

// Its address goes to libcurl as the user data of every callback, so it must keep a fixed address
// while a transfer runs; the unique_ptr in TFtpClient ensures that.
struct TFtpClient::Impl {
    CURL* curl = nullptr;
    // libcurl writes its text for a failure here; prepare clears the first byte so a message from
    // an earlier operation is never reported again.
    char error[CURL_ERROR_SIZE] = {};
    TFtpClient* owner = nullptr;
    QString lastRefusal;  // the last 4xx or 5xx reply of the server
    // Set by Debug once a STOR command went out, so upload knows the temporary file may exist on
    // the server.
    bool storSent = false;
    QByteArray listing;
    // Set by Write before it refuses data, so finish can tell this CURLE_WRITE_ERROR from other
    // write errors.
    bool listingTooLarge = false;
    // Non-null only during upload; Progress uses it to report upload rather than download numbers.
    QFile* source = nullptr;

    void log(const QString& line) const {
        if (owner->log_) owner->log_(line);
    }

    static int Debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
        auto* self = static_cast<Impl*>(user);
        // Only header lines and libcurl's own text are logged; transferred data is not.
        if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT && type != CURLINFO_TEXT)
            return 0;
        const QString text = QString::fromUtf8(data, static_cast<qsizetype>(size));
        for (QString line : text.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.endsWith(u'\r')) line.chop(1);
            if (line.isEmpty()) continue;
            if (type == CURLINFO_HEADER_OUT) {
                // The password goes to the server and nowhere else.
                if (line.startsWith(QLatin1String("PASS "), Qt::CaseInsensitive))
                    line = QStringLiteral("PASS ****");
                // Seeing STOR means the server may already hold the temporary file, even if the
                // transfer fails later.
                if (line.startsWith(QLatin1String("STOR "), Qt::CaseInsensitive))
                    self->storSent = true;
                self->log(QStringLiteral("> ") + Printable(line));
            } else if (type == CURLINFO_HEADER_IN) {
                // Each 4xx or 5xx reply overwrites the previous one, so finish reports the last
                // one.
                if (line.startsWith(u'4') || line.startsWith(u'5')) self->lastRefusal = line;
                self->log(QStringLiteral("< ") + Printable(line));
            } else {
                self->log(QStringLiteral("* ") + Printable(line));
            }
        }
        return 0;
    }

    static int Progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                        curl_off_t ulnow) {
        auto* self = static_cast<Impl*>(user);
        // A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which
        // finish reports as stopped.
        if (self->owner->stop_ && self->owner->stop_->load()) return 1;
        if (self->owner->progress_) {
            if (self->source) {
                self->owner->progress_(ulnow, ultotal);
            } else if (dlnow > 0) {
                self->owner->progress_(dlnow, dltotal);
            }
        }
        return 0;
    }

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        const size_t bytes = size * count;
        // For example, with 16,777,000 bytes held and a 1,000-byte chunk, the sum of 16,778,000
        // exceeds 16,777,216. Returning 0, fewer bytes than given, makes libcurl end with
        // CURLE_WRITE_ERROR.
        if (self->listing.size() + static_cast<qsizetype>(bytes) > kMaxListing) {
            self->listingTooLarge = true;
            return 0;
        }
        self->listing.append(data, static_cast<qsizetype>(bytes));
        return bytes;
    }

    static size_t Read(char* buffer, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        const qint64 got = self->source->read(buffer, static_cast<qint64>(size * count));
        // A read error aborts the upload; a read of 0 bytes at end of file tells libcurl the file
        // is complete.
        return got < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(got);
    }

    // Fresh options for one operation; the connection of the previous one is kept for reuse.
    void prepare(const TFtpAccount& account, const QString& urlPath) {
        // Resetting clears every option set by the previous operation while keeping its open
        // connection for reuse.
        curl_easy_reset(curl);
        error[0] = '\0';
        lastRefusal.clear();
        storSent = false;
        listing.clear();
        listingTooLarge = false;
        source = nullptr;
        QString host = account.host;
        // An IPv6 address needs brackets so its colons are not read as the port separator, e.g.
        // "::1" becomes "[::1]".
        if (host.contains(u':')) host = u'[' + host + u']';
        // urlPath must already be percent-encoded. A path ending in '/' names a folder for
        // libcurl; a trailing name names a file.
        const QByteArray url =
            QStringLiteral("ftp://%1:%2/%3").arg(host).arg(account.port).arg(urlPath).toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        // Only FTP may be used on this handle, whatever the URL holds.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        // The account never goes into the URL, where a trace or a message could show it.
        const QByteArray user = account.user.toUtf8();
        const QByteArray password = account.password.toUtf8();
        // libcurl copies string options, so the local buffers may go away when prepare returns.
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        // This keeps libcurl from using signals for its timeouts, which is needed outside the main
        // thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // Verbose mode is what makes libcurl call Debug at all.
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Impl::Debug);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        // Progress runs only with this set to 0, and Progress is what lets the stop flag end a
        // running transfer.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                         static_cast<long>(account.connectTimeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                         static_cast<long>(account.idleTimeoutSeconds));
        // A transfer that moves less than 1 byte per second for idleTimeoutSeconds is ended as
        // timed out.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(account.idleTimeoutSeconds));
        switch (account.secure) {
            case TFtpSecure::Plain:
                curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
                break;
            case TFtpSecure::TlsWhenOffered:
                curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
                break;
            case TFtpSecure::TlsRequired:
                curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
                break;
        }
        // TLS is negotiated with AUTH TLS, used when the secure setting asks for TLS.
        curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
        // The certificate is always checked, against the system's store unless told otherwise.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        // A value of 2 requires the certificate to name the host that was connected to.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!account.caFile.isEmpty()) {
            const QByteArray ca = account.caFile.toLocal8Bit();
            curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
        }
    }

    // Turns a libcurl result into a message for the user, naming the account's host, port or user
    // where the code points at one of them.
    TFtpResult finish(CURLcode code, const TFtpAccount& account) const {
        TFtpResult result;
        if (code == CURLE_OK) {
            result.ok = true;
            return result;
        }
        const QString detail = Printable(QString::fromUtf8(error));
        QString text;
        switch (code) {
            // A stop returns before the server's last refusal is added, since the user caused it.
            case CURLE_ABORTED_BY_CALLBACK:
                result.stopped = true;
                result.message = QStringLiteral("stopped by the user");
                return result;
            case CURLE_LOGIN_DENIED:
                text = QStringLiteral("the server refused the log-in of \"%1\"").arg(account.user);
                break;
            case CURLE_COULDNT_RESOLVE_HOST:
                text = QStringLiteral("the server \"%1\" is unknown").arg(account.host);
                break;
            case CURLE_COULDNT_CONNECT:
                text = QStringLiteral("cannot connect to %1 port %2")
                           .arg(account.host)
                           .arg(account.port);
                break;
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CACERT_BADFILE:
                text = QStringLiteral(
                           "the server's certificate was refused (%1); nothing was sent. Ask the "
                           "server's owner for a certificate the system trusts")
                           .arg(detail);
                break;
            case CURLE_USE_SSL_FAILED:
                text =
                    QStringLiteral("the server does not offer TLS, which the FTP settings require");
                break;
            case CURLE_SSL_CONNECT_ERROR:
                text = QStringLiteral("the secure connection failed (%1)").arg(detail);
                break;
            case CURLE_REMOTE_ACCESS_DENIED:
            case CURLE_FTP_COULDNT_RETR_FILE:
                text = QStringLiteral("the server refused the folder or file");
                break;
            case CURLE_OPERATION_TIMEDOUT:
                text = QStringLiteral("the server stopped answering");
                break;
            case CURLE_QUOTE_ERROR:
                text = QStringLiteral("the server refused to give the file its name");
                break;
            case CURLE_WRITE_ERROR:
                // Only a write error caused by this file's listing limit gets its own text; other
                // write errors fall through to libcurl's wording.
                if (listingTooLarge) {
                    text = QStringLiteral("the folder listing is too large");
                    break;
                }
                [[fallthrough]];
            default:
                text = QString::fromUtf8(curl_easy_strerror(code));
                // The error buffer is added only when it says more than libcurl's generic text.
                if (!detail.isEmpty() && detail != text)
                    text += QStringLiteral(" (%1)").arg(detail);
                break;
        }
        // For example, "the server refused the folder or file; the server said: 550 Permission
        // denied".
        if (!lastRefusal.isEmpty())
            text += QStringLiteral("; the server said: %1").arg(Printable(lastRefusal));
        result.message = text;
        return result;
    }
};

TFtpClient::TFtpClient(TFtpAccount account)
    : account_(std::move(account)), impl_(std::make_unique<Impl>()) {
    GlobalInit();
    // curl_easy_init may return null; each operation then checks for this and returns a refusal
    // instead of using the handle.
    impl_->curl = curl_easy_init();
    // Callbacks reach log_, progress_ and stop_ through owner, so it is set before any operation
    // can run.
    impl_->owner = this;
}

TFtpClient::~TFtpClient() {
    if (impl_->curl) curl_easy_cleanup(impl_->curl);
}

// For example, "scan.pdf" goes up as "scan.pdf.part".
QString TFtpClient::TemporaryName(const QString& remoteName) {
    return remoteName + QStringLiteral(".part");
}

namespace {

// A result that is neither ok nor stopped, with only the message set.
TFtpResult Refused(const QString& message) {
    TFtpResult result;
    result.message = message;
    return result;
}

// Checks what goes into the URL and onto the control connection before anything is sent.
QString AccountProblem(const TFtpAccount& account, const QStringList& folders,
                       const QString& name = {}) {
    if (QString problem = HostProblem(account.host); !problem.isEmpty()) return problem;
    if (account.port < 1 || account.port > 65535)
        return QStringLiteral("the FTP port %1 is not 1 to 65535").arg(account.port);
    // User and password are sent as USER and PASS lines on the control connection, so CR, LF or
    // NUL would end the command early.
    for (const QString& text : {account.user, account.password}) {
        if (text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0)))
            return QStringLiteral("the user name or password holds a line break");
    }
    for (const QString& folder : folders) {
        if (QString problem = NameProblem(folder); !problem.isEmpty())
            return QStringLiteral("the remote folder is refused: %1").arg(problem);
    }
    // Only a null name, as the default gives, skips the check; an empty but non-null name reaches
    // NameProblem and is refused.
    if (!name.isNull()) {
        if (QString problem = NameProblem(name); !problem.isEmpty())
            return QStringLiteral("the file name is refused: %1").arg(problem);
    }
    return {};
}

}  // namespace

TFtpResult TFtpClient::checkLogin() {
    if (!impl_->curl) return Refused(QStringLiteral("the FTP library did not start"));
    if (QString problem = AccountProblem(account_, {}); !problem.isEmpty()) return Refused(problem);
    // A stop flag that is already set ends the operation as stopped before any connection is made.
    if (stop_ && stop_->load()) return impl_->finish(CURLE_ABORTED_BY_CALLBACK, account_);
    // An empty path means the login folder, and NOBODY fetches no listing, so only the log-in
    // runs.
    impl_->prepare(account_, QString());
    curl_easy_setopt(impl_->curl, CURLOPT_NOBODY, 1L);
    return impl_->finish(curl_easy_perform(impl_->curl), account_);
}

TFtpResult TFtpClient::enterFolders(const QStringList& folders, bool create) {
    if (!impl_->curl) return Refused(QStringLiteral("the FTP library did not start"));
    if (QString problem = AccountProblem(account_, folders); !problem.isEmpty())
        return Refused(problem);
    if (stop_ && stop_->load()) return impl_->finish(CURLE_ABORTED_BY_CALLBACK, account_);
    impl_->prepare(account_, EscapedFolderPath(folders));
    curl_easy_setopt(impl_->curl, CURLOPT_NOBODY, 1L);
    // With RETRY, a folder that cannot be entered is made with MKD and entered again; CWD is also
    // retried when MKD fails.
    curl_easy_setopt(
        impl_->curl, CURLOPT_FTP_CREATE_MISSING_DIRS,
        static_cast<long>(create ? CURLFTP_CREATE_DIR_RETRY : CURLFTP_CREATE_DIR_NONE));
    return impl_->finish(curl_easy_perform(impl_->curl), account_);
}

TFtpResult TFtpClient::list(const QStringList& folders, TListing& listing) {
    // Cleared first, so a failed call never leaves stale entries in the caller's listing.
    listing = {};
    if (!impl_->curl) return Refused(QStringLiteral("the FTP library did not start"));
    if (QString problem = AccountProblem(account_, folders); !problem.isEmpty())
        return Refused(problem);
    if (stop_ && stop_->load()) return impl_->finish(CURLE_ABORTED_BY_CALLBACK, account_);
    impl_->prepare(account_, EscapedFolderPath(folders));
    curl_easy_setopt(impl_->curl, CURLOPT_WRITEFUNCTION, &Impl::Write);
    curl_easy_setopt(impl_->curl, CURLOPT_WRITEDATA, impl_.get());
    TFtpResult result = impl_->finish(curl_easy_perform(impl_->curl), account_);
    // Parsed only on success; the buffer is emptied in either case so a large listing is not kept.
    if (result.ok) listing = ParseListing(impl_->listing);
    impl_->listing.clear();
    return result;
}

TFtpResult TFtpClient::upload(const QString& localFile, const QStringList& folders,
                              const QString& remoteName) {
    if (!impl_->curl) return Refused(QStringLiteral("the FTP library did not start"));
    if (QString problem = AccountProblem(account_, folders, remoteName); !problem.isEmpty())
        return Refused(problem);
    // The file stays open on this stack frame for the whole transfer; Read reaches it through
    // impl_->source.
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return Refused(QStringLiteral("%1: %2").arg(localFile, file.errorString()));
    if (stop_ && stop_->load()) return impl_->finish(CURLE_ABORTED_BY_CALLBACK, account_);

    const QString temporary = TemporaryName(remoteName);
    // No trailing slash follows the temporary name, so libcurl stores a file under it inside the
    // folders.
    impl_->prepare(account_, EscapedFolderPath(folders) +
                                 QString::fromLatin1(QUrl::toPercentEncoding(temporary)));
    impl_->source = &file;
    curl_easy_setopt(impl_->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(impl_->curl, CURLOPT_READFUNCTION, &Impl::Read);
    curl_easy_setopt(impl_->curl, CURLOPT_READDATA, impl_.get());
    // Giving the size lets Progress report the expected total of the upload.
    curl_easy_setopt(impl_->curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    curl_easy_setopt(impl_->curl, CURLOPT_FTP_CREATE_MISSING_DIRS,
                     static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    // The rename runs only after the server confirmed the whole file with its 226.
    const QByteArray from = ("RNFR " + temporary).toUtf8();
    const QByteArray to = ("RNTO " + remoteName).toUtf8();
    // libcurl runs post-quote commands only after a successful transfer. A refused rename gives
    // CURLE_QUOTE_ERROR, which finish words as a name refusal. These commands are not
    // percent-encoded, but the name passed NameProblem, so it holds no line break.
    curl_slist* rename = curl_slist_append(nullptr, from.constData());
    rename = curl_slist_append(rename, to.constData());
    curl_easy_setopt(impl_->curl, CURLOPT_POSTQUOTE, rename);
    const CURLcode code = curl_easy_perform(impl_->curl);
    // The option is cleared before the list is freed, so the handle never points at freed memory.
    curl_easy_setopt(impl_->curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(rename);
    TFtpResult result = impl_->finish(code, account_);
    // For example, a rename refused after a complete upload leaves "scan.pdf.part" on the server,
    // and the caller learns of it here.
    if (!result.ok && impl_->storSent) result.leftOnServer = temporary;
    // Cleared because the file it points to goes away when upload returns.
    impl_->source = nullptr;
    return result;
}

}  // namespace picadex::ftp
