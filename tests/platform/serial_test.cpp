// The serial port layer: port numbers to devices, settings strings, faults, and the receive event
// with its threshold, on a pseudo terminal.
#include "platform/serial.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/ini.h"
#include "platform/system.h"
#include "pty.h"

namespace {

struct Pty : PtyPair {
    void send(const std::string& s) {
        ASSERT_EQ(::write(master, s.data(), s.size()), (ssize_t)s.size());
    }
    // Port 1 of the program mapped to this terminal and opened at 9600 baud.
    void open_as_port_1(SerialPort& p) {
        ini_write(prog_file("pelmora.ini"), "Main", "COM1", slave);
        p.set_CommPort(1);
        p.Settings = "9600,n,8,1";
        p.set_PortOpen(true);
    }
    std::string take() {
        std::string r;
        char b[256];
        int64_t end = mono_ms() + 500;
        fcntl(master, F_SETFL, O_NONBLOCK);
        while (mono_ms() < end) {
            ssize_t n = ::read(master, b, sizeof b);
            if (n > 0)
                r.append(b, n);
            else if (!r.empty())
                break;
            else
                usleep(5000);
        }
        return r;
    }
};

TEST(Serial, SettingsSpeed) {
    EXPECT_EQ(serial_settings_speed("9600,n,8,1"), 9600);
    EXPECT_EQ(serial_settings_speed("4800,n,8,1"), 4800);
    EXPECT_EQ(serial_settings_speed("115200"), 115200);
    EXPECT_EQ(serial_settings_speed("1234,n,8,1"), 0);
    EXPECT_EQ(serial_settings_speed("fast"), 0);
}

TEST(Serial, PortNumbersMapThroughTheSettingsFile) {
    ini_write(prog_file("pelmora.ini"), "Main", "COM2", "/dev/pts/77");
    EXPECT_EQ(serial_port_device(2), "/dev/pts/77");
    EXPECT_EQ(serial_port_device(0), "");
    EXPECT_EQ(serial_port_device(9), "");
    auto found = serial_devices_found();
    auto list = serial_port_list();
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[1], "/dev/pts/77");
    EXPECT_EQ(list[0], found.empty() ? "" : found[0]);
    for (size_t i = 1; i < found.size(); ++i) {
        // ttyS2 before ttyS10
        const std::string &a = found[i - 1], &b = found[i];
        if (a.substr(0, 9) == b.substr(0, 9) && a.size() != b.size()) {
            EXPECT_LT(a.size(), b.size());
        }
    }
}

TEST(Serial, DefaultPortsAreUartsThenUsbThenAcmInNaturalOrder) {
    std::vector<std::string> dev{"ttyUSB10", "ttyS10",  "ttyS2",  "ttyACM0", "ttyUSB1", "ttyS0",
                                 "ttyS1",    "ttyUSB2", "ttySAC", "ttyS",    "ttyUSB0"};
    auto uart = [](const std::string& n) { return n != "ttyS1"; };  // ttyS1 has no UART
    std::vector<std::string> want{"/dev/ttyS0",   "/dev/ttyS2",   "/dev/ttyS10",   "/dev/ttyUSB0",
                                  "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0"};
    EXPECT_EQ(serial_devices_order(dev, uart), want);
    // A machine whose only serial device is a USB adapter: it is port 1.
    EXPECT_EQ(serial_devices_order({"ttyS0", "ttyS1", "ttyUSB0"}, [](auto&) { return false; }),
              std::vector<std::string>{"/dev/ttyUSB0"});
}

TEST(Serial, RefusedAccessNamesTheDevicesGroup) {
    std::string t = serial_open_error("/dev/null", EACCES);
    EXPECT_EQ(t.rfind("/dev/null: ", 0), 0u) << t;
    EXPECT_NE(t.find("group root"), std::string::npos) << t;  // /dev/null belongs to root
    EXPECT_EQ(serial_open_error("/dev/null", EBUSY).find("group"), std::string::npos);
}

TEST(Serial, FaultsCarryTheirNumbers) {
    SerialPort p;
    ini_write(prog_file("pelmora.ini"), "Main", "COM3", "/nonexistent/ttyX");
    p.set_CommPort(3);
    try {
        p.set_PortOpen(true);
        FAIL() << "opened a device that does not exist";
    } catch (const SerialFault& f) {
        EXPECT_EQ(f.number(), serial_err_invalid_port);
    }
    try {
        p.Output("x");
        FAIL();
    } catch (const SerialFault& f) {
        EXPECT_EQ(f.number(), serial_err_not_open);
    }
}

TEST(Serial, ReceiveEventFiresAtTheThresholdAndOutputArrives) {
    Pty pty;
    ini_write(prog_file("pelmora.ini"), "Main", "COM1", pty.slave);
    SerialPort p;
    p.set_CommPort(1);
    p.Settings = "4800,n,8,1";
    p.set_PortOpen(true);  // modem-line ioctls fail on a pty: no reason to fail the open
    ASSERT_TRUE(p.PortOpen());
    std::string got;
    int events = 0;
    p.OnComm = [&](int ev) {
        ASSERT_EQ(ev, 2);
        ++events;
        got += p.Input();
    };
    p.RThreshold = 5;
    pty.send("abc");
    for (int i = 0; i < 10; ++i) p.pump(10);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(p.InBufferCount(), 3);
    pty.send("de");
    for (int i = 0; i < 10 && events == 0; ++i) p.pump(10);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(got, "abcde");
    p.Output(std::string("\x10\x03\x00\xFF", 4));
    EXPECT_EQ(pty.take(), std::string("\x10\x03\x00\xFF", 4));
    // The other end going away (a USB adapter pulled out) does not keep waking the program.
    ::close(pty.keep);
    ::close(pty.master);
    pty.keep = pty.master = -1;
    int64_t t0 = mono_ms();
    for (int i = 0; i < 5; ++i) p.pump(20);
    EXPECT_GE(mono_ms() - t0, 60);  // the passes after the first sleep instead of returning
    EXPECT_EQ(events, 1);
    // Changing the port number closes the port.
    p.set_CommPort(2);
    EXPECT_FALSE(p.PortOpen());
}

// A reply that the event loop's read notification took in while the caller processed events is
// looked at at once: the next wait pass must not sleep on a line that has nothing more to say.
TEST(Serial, WaitPassDoesNotSleepOverBytesTheEventLoopTookIn) {
    Pty pty;
    SerialPort p;
    pty.open_as_port_1(p);
    ASSERT_TRUE(p.PortOpen());
    int events = 0;
    p.OnComm = [&](int) {
        ++events;
        p.Input();
    };
    p.RThreshold = 1;
    pty.send("reply");
    for (int64_t end = mono_ms() + 2000; events == 0 && mono_ms() < end;) do_events();
    ASSERT_EQ(events, 1);  // delivered by the event loop, not by pump
    const uint64_t waits = p.Waits();
    p.pump(3000);
    EXPECT_EQ(p.Waits(), waits) << "the pass slept over bytes the event loop took in";
    // Once looked at, the next pass waits for new bytes again.
    const int64_t t0 = mono_ms();
    p.pump(200);
    EXPECT_EQ(p.Waits(), waits + 1);
    EXPECT_GE(mono_ms() - t0, 150);
    p.set_PortOpen(false);
}

// The last bytes of one operation (an acknowledgement) still reach the device when the next
// operation opens the port again before the device read them; stale input is dropped.
TEST(Serial, ReopeningThePortKeepsWhatTheDeviceHasNotReadYet) {
    Pty pty;
    SerialPort p;
    pty.open_as_port_1(p);
    p.Output("last ack;");
    p.set_PortOpen(false);
    pty.send("stale");
    p.set_PortOpen(true);
    p.Output("next command");
    EXPECT_EQ(pty.take(), "last ack;next command");
    std::string got;
    p.OnComm = [&](int) { got += p.Input(); };
    p.RThreshold = 1;
    pty.send("fresh");
    for (int i = 0; i < 20 && got.empty(); ++i) p.pump(10);
    EXPECT_EQ(got, "fresh");
    p.set_PortOpen(false);
}

TEST(Serial, PortIsHeldExclusivelyWhileOpen) {
    Pty pty;
    ini_write(prog_file("pelmora.ini"), "Main", "COM1", pty.slave);
    auto exclusive = [&] {
        int on = -1;
        EXPECT_EQ(ioctl(pty.keep, TIOCGEXCL, &on), 0);
        return on;
    };
    SerialPort p;
    p.set_CommPort(1);
    p.Settings = "9600,n,8,1";
    p.set_PortOpen(true);
    EXPECT_EQ(exclusive(), 1);  // another program's open now fails with EBUSY (root excepted)
    if (geteuid() != 0) {
        int fd = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
        EXPECT_LT(fd, 0);
        EXPECT_EQ(errno, EBUSY);
        if (fd >= 0) ::close(fd);
    }
    p.set_PortOpen(false);
    EXPECT_EQ(exclusive(), 0);
}

}  // namespace
