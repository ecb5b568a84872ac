#include "receiver/receiver_clock.h"

#include <QApplication>
#include <QDateTime>
#include <cmath>
#include <cstring>

#include "app/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "platform/text.h"
#include "receiver/garmin_link.h"
#include "receiver/packet_codec.h"
#include "receiver/rx_settings.h"

int16_t pc_clock_done = 0;

namespace {

std::string read_clock_packet() {
    std::string r = garmin_comm(pid_command_data, 5, pid_date_time_data, 0);
    if (r.size() < 6) return "";
    garmin_ack(r);
    return r.substr(3, r.size() - 6);
}

// Sets the clock; on a missing privilege says so and goes on. Returns whether it was set.
bool set_clock(double t) {
    std::string err;
    if (pc_clock_set(t, err)) return true;
    msg_box(res_text(1575, err), mb_exclamation);
    return false;
}

}  // namespace


bool d600_decode(const std::string& data, double& t) {
    if (data.size() < 8) return false;
    int month = static_cast<uint8_t>(data[0]);
    int day = static_cast<uint8_t>(data[1]);
    int year = get_int16(std::string_view(data).substr(2, 2));
    int hour = static_cast<uint8_t>(data[4]);
    int minute = static_cast<uint8_t>(data[6]);
    int second = static_cast<uint8_t>(data[7]);
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 ||
        minute > 59 || second > 59 || year < 1900)
        return false;
    t = date_serial(year, month, day) + time_serial(hour, minute, second);
    return true;
}

int32_t garmin_zeit() {
    double t = 0;
    if (!d600_decode(read_clock_packet(), t)) return 0;
    double s = std::round((t - receiver_epoch) * 86400.0);
    if (s < -2147483648.0 || s > 2147483647.0) return 0;
    return static_cast<int32_t>(s);
}

std::string garmin_uhr() {
    if (transfer_protocol != 0) return "";
    std::string data;
    {
        BusyCursor busy;
        data = read_clock_packet();
        garmin().set_PortOpen(false);
    }
    double t = 0;
    if (data.empty() || !d600_decode(data, t)) return "";
    t += zone_offset_for(home_zone, t);
    DateParts p = date_split(t);
    if (p.hour * 3600 + p.minute * 60 + p.second >= 23 * 3600 + 59 * 60 + 58) return "";
    double d = t - pc_clock_now();
    double ds = std::round(d * 86400.0);
    if (std::fabs(ds) < 5) {
        pc_clock_done = -1;
        return res_text(1560);
    }
    if (std::fabs(ds) < 300) {
        if (!set_clock(t)) return "";
        pc_clock_done = -1;
        long a = static_cast<long>(std::fabs(ds));
        char b[64];
        std::snprintf(b, sizeof b, "%02ld:%02ld:%02ld", a / 3600, a / 60 % 60, a % 60);
        return res_text(1570, ds >= 0 ? "+" : "-", b);
    }
    long m = static_cast<long>(round_even(ds / 60.0));  // whole minutes, halves to even
    std::string ms = (m > 0 ? "+" : "") + std::to_string(m);
    std::string when = date_text_short(t) + " " + time_text_short(t);
    if (msg_box(res_text(1580, ms, when), mb_ok_cancel | mb_exclamation) != id_ok) return "";
    // The user may have taken a while: keep the difference measured before the question.
    if (!set_clock(pc_clock_now() + d)) return "";
    pc_clock_done = -1;
    return "";
}

void pc_clock_step() {
    if (!pc_clock_option || pc_clock_done) return;
    const std::string line = garmin_uhr();
    if (!line.empty()) op_result_second_line(line);
}
