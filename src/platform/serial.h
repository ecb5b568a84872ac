// The program's one serial port: a termios device opened raw 8N1 at the speed of a settings
// string ("9600,n,8,1"), with a receive event that fires once at least RThreshold bytes wait.
// Port numbers 1..8 map to device paths through [Main] COM<n> of the settings file, else to the
// serial devices found on the machine. A pseudo terminal works as a device (tests, simulator).
#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime.h"

class QSocketNotifier;

// A fault of the serial port with the number the callers test (8002: invalid port number).
class SerialFault : public Fault {
  public:
    SerialFault(int number, const std::string& msg) : Fault(msg), number_(number) {}
    int number() const { return number_; }

  private:
    int number_;
};

constexpr int serial_err_invalid_port = 8002;
constexpr int serial_err_already_open = 8005;
constexpr int serial_err_unavailable = 8010;
constexpr int serial_err_not_open = 8012;
constexpr int serial_err_write = 8020;
// The device went away while the port was open (a USB adapter pulled out, the receiver's own
// USB port switched off): its line hung up, and nothing more can be written or read on it.
constexpr int serial_err_gone = 8030;

class SerialPort : public QObject {
    Q_OBJECT
  public:
    SerialPort();
    ~SerialPort() override;

    // Port number 1..8; a change while the port is open closes it first.
    int CommPort() const { return comm_port_; }
    void set_CommPort(int n);
    // "speed,parity,bits,stop"; only the speed is taken (raw 8N1 always). Used at the next open.
    std::string Settings = "9600,n,8,1";
    // The receive event fires once at least this many bytes wait; 0 = no events.
    int RThreshold = 0;

    bool PortOpen() const { return fd_ >= 0; }
    // Opens (throws SerialFault) or closes the port.
    void set_PortOpen(bool open);
    // Writes all bytes (throws SerialFault when the port is closed or the write fails).
    void Output(const std::string& bytes);
    // Takes all bytes that wait.
    std::string Input();
    int InBufferCount() const { return static_cast<int>(in_buf_.size()); }
    // Bytes read from the device since the program started: a wait compares two readings to
    // tell whether anything arrived in between.
    uint64_t BytesReceived() const { return received_; }
    // Passes of pump that slept in the kernel (a pass with a time-out above 0) since the program
    // started: a pass over bytes already taken in must look at them instead of sleeping.
    uint64_t Waits() const { return waits_; }
    // Device path the port was opened on ("" while closed).
    const std::string& device() const { return device_; }
    // Whether the device went away while the port was open (its line hung up); Output then
    // throws serial_err_gone. Cleared when the port is closed.
    bool gone() const { return gone_; }

    // Receive event: called with 2 (data received) when the threshold is reached.
    std::function<void(int)> OnComm;

    // Waits up to ms milliseconds for input, reads what came and raises the receive event; returns
    // at once when bytes arrive, or when the event loop's read notification already took bytes
    // in since the last pass (the caller has something to look at). Loops that wait for a reply
    // call this between do_events, so the wait sleeps in the kernel instead of spinning.
    void pump(int ms);

  private:
    void on_readable();
    void read_available();
    void dispatch();

    int comm_port_ = 0;
    int fd_ = -1;
    std::string device_;
    std::string in_buf_;
    QSocketNotifier* notifier_ = nullptr;
    bool in_event_ = false;
    bool arrived_ = false;  // the read notification took bytes in since the last pump
    bool gone_ = false;
    uint64_t received_ = 0;
    uint64_t waits_ = 0;
};

// How long closing the port waits for written bytes to reach the line before it drops them: a
// device that holds the line (flow control, a stalled adapter) must not hang the program.
constexpr int serial_drain_ms = 500;
// Waits until 'queued' (bytes not yet on the line) reports none, at most 'ms' milliseconds;
// false when bytes were still waiting then.
bool serial_drain_wait(const std::function<int()>& queued, int ms);

// The program-wide serial port (the main window's serial control `garmin`).
SerialPort& garmin();

// Device path of port n (1..8): [Main] COM<n> of the settings file, else the n-th serial device
// of the machine; "" when there is none.
std::string serial_port_device(int n);
// The device of each port 1..8 (element 0 is port 1), for the port menu.
std::vector<std::string> serial_port_list();
// The serial devices of the machine in the default order: ttyS ports that have hardware, then
// ttyUSB, then ttyACM, each in natural order.
std::vector<std::string> serial_devices_found();
// The same order over device names of /dev: names that are not ttyS<n>, ttyUSB<n> or ttyACM<n>
// are left out, and so are ttyS nodes for which 'hardware' says no UART is behind them.
std::vector<std::string> serial_devices_order(
    const std::vector<std::string>& names, const std::function<bool(const std::string&)>& hardware);
// The message of a failed open: the device and the system's reason, and for a refused access
// the group whose members may open the device.
std::string serial_open_error(const std::string& dev, int err);
// Speed of a settings string ("4800,n,8,1" gives 4800); 0 when unreadable or unsupported.
int serial_settings_speed(const std::string& settings);
