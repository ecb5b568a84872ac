#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "app/Form1.h"
#include "app/Form1_list.h"
#include "app/Form1_menus.h"
#include "app/about.h"
#include "app/layout.h"
#include "app/port_menu.h"
#include "app/sellang.h"
#include "app/settings_menus.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "geo/geo.h"
#include "mapwin/services.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/serial.h"
#include "platform/single_instance.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "receiver/receiver_init.h"
#include "waypoints/list_commands.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

std::string start_dir;
bool frame_test_trace_on = false;
void frame_test_trace(const std::string& line) {
    if (!frame_test_trace_on) return;
    std::fprintf(stderr, "trace: %s\n", line.c_str());
    std::fflush(stderr);
}

std::string wayp_file_pending;
std::string track_file_pending;
int startup_step = -1;
bool startup_finished = false;
bool startup_program_ends = false;

namespace {

std::deque<std::string>& early_handovers() {
    static std::deque<std::string> q;
    return q;
}

bool copy_if_missing(const std::string& from, const std::string& to_name) {
    QString src = QString::fromLocal8Bit(from);
    if (!QFile::exists(src)) return false;
    std::string dir = prog_dir();
    std::string existing = find_file_nocase(dir, to_name);
    if (QFile::exists(QString::fromLocal8Bit(existing))) return false;
    // Through a temporary name and a rename, so that an interrupted copy leaves no half file.
    QString tmp = QString::fromLocal8Bit(dir + "/." + to_name + ".part");
    QFile::remove(tmp);
    if (!QFile::copy(src, tmp)) return false;
    QFile::setPermissions(
        tmp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFile::rename(tmp, QString::fromLocal8Bit(dir + "/" + to_name))) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}
}  // namespace

void install_ini_from_ins(const std::string& base) {
    std::string from = find_file_nocase(delivered_data_dir(), base + ".ins");
    copy_if_missing(from, base + ".ini");
}

void install_delivered_files() {
    // The tables a user may edit. Everything else delivered (Garmin.ini, the language file) is
    // read from the delivery itself unless the program folder holds a copy of the user's.
    for (const char* base : {"Datum", "symbol_2", "symbol_3"}) install_ini_from_ins(base);
    // The sample files that the recent-file keys name on a first start.
    for (const char* name : {"sample.wp", "sample.t"})
        copy_if_missing(find_file_nocase(delivered_data_dir(), name), name);
}

void recent_file_defaults(const std::string& ini) {
    const char* keys[3][2] = {{"Last_W0", "sample.wp|Waypoints"},
                              {"Last_T0", "sample.t|Track"},
                              {"Last_K0", "sample.cal|maps"}};
    for (auto& k : keys)
        if (ini_get(ini, "Main", k[0]).empty()) ini_write(ini, "Main", k[0], std::string(k[1]));
}

bool second_start(const std::string& command_line, bool& second_instance) {
    second_instance = false;
    if (!single_instance_other_running()) {
        bool ok = single_instance_listen(handover_received);
        frame_test_trace(ok ? "listening" : "no hand-over socket");
        return true;
    }
    int a = msg_box(res_text(990), mb_yes_no | mb_question | mb_default2, "Pelmora");
    if (a != id_yes) {
        // Hand the command line over. A running instance that does not answer would lose it
        // silently; the user is told instead.
        if (!single_instance_send(command_line)) {
            frame_test_trace("hand-over not answered");
            msg_box(res_text(995, command_line.empty() ? "-" : command_line), mb_exclamation);
        } else {
            frame_test_trace("handed over");
        }
        return false;
    }
    second_instance = true;
    return true;
}

namespace {
// A 16-bit number of a settings text, or 'none' where the text holds a number no 16-bit setting
// takes (a damaged or hand-edited file).
int small_number_or(double v, int none) {
    return v > -32768.5 && v < 32767.5 ? cint(v) : none;
}
}  // namespace

std::optional<ListOptions> list_options_parse(const std::string& opt) {
    if (opt.empty()) return std::nullopt;
    // An index no list can reach (a damaged file: "99999", "1e30") is ignored like any index
    // beyond its list, rather than ending the start-up before the window place and the file
    // named on the command line.
    std::string rest = opt;
    ListOptions o{};
    o.sort = small_number_or(val(feld_next(rest, ' ')), -1);
    o.posform = small_number_or(val(feld_next(rest, ' ')), -1);
    o.datum = small_number_or(val(rest), -1);
    return o;
}

WindowPlace pos_main_parse(const std::string& text, double screen_width, double screen_height,
                           double design_width, double window_height) {
    WindowPlace p{0, 0, 0, false, 0, 0};
    std::string rest = text;
    p.left = val(feld_next(rest, ' '));
    p.top = val(feld_next(rest, ' '));
    if (p.left + design_width > screen_width) p.left = screen_width - design_width;
    if (p.top + window_height > screen_height) p.top = screen_height - window_height;
    if (p.left < 0) p.left = 0;
    if (p.top < 0) p.top = 0;
    p.state = small_number_or(val(feld_next(rest, ',')), 0);  // a state no window has: normal
    if (!rest.empty()) {
        p.sized = true;
        p.height = val(feld_next(rest, ' '));
        p.width = val(feld_next(rest, ' '));
    }
    return p;
}

std::vector<std::optional<double>> col_main_parse(const std::string& text, int columns,
                                                  bool altitude_on) {
    std::vector<std::optional<double>> w(static_cast<size_t>(columns > 0 ? columns : 0));
    if (text.empty()) return w;
    std::string rest = text;
    int n = feld_anz(rest, ' ');
    for (int k = 1; k <= columns; ++k) {
        if (k == 3 && n == 7 && altitude_on) rest = "500 " + rest;
        if (!trim_blanks(rest).empty()) w[static_cast<size_t>(k - 1)] = val(feld_next(rest, ' '));
    }
    return w;
}

std::string command_line_from_args(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) {
        std::string t = a;
        bool has_folder = t.find('/') != std::string::npos;
        QFileInfo fi(QString::fromLocal8Bit(t));
        if (!t.empty() && t[0] != '"' && t != "$$$res_gen$$$" && fi.isRelative() &&
            (has_folder || fi.isFile()))
            t = fi.absoluteFilePath().toLocal8Bit().toStdString();
        line += (line.empty() ? "" : " ") + t;
    }
    return line;
}

void wayp_open_named_file(std::string& text, bool force) {
    if (!text.empty() && text[0] == '"') text = feld_nr(text, '"', 2);
    if (!text.empty() && text != "$$$res_gen$$$") {
        std::string ini = ini_path();
        auto with_folder = [&](const char* key) {
            if (text.find('/') != std::string::npos || text.find('\\') != std::string::npos)
                return text;
            std::string last = ini_get(ini, "Main", key);
            return datei_pfad_name(datei_pfad(feld_next(last, '|')), text);
        };
        std::string low = lower(text);
        if (low.size() >= 3 && low.compare(low.size() - 3, 3, ".wp") == 0) {
            wayp_file_pending = with_folder("Last_W0");
        } else if (low.size() >= 2 && low.compare(low.size() - 2, 2, ".t") == 0) {
            track_file_pending = with_folder("Last_T0");
        }
    }
    if (!wayp_file_pending.empty() || force) {
        frame_test_trace("open waypoint file " + wayp_file_pending);
        Wayp_Datei_lesen_Click();
    }
    if (!track_file_pending.empty()) {
        frame_test_trace("open track file " + track_file_pending);
        zeich_akt_Click();
        // Until the drawing panel takes the file itself, its track open command runs here.
        if (!track_file_pending.empty()) Track_Datei_lesen_Click();
    }
}

void handover_received(const std::string& text) {
    frame_test_trace("handover " + text);
    if (!startup_finished) {
        early_handovers().push_back(text);
        return;
    }
    Form1* f = form1();
    if (modal_busy()) {
        // An operation or a dialog is running, or still returning from its run: the file opens
        // once every run has ended (the requester of an operation has then taken its result).
        modal_when_idle([text] { handover_received(text); });
        return;
    }
    if (QApplication::activeModalWidget()) {
        // A modal window of Qt's own: tried again a moment later.
        QTimer::singleShot(500, f, [text] { handover_received(text); });
        return;
    }
    if (f->isMinimized()) f->showNormal();
    f->raise();
    f->activateWindow();
    frame_test_trace("raise");
    std::string t = text;
    try {
        wayp_open_named_file(t, false);
    } catch (const std::exception&) {
        // Like the hand-over itself, a failing open of a handed-over name is not reported.
    }
}

namespace {
// The steps that need the controls of the main window.
void steps_show_and_open(Form1* f, const std::string& command_line) {
    startup_step = 19;
    f->show();
    startup_finished = true;
    std::string cmd = command_line;
    wayp_open_named_file(cmd, true);
    while (!early_handovers().empty()) {
        std::string t = early_handovers().front();
        early_handovers().pop_front();
        handover_received(t);
    }
}
}  // namespace

bool Form_Load_steps(Form1* f, const std::string& command_line) {
    startup_step = 0;
    // The language loader rebuilds the language file first for this one command-line word.
    if (command_line == "$$$res_gen$$$") res_gen_on_command_line = -1;
    try {
        ref_point.name = "??????";
        start_dir = QDir::currentPath().toLocal8Bit().toStdString();
        // Without its folder the program has nowhere for its settings and data files.
        if (!prog_dir_exists() || !QDir::setCurrent(QString::fromLocal8Bit(prog_dir()))) {
            msg_box(res_text(1015, prog_dir()), mb_critical);
            return false;
        }

        startup_step = 1;
        windows_keep_on_screen_install();
        menu_mnemonics_first_install();
        system_menu_colour_init();
        back_colour = system_menu_colour;
        install_delivered_files();
        settings_menus_connect(*f);
        wayp_list_attach_form1();
        lang_menu_attach(f->m_lang, f->m_lang_sel.empty() ? nullptr : f->m_lang_sel[0],
                         &f->m_lang_sel);

        startup_step = 2;
        std::string ini = ini_path();
        if (QScreen* s = QApplication::primaryScreen()) {
            QRect fg = f->frameGeometry();
            int sh = s->availableGeometry().height();
            if (fg.top() + fg.height() > sh) f->move(fg.left(), sh - fg.height());
        }
        month_names_init();
        lang_index = static_cast<int16_t>(lang_index_from_ini());

        startup_step = 3;
        if (lang_index == -1) {
            modal_run(sellang_form());
        } else {
            lang_index_check();
            lang_menu_check(lang_index);
        }
        lang_set_form(f);

        startup_step = 4;
        recent_file_defaults(ini);

        startup_step = 5;
        bool second = false;
        if (!second_start(command_line, second)) return false;
        if (second) {
            f->setWindowTitle("Pelmora2");
            frame_test_trace("caption Pelmora2");
        }

        startup_step = 6;  // help: help/pelmora.html of the delivered data (help.h)
        form1_help_menu_connect(f);
        form1_menus_connect(f);

        startup_step = 7;
        about_show_splash();
        wdialog_install();  // list commands and choices, before the choices are filled
        form1_fill_choices(f);

        startup_step = 8;
        prof_list_lesen();

        startup_step = 9;
        prof_lesen();

        startup_step = 10;
        prof_port_migrate();

        startup_step = 11;
        receiver_link_install();
        port_menu_connect(*f);
        if (com_port != 0) {
            garmin().set_CommPort(com_port);
            for (int i = 1; i <= 8; ++i)
                if (QAction* a = settings_menus().menu_com[i]) a->setChecked(i == com_port);
        }

        startup_step = 12;
        list_zone = home_zone;
        zeit_ls_caption();
        auto datum_missing = [] {
            msg_box(res_text(1010, "Datum.ini", QDir::currentPath().toLocal8Bit().toStdString()),
                    mb_critical);
            return false;
        };
        if (!file_exists(find_file_nocase(prog_dir(), "Datum.ini"))) return datum_missing();

        startup_step = 13;
        // A Datum.ini that cannot be read is as good as none: without datums nothing works.
        try {
            if (!datum_ini_lesen()) return datum_missing();
        } catch (const Fault& e) {
            // A table without a datum: its message says so in the user's language, and the
            // program ends, as without the file.
            msg_box(e.what(), mb_critical);
            return false;
        }
        form1_datum_choices(f);
        startup_step = 15;
        scale_denominator = 50000;
        wayp_sort_combo_fill();

        startup_step = 16;
        form1_list_options(f, list_options_parse(ini_get(ini, "Main", "Opt")));

        startup_step = 17;
        form1_design_record(f);

        startup_step = 18;
        std::string pos = ini_get(ini, "Main", "pos_main");
        if (!pos.empty()) {
            QRect scr(0, 0, 1 << 20, 1 << 20);
            if (QScreen* s = QApplication::primaryScreen()) scr = s->availableGeometry();
            QRect fg = f->frameGeometry();
            WindowPlace p = pos_main_parse(pos, scr.width() * twips_per_pixel, scr.height() * twips_per_pixel,
                                           form1_design_width(), fg.height() * twips_per_pixel);
            form1_place(f, p);
        }
        form1_column_widths_restore(f);

        steps_show_and_open(f, command_line);
    } catch (const std::exception& e) {
        report_fault_text(e.what(), "Form_Load at " + std::to_string(startup_step));
        if (!f->isVisible()) f->show();
        startup_finished = true;
    }
    return true;
}
