#include "platform/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <cstdlib>

#include "platform/system.h"

namespace {
constexpr qint64 max_text = static_cast<qint64>(single_instance_max_text);

// A folder that exists, is no symbolic link, belongs to this user and is closed to all others.
bool private_folder(const std::string& path) {
    ::mkdir(path.c_str(), 0700);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QPointer<QLocalServer>& server() {
    static QPointer<QLocalServer> s;
    return s;
}

QByteArray frame_text(const std::string& text) {
    QByteArray b;
    quint32 n = static_cast<quint32>(text.size());
    b.append(static_cast<char>(n >> 24)).append(static_cast<char>(n >> 16));
    b.append(static_cast<char>(n >> 8)).append(static_cast<char>(n));
    b.append(text.data(), static_cast<qsizetype>(text.size()));
    return b;
}
}  // namespace

std::string single_instance_socket_path() {
    std::string base;
    const char* rt = std::getenv("XDG_RUNTIME_DIR");
    if (rt && *rt && private_folder(rt)) {
        base = std::string(rt) + "/pelmora";
    } else {
        base = "/tmp/pelmora-" + std::to_string(::getuid());
    }
    if (!private_folder(base)) return "";
    QString home = QDir(QString::fromLocal8Bit(prog_dir())).canonicalPath();
    QByteArray h = QCryptographicHash::hash(home.toUtf8(), QCryptographicHash::Sha256).toHex();
    return base + "/" + h.left(24).toStdString() + ".sock";
}

bool single_instance_other_running(int timeout_ms) {
    std::string path = single_instance_socket_path();
    if (path.empty()) return false;
    QLocalSocket s;
    s.connectToServer(QString::fromLocal8Bit(path));
    bool up = s.waitForConnected(timeout_ms);
    s.abort();
    return up;
}

bool single_instance_send(const std::string& text, int timeout_ms) {
    std::string path = single_instance_socket_path();
    if (path.empty() || static_cast<qint64>(text.size()) > max_text) return false;
    QLocalSocket s;
    s.connectToServer(QString::fromLocal8Bit(path));
    if (!s.waitForConnected(timeout_ms)) return false;
    s.write(frame_text(text));
    if (!s.waitForBytesWritten(timeout_ms)) return false;
    int64_t end = mono_ms() + timeout_ms;
    QByteArray reply;
    while (reply.size() < 3 && mono_ms() < end) {
        if (!s.waitForReadyRead(static_cast<int>(end - mono_ms()))) break;
        reply += s.readAll();
    }
    s.abort();
    return reply.startsWith("OK\n");
}

bool single_instance_listen(std::function<void(const std::string&)> received) {
    std::string path = single_instance_socket_path();
    if (path.empty()) return false;
    auto* srv = new QLocalServer();
    srv->setSocketOptions(QLocalServer::UserAccessOption);
    QString name = QString::fromLocal8Bit(path);
    if (!srv->listen(name)) {
        // A socket left by an instance that ended without removing it.
        if (single_instance_other_running(500)) {
            delete srv;
            return false;
        }
        QLocalServer::removeServer(name);
        if (!srv->listen(name)) {
            delete srv;
            return false;
        }
    }
    ::chmod(path.c_str(), 0600);
    server() = srv;
    QObject::connect(srv, &QLocalServer::newConnection, srv, [srv, received] {
        while (QLocalSocket* c = srv->nextPendingConnection()) {
            auto buf = std::make_shared<std::string>();
            QObject::connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
            QObject::connect(c, &QLocalSocket::readyRead, c, [c, buf, received] {
                QByteArray in = c->readAll();
                buf->append(in.constData(), static_cast<size_t>(in.size()));
                std::string text;
                HandoverTake r = single_instance_take(*buf, text);
                if (r == HandoverTake::refused) {
                    c->abort();
                    return;
                }
                if (r == HandoverTake::need_more) return;
                buf->clear();
                c->write("OK\n");
                c->flush();
                // The acknowledgement goes out first: what the text starts may open dialogs.
                QTimer::singleShot(0, [received, text] { received(text); });
            });
        }
    });
    return true;
}

HandoverTake single_instance_take(std::string& buf, std::string& text) {
    if (buf.size() < 4) return HandoverTake::need_more;
    auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(buf[i])); };
    uint32_t n = (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
    if (n > single_instance_max_text) return HandoverTake::refused;
    if (buf.size() - 4 < n) return HandoverTake::need_more;
    text.assign(buf, 4, n);
    buf.erase(0, 4 + static_cast<size_t>(n));
    return HandoverTake::text;
}

void single_instance_stop() {
    if (QLocalServer* s = server()) {
        s->close();
        delete s;
    }
}
