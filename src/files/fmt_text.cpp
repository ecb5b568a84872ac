#include "files/fmt_text.h"

#include <cmath>

#include "files/file_op.h"
#include "frame/Form1.h"
#include "frame/settings.h"
#include "platform/controls.h"
#include "frame/zeit.h"
#include "geo/geo.h"
#include "platform/helpers.h"
#include "platform/runtime.h"
#include "platform/text.h"

DegFields deg_fields_of(std::string lon_text, std::string lat_text, char end) {
    auto field = [end](std::string t, size_t drop) {
        t = komma_punkt(t);
        if (t.size() <= drop) return std::string(" ") + end;
        char letter = t[0];
        std::string body = t.substr(drop);
        if (!body.empty() && body.back() == '\xb0') body.pop_back();
        bool minus = letter == 'W' || letter == 'S';
        return (minus ? " -" : " ") + body + end;
    };
    return {field(std::move(lat_text), 2), field(std::move(lon_text), 1)};
}

DegFields deg_fields(int32_t lat, int32_t lon, char end) {
    std::string zone, t1, t2;
    pos_to_text(Position{lat, lon}, zone, t1, t2, 0, 0);
    return deg_fields_of(t1, t2, end);
}

std::string field_fit(std::string text, char sep, char with) {
    for (char& c : text)
        if (c == sep || c == '\r' || c == '\n') c = with;
    return text;
}

int32_t time_of_day_number(double day, bool date_only) {
    if (!std::isfinite(day)) return 0;
    double d = day - receiver_epoch;
    if (date_only) d = std::floor(d);
    double s = round_even(d * 86400.0);
    if (s < 0 || s >= 2147483647.0) return 0;
    return static_cast<int32_t>(s);
}

std::string day_number_item(int32_t t) {
    return str_num(t / 86400.0 + receiver_epoch);
}

int16_t feet_to_m(const std::string& field, double none) {
    std::string f = trim_blanks(field);
    if (f.empty()) return -32768;
    double v = val(f);
    if (v == none) return -32768;
    return cint(v * 0.3048);
}

int32_t m_to_feet(int16_t alt) {
    return clng(alt / 0.3048);
}

void FileRoute::name(const std::string& text) {
    r_.name = route_name16(text);
    if (trim_blanks(r_.name).empty()) r_.name = route_name16("_");
}

bool FileRoute::named() const {
    return !trim_blanks(r_.name).empty();
}

void FileRoute::add(const std::string& point) {
    if (count_ >= limit_route_points) return;
    r_.points += trim_blanks(point) + "$";
    ++count_;
}

void FileRoute::hand_over(WaypReadOp& op) {
    r_.colour = 0;
    op.route(r_);
    r_.points.clear();
    count_ = 0;
}

bool fmt_starts_with(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

namespace {
// The format change selects the format's own datum: the datum chosen before is put back.
void posform_keep_datum(int posform) {
    FmtChoiceKeep now;
    form1()->posform->SetListIndex(posform);
    now.restore_datum();
}
}  // namespace

void fmt_datum_read(int posform, const std::string& text, const std::string& wgs84) {
    posform_keep_datum(posform);
    datum_lesen(text, wgs84);
}

std::string fmt_datum_write(int posform, const std::string& wgs84) {
    posform_keep_datum(posform);
    return datum_schreiben(wgs84);
}

FmtChoiceKeep::FmtChoiceKeep()
    : posform(form1()->posform->ListIndex()), datum(form1()->Datum->ListIndex()) {}

void FmtChoiceKeep::restore() const {
    Form1* f = form1();
    if (f->posform->ListIndex() != posform) f->posform->SetListIndex(posform);
    restore_datum();
}

void FmtChoiceKeep::restore_datum() const {
    Form1* f = form1();
    if (f->Datum->ListIndex() != datum) f->Datum->SetListIndex(datum);
}
