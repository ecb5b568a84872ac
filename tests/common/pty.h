// A pseudo-terminal pair for tests that stand in for a serial device: the program opens `slave`
// as its port, the test reads and writes `master`. One slave descriptor stays open (raw), or the
// master reads EIO whenever the program has its port closed.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

struct PtyPair {
    int master = -1, keep = -1;
    std::string slave;
    explicit PtyPair(int master_flags = 0) {
        master = posix_openpt(O_RDWR | O_NOCTTY | master_flags);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        slave = ptsname(master);
        keep = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(keep, &t);
        cfmakeraw(&t);
        tcsetattr(keep, TCSANOW, &t);
    }
    ~PtyPair() {
        if (keep >= 0) ::close(keep);
        if (master >= 0) ::close(master);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
    bool ok() const { return master >= 0 && keep >= 0; }
};
