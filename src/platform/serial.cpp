#include "platform/serial.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QSocketNotifier>
#include <algorithm>
#include <cstring>

#include "platform/ini.h"
#include "platform/sys_error.h"
#include "platform/system.h"
#include "platform/uidx.h"

namespace {

speed_t speed_code(int speed) {
    switch (speed) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B0;
    }
}

// ttyS2 before ttyS10.
bool natural_less(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isdigit(static_cast<unsigned char>(a[i])) &&
            isdigit(static_cast<unsigned char>(b[j]))) {
            size_t i2 = i, j2 = j;
            while (i2 < a.size() && isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
            while (j2 < b.size() && isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
            std::string na = a.substr(i, i2 - i), nb = b.substr(j, j2 - j);
            na.erase(0, std::min(na.find_first_not_of('0'), na.size() - 1));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size() - 1));
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = i2;
            j = j2;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

// A legacy ttyS node exists whether or not a UART sits behind it; the kernel reports type 0 then.
bool ttys_has_hardware(const std::string& name) {
    auto t = read_file_bytes("/sys/class/tty/" + name + "/type");
    if (!t) return true;
    return val(*t) != 0;
}

}  // namespace

std::string serial_open_error(const std::string& dev, int err) {
    std::string t = dev + ": " + sys_error_text(err);
    struct stat st {};
    if (err == EBUSY) return t + " (another program has the port open)";
    if ((err == EACCES || err == EPERM) && ::stat(dev.c_str(), &st) == 0) {
        // Serial devices belong to a group (dialout on Debian); its members may open them.
        if (const group* g = ::getgrgid(st.st_gid)) {
            t += " (the device is for the group ";
            t += g->gr_name;
            t += ": add the user to it and log in again)";
        }
    }
    return t;
}

int serial_settings_speed(const std::string& settings) {
    int v = static_cast<int>(val(settings));
    return speed_code(v) == B0 ? 0 : v;
}

std::vector<std::string> serial_devices_order(
    const std::vector<std::string>& names,
    const std::function<bool(const std::string&)>& hardware) {
    std::vector<std::string> r;
    for (const std::string prefix : {"ttyS", "ttyUSB", "ttyACM"}) {
        std::vector<std::string> group;
        for (const auto& n : names) {
            if (n.size() <= prefix.size() || n.compare(0, prefix.size(), prefix) != 0) continue;
            if (n.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
            if (prefix == "ttyS" && !hardware(n)) continue;
            group.push_back(n);
        }
        std::sort(group.begin(), group.end(), natural_less);
        for (const auto& n : group) r.push_back("/dev/" + n);
    }
    return r;
}

std::vector<std::string> serial_devices_found() {
    std::vector<std::string> names;
    QDir d("/dev");
    for (const QString& e : d.entryList({"ttyS*", "ttyUSB*", "ttyACM*"}, QDir::System))
        names.push_back(e.toStdString());
    return serial_devices_order(names, ttys_has_hardware);
}

std::string serial_port_device(int n) {
    if (n < 1 || n > 8) return "";
    std::string v = ini_get(prog_file("pelmora.ini"), "Main", "COM" + std::to_string(n));
    if (!v.empty()) return v;
    auto found = serial_devices_found();
    return static_cast<size_t>(n) <= found.size() ? found[uidx(n - 1)] : "";
}

std::vector<std::string> serial_port_list() {
    std::vector<std::string> r;
    for (int n = 1; n <= 8; ++n) r.push_back(serial_port_device(n));
    return r;
}

bool serial_drain_wait(const std::function<int()>& queued, int ms) {
    for (int64_t until = mono_ms() + ms;;) {
        if (queued() <= 0) return true;
        if (mono_ms() >= until) return false;
        ::poll(nullptr, 0, 2);
    }
}

SerialPort& garmin() {
    static SerialPort* p = new SerialPort;  // lives for the whole run
    return *p;
}

SerialPort::SerialPort() = default;

SerialPort::~SerialPort() {
    if (fd_ >= 0) ::close(fd_);
}

void SerialPort::set_CommPort(int n) {
    if (n == comm_port_) return;
    if (PortOpen()) set_PortOpen(false);
    comm_port_ = n;
}

void SerialPort::set_PortOpen(bool open) {
    if (!open) {
        if (fd_ < 0) return;
        delete notifier_;
        notifier_ = nullptr;
        // What was written last (the acknowledgement that ends a transfer) must reach the line
        // before the port goes, but a line that never takes it must not hold the program: the
        // output queue is watched for a bounded time, then dropped.
        const int fd = fd_;
        if (!serial_drain_wait(
                [fd] {
                    int queued = 0;
                    return ioctl(fd, TIOCOUTQ, &queued) == 0 ? queued : 0;
                },
                serial_drain_ms))
            (void)tcflush(fd_, TCOFLUSH);
        (void)ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
        device_.clear();
        in_buf_.clear();
        gone_ = false;
        return;
    }
    if (fd_ >= 0) throw SerialFault(serial_err_already_open, "Port already open");
    std::string dev = serial_port_device(comm_port_);
    if (dev.empty()) throw SerialFault(serial_err_invalid_port, "Invalid port number");
    int speed = serial_settings_speed(Settings);
    if (speed == 0) throw SerialFault(380, "Invalid property value");
    int fd = ::open(dev.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        if (e == ENOENT || e == ENXIO || e == ENODEV)
            throw SerialFault(serial_err_invalid_port, "Invalid port number");
        throw SerialFault(serial_err_unavailable, serial_open_error(dev, e));
    }
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        int e = errno;
        ::close(fd);
        throw SerialFault(serial_err_invalid_port, dev + ": " + sys_error_text(e));
    }
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSTOPB | PARENB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed_code(speed));
    cfsetospeed(&tio, speed_code(speed));
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        int e = errno;
        ::close(fd);
        throw SerialFault(serial_err_unavailable, dev + ": " + sys_error_text(e));
    }
    // Receivers powered from the modem lines need DTR and RTS; a pty has no modem lines, which
    // is no reason to fail.
    int bits = TIOCM_DTR | TIOCM_RTS;
    (void)ioctl(fd, TIOCMBIS, &bits);
    // No other program may open the port while we hold it and write into a transfer (opening
    // it then fails with "Device or resource busy"). Released again on close.
    if (ioctl(fd, TIOCEXCL) != 0) {
        int e = errno;
        ::close(fd);
        throw SerialFault(serial_err_unavailable, dev + ": " + sys_error_text(e));
    }
    // Stale input from before the open is dropped. Output is not: on a pseudo terminal the
    // output queue is what the other side has not read yet, such as the last acknowledgement of
    // the operation before.
    tcflush(fd, TCIFLUSH);
    fd_ = fd;
    device_ = dev;
    in_buf_.clear();
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { on_readable(); });
}

void SerialPort::Output(const std::string& bytes) {
    if (fd_ < 0) throw SerialFault(serial_err_not_open, "Operation not valid: Port is closed");
    if (gone_) throw SerialFault(serial_err_gone, device_ + ": " + std::strerror(EIO));
    size_t done = 0;
    int64_t deadline = mono_ms() + 5000;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EIO || errno == ENXIO || errno == ENODEV)) {
            const int e = errno;
            gone_ = true;
            throw SerialFault(serial_err_gone, device_ + ": " + std::strerror(e));
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            throw SerialFault(serial_err_write, device_ + ": " + sys_error_text(errno));
        int64_t left = deadline - mono_ms();
        if (left <= 0) throw SerialFault(serial_err_write, device_ + ": write timed out");
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 100)));
    }
}

std::string SerialPort::Input() {
    std::string r;
    r.swap(in_buf_);
    return r;
}

void SerialPort::read_available() {
    if (fd_ < 0) return;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            in_buf_.append(buf, static_cast<size_t>(n));
            received_ += static_cast<uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A raw terminal with VMIN 0 reads 0 when nothing waits, and also once it was hung up
        // (a USB adapter pulled out, a pty whose master closed): the hang-up shows in poll. An
        // error or a hang-up means the other end went away: stop listening rather than wake up
        // for it forever.
        bool gone = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
        if (!gone) {
            pollfd p{fd_, POLLIN, 0};
            gone = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
        }
        if (gone) {
            gone_ = true;
            if (notifier_) notifier_->setEnabled(false);
        }
        break;
    }
}

void SerialPort::dispatch() {
    if (in_event_ || RThreshold <= 0 || in_buf_.empty()) return;
    if (static_cast<int>(in_buf_.size()) < RThreshold) return;
    if (!OnComm) return;
    in_event_ = true;
    try {
        OnComm(2);
    } catch (...) {
        in_event_ = false;
        throw;
    }
    in_event_ = false;
}

void SerialPort::on_readable() {
    size_t before = in_buf_.size();
    read_available();
    if (in_buf_.size() != before) arrived_ = true;
    dispatch();
}

void SerialPort::pump(int ms) {
    if (fd_ < 0) {
        if (ms > 0) {
            ++waits_;
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, ms);
        }
        return;
    }
    if (notifier_ && !notifier_->isEnabled()) {
        if (ms > 0) {
            ++waits_;
            ::poll(nullptr, 0, ms);
        }
        return;
    }
    // Bytes the event loop took in while the caller processed events may complete the reply
    // it waits for: give it the chance to look before sleeping a whole pass.
    if (arrived_) {
        arrived_ = false;
        ms = 0;
    }
    if (ms > 0) ++waits_;
    pollfd p{fd_, POLLIN, 0};
    int r = ::poll(&p, 1, ms < 0 ? 0 : ms);
    if (r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) read_available();
    dispatch();
}
