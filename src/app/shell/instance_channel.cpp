/*
 * Carries the file list of a second start to the running program over a local socket. Each request
 * is one frame: a magic word, a 32-bit byte count, and then the QStringList serialised with
 * QDataStream. The listener consumes a frame only once all of it has arrived, and answers with a
 * single acknowledgement byte after the list decodes. sendFiles is the blocking client run by the
 * second start. listen and acceptConnection form the server side, which hands each decoded list to
 * filesReceived.
 */
#include "app/shell/instance_channel.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace picadex {

namespace {

// A request larger than this is not a file list from our own program.
constexpr qint64 kMaxRequestBytes = 16 * 1024 * 1024;
// The first word of every frame. A connection whose first word differs is aborted instead of being
// decoded.
constexpr quint32 kMagic = 0x50434458;  // "PCDX"
constexpr char kAck = 'K';

}  // namespace

TInstanceChannel::TInstanceChannel(QString socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)) {}

QString TInstanceChannel::defaultSocketPath(const QString& fallbackFolder) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = fallbackFolder;
    }
    return QDir(folder).filePath(QStringLiteral("picadex.socket"));
}

bool TInstanceChannel::listen() {
    server_ = new QLocalServer(this);
    // UserAccessOption limits the socket to the current user.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Clears a socket left at path_ by an earlier run, because listen fails while one still exists
    // there.
    QLocalServer::removeServer(path_);
    if (!server_->listen(path_)) {
        error_ = server_->errorString();
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &TInstanceChannel::acceptConnection);
    return true;
}

void TInstanceChannel::acceptConnection() {
    // Drains every queued connection, since one newConnection signal can stand for several
    // clients.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // readyRead can fire several times for one frame. The header is only peeked, so its
            // bytes stay in the socket until the whole frame is there.
            if (socket->bytesAvailable() > kMaxRequestBytes) {
                socket->abort();
                return;
            }
            // The request is a size followed by the list; wait until all of it is here.
            QDataStream peek(socket->peek(sizeof(quint32) * 2));
            quint32 magic = 0;
            quint32 size = 0;
            peek >> magic >> size;
            // Fewer than 8 bytes have arrived so far, so this waits for the next readyRead instead
            // of failing.
            if (peek.status() != QDataStream::Ok) {
                return;
            }
            if (magic != kMagic || size > kMaxRequestBytes) {
                socket->abort();
                return;
            }
            // For example, a 100-byte list needs 108 bytes available before anything is consumed.
            if (socket->bytesAvailable() < qint64(sizeof(quint32) * 2 + size)) {
                return;
            }
            // Discards the 8 header bytes already checked, then reads exactly size bytes of list.
            socket->read(sizeof(quint32) * 2);
            QDataStream in(socket->read(size));
            QStringList files;
            in >> files;
            if (in.status() != QDataStream::Ok) {
                socket->abort();
                return;
            }
            // The acknowledgement goes out only after the list decoded, so a true result from
            // sendFiles means the whole list arrived.
            socket->write(&kAck, 1);
            socket->flush();
            emit filesReceived(files);
        });
    }
}

bool TInstanceChannel::sendFiles(const QString& socketPath, const QStringList& files, int timeoutMs,
                                 QString* error) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        if (error) {
            *error = socket.errorString();
        }
        return false;
    }
    // The list is serialised on its own first, so that its byte size can go into the header ahead
    // of it.
    QByteArray list;
    {
        QDataStream out(&list, QIODevice::WriteOnly);
        out << files;
    }
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out << kMagic << quint32(list.size());
    }
    request += list;
    socket.write(request);
    // If the acknowledgement is already buffered after the write, waitForReadyRead is skipped,
    // because it would wait for data that never comes.
    if (!socket.waitForBytesWritten(timeoutMs) ||
        (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))) {
        if (error) {
            *error = socket.errorString();
        }
        return false;
    }
    // True only when the first byte back is the acknowledgement. A connection closed without one
    // reads empty and gives false.
    return socket.read(1) == QByteArray(1, kAck);
}

}  // namespace picadex
