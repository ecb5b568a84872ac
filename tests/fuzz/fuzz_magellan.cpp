// Magellan sentences as the receiver properties command reads them: the version request goes
// out over a real serial port (a pseudo-terminal), the input comes back as the receiver's
// answer, and the link takes it apart (line assembly, checksums, the sentence it waits for, the
// version fields). A closing "$PMGNCMD" sentence follows every answer, so that a run seldom
// waits for the full time-out of a silent receiver.
#include <QTimer>
#include <cstdlib>

#include "frame/settings.h"
#include "platform/ini.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "pty.h"
#include "receiver/garmin_ident.h"
#include "receiver/garmin_link.h"
#include "receiver/rx_settings.h"
#include "support.h"

namespace {

struct Pty : PtyPair {
    Pty() : PtyPair(O_NONBLOCK) {
        if (!ok()) std::abort();
    }
    void drain() {
        char b[4096];
        while (::read(master, b, sizeof b) > 0) {
        }
    }
};

Pty& pty() {
    static Pty* p = [] {
        auto* q = new Pty;
        ini_write(prog_file("pelmora.ini"), "Main", "COM1", q->slave);
        return q;
    }();
    return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    Pty& p = pty();
    const std::string answer(reinterpret_cast<const char*>(data), size);
    transfer_protocol = 1;
    com_port = 1;
    garmin_link_reset();
    p.drain();
    auto send = [&p](const std::string& s) {
        size_t done = 0;
        while (done < s.size()) {
            ssize_t n = ::write(p.master, s.data() + done, s.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
    };
    // A line end closes whatever the answer left open; the closing sentence comes a moment
    // later, on its own, as a receiver sends it.
    // Timers of this run only: what has not been sent when the answer was taken is not sent.
    QTimer t0, t1, t2;
    for (QTimer* t : {&t0, &t1, &t2}) t->setSingleShot(true);
    QObject::connect(&t0, &QTimer::timeout, [send, answer] { send(answer); });
    QObject::connect(&t1, &QTimer::timeout, [send] { send("\r\n"); });
    QObject::connect(&t2, &QTimer::timeout, [send] { send("$PMGNCMD,END*3D\r\n"); });
    t0.start(0);
    t1.start(15);
    t2.start(30);
    garmin_ident(size % 2 ? -1 : 0);
    for (QTimer* t : {&t0, &t1, &t2}) t->stop();
    garmin().set_PortOpen(false);
    p.drain();
    garmin_link_reset();
    transfer_protocol = 0;
    com_port = 0;
    receiver_proximity = symbol_set = receiver_altitude = 0;
    return 0;
}
