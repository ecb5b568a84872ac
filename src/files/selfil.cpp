#include "files/selfil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <optional>

#include "files/file_op.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "frame/zeit.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "render/zeich_st_link.h"
#include "routes/route_store.h"
#include "tracks/track_store.h"

namespace {
constexpr int32_t colour_yellow = 0x00FFFF;  // blue-green-red
constexpr int32_t colour_red = 0x0000FF;
const char* const crlf = "\r\n";

std::string user_form_value;  // [Main] user_form, read once per run

void ini_main_write(const std::string& key, const std::optional<std::string>& v) {
    ini_write(ini_path(), "Main", key, v);  // failures are not reported
}

std::string file_date_text(const std::string& path) {
    QDateTime t = QFileInfo(QString::fromLocal8Bit(path.c_str())).lastModified();
    QDate d = t.date();
    if (d == QDate::currentDate()) return res_text(3550);
    if (d == QDate::currentDate().addDays(-1)) return res_text(3560);
    return date_text_short(date_serial(d.year(), d.month(), d.day()));
}

std::string read_head(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "";
    std::string b(65536, '\0');
    size_t n = std::fread(b.data(), 1, b.size(), f);
    std::fclose(f);
    b.resize(n);
    return b;
}

// The first "*.cal" file the folder lists (sorted by name), "" when none.
std::string first_cal(const std::string& folder) {
    QDir d(QString::fromLocal8Bit(folder.c_str()));
    QStringList l = d.entryList({"*.cal", "*.CAL"}, QDir::Files, QDir::Name);
    return l.isEmpty() ? "" : l.first().toLocal8Bit().toStdString();
}
}  // namespace

selfil::selfil(QWidget* parent) : QDialog(parent) {
    setObjectName("selfil");
    set_ctl_tag(this, "");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFont(design_font());
    tw_move(this, 0, 0, 8100, 5400);
    setFixedSize(size());

    Bezeichnung1 = new Label(this, "Bezeichnung1");
    Bezeichnung1->SetTag("3490");
    tw_move(Bezeichnung1, 120, 120, 5400, 240);
    filnam = new ComboBox(this, "filnam", 0);
    tw_move(filnam, 120, 360, 5400, 315);
    durch = new CommandButton(this, "durch");
    durch->SetTag("3390 3391");
    tw_move(durch, 5760, 340, 2160, 360);
    pathnam = new Label(this, "pathnam");
    tw_move(pathnam, 120, 720, 7800, 240);
    Bezeichnung4 = new Label(this, "Bezeichnung4");
    Bezeichnung4->SetTag("3460");
    tw_move(Bezeichnung4, 120, 1020, 5400, 240);
    filform = new ComboBox(this, "filform", 2);
    tw_move(filform, 120, 1260, 5400, 315);
    Trenn = new ComboBox(this, "Trenn", 2);
    tw_move(Trenn, 5760, 1260, 2160, 315);
    beschr = new Label(this, "beschr");
    beschr->setWordWrap(true);
    beschr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    beschr->setFrameShape(QFrame::StyledPanel);
    beschr->setTextInteractionFlags(Qt::NoTextInteraction);
    tw_move(beschr, 120, 1740, 7800, 2520);
    ausw = new Frame(this, "ausw");
    ausw->SetTag("3440");
    tw_move(ausw, 4560, 1680, 3360, 2640);
    ausw_w = new CheckBox(ausw, "ausw_w");
    ausw_w->SetTag("260");
    tw_move(ausw_w, 120, 300, 1560, 285);
    ausw_wm = new CheckBox(ausw, "ausw_wm");
    ausw_wm->SetTag("3450");
    tw_move(ausw_wm, 1680, 300, 1600, 285);
    ausw_r = new CheckBox(ausw, "ausw_r");
    ausw_r->SetTag("1450");
    tw_move(ausw_r, 120, 600, 1560, 285);
    ausw_rm = new CheckBox(ausw, "ausw_rm");
    ausw_rm->SetTag("3450");
    tw_move(ausw_rm, 1680, 600, 1600, 285);
    Routen_m = new ListBox(ausw, "Routen_m");
    Routen_m->SetMultiSelect(2);
    tw_move(Routen_m, 120, 930, 3120, 1590);
    ausw_b = new CheckBox(this, "ausw_b");
    ausw_b->SetTag("3420");
    tw_move(ausw_b, 4560, 1740, 3360, 285);
    const char* ok_tags[4] = {"30", "2350", "3430", "3410"};
    const double ok_left[4] = {120, 6720, 1440, 2760};
    for (int i = 0; i < 4; ++i) {
        OK[static_cast<size_t>(i)] = new CommandButton(this, "OK");
        CommandButton* b = OK[static_cast<size_t>(i)];
        b->setProperty("Index", i);
        b->SetTag(ok_tags[i]);
        tw_move(b, ok_left[i], 4560, 1200, 405);
        b->Click = [this, i] { OK_Click(i); };
        b->MouseMove = [this, i](int, int, double, double) { OK_hint(i); };
        b->GotFocus = [this, i] { OK_hint(i); };
    }
    OK[2]->setVisible(false);
    OK[3]->setVisible(false);
    Quick = new CheckBox(this, "Quick");
    Quick->setVisible(false);
    akt = new Label(this, "akt");
    akt->setVisible(false);

    filform->Click = [this] { filform_Click(); };
    filnam->Change = [this] { filnam_Change(); };
    filnam->Click = [this] { filnam_Click(); };
    // Return in the name box confirms as the default button would (the box takes the key).
    if (filnam->lineEdit())
        connect(filnam->lineEdit(), &QLineEdit::returnPressed, this, [this] {
            for (int i : {0, 2, 3})
                if (OK[static_cast<size_t>(i)]->isVisible() &&
                    OK[static_cast<size_t>(i)]->isEnabled() &&
                    OK[static_cast<size_t>(i)]->isDefault()) {
                    OK_Click(i);
                    return;
                }
        });
    durch->Click = [this] { durch_Click(); };
    for (CheckBox* c : {ausw_w, ausw_wm, ausw_r, ausw_rm, ausw_b})
        c->Click = [this] { sel_update(); };
    ausw->MouseMove = [this](int, int, double, double) { hint_reset(); };
    setMouseTracking(true);
}

void selfil::hint_reset() {
    if (sel_hover == 0) return;
    sel_hover = 0;
    sel_update();
}

void selfil::closeEvent(QCloseEvent* e) {
    e->ignore();  // no control box: only the buttons close the chooser
}

void selfil::Form_Load() {
    QRect scr = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                              : QRect(0, 0, 1024, 768);
    move(scr.center() - rect().center());
    lang_set_form(this);
    trenn_fill();
    Trenn->SetListIndex(0);
    loaded_ = true;
}

void selfil::trenn_fill() {
    const int chosen = Trenn->ListIndex();
    Trenn->Clear();
    Trenn->AddItem(res_text(3610, res_text(3620)));
    Trenn->AddItem(res_text(3610, ";"));
    Trenn->AddItem(res_text(3610, ","));
    if (chosen >= 0) Trenn->SetListIndex(chosen);
}

void selfil::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // The separator's entries are language texts; the language menu tells every window.
    if (e->type() == QEvent::LanguageChange && loaded_) trenn_fill();
}

std::string selfil::format_key() const {
    return sel_format_key(filform->Text());
}

void selfil::Form_Activate() {
    quick_done = false;
    setProperty("proposed", QString::fromLocal8Bit(datei_wahl.c_str()));
    std::string mode = akt_text();
    try {
        updating_ = true;  // the lists fill without refreshes; one refresh at the end
        filnam->Clear();
        filnam->SetText("");
        pathnam->SetCaption("");
        if (user_form_value.empty()) {
            user_form_value = ini_lesen("Main", "user_form");
            if (user_form_value.empty()) user_form_value = "none";
        }
        filform->Clear();
        sel_folder_mode = false;
        std::vector<std::string> filters;
        if (mode == "W_O" || mode == "W_C" || mode == "T_O" || mode == "T_C") {
            bool wayp = mode[0] == 'W';
            sel_current = wayp ? wayp_datei : track_datei;
            bool open = mode[2] == 'O';
            // The format order; the older key without a mode goes.
            if (!ini_lesen("Main", "File_order").empty())
                ini_main_write("File_order", std::nullopt);
            sel_order = sel_order_load(ini_lesen("Main", "File_order" + mode), open ? 9 : 8);
            for (const SelEntry& e :
                 sel_entries(mode, backup_files != 0, sel_order, user_form_value)) {
                filform->AddItem(sel_entry_list_text(e.text));
                if (e.id > 0) filform->SetItemData(filform->NewIndex(), e.id);
            }
            sel_order.clear();
            filform->SetListIndex(0);
            const std::string& key = wayp ? wayp_format : track_format;
            for (int i = 0; i < filform->ListCount(); ++i)
                if (sel_format_key(filform->List(i)) == key) {
                    filform->SetListIndex(i);
                    break;
                }
            sel_art = wayp ? 'W' : 'T';
            sel_save = !open;
        } else {  // "K_O"
            sel_current = "";
            sel_folder_mode = zeich_st_zeigen_k_best() == 1;
            filform->AddItem(sel_entry_list_text(res_text(3624, "*.gif;*.bmp;*.jpg")) + ";*.cal");
            filform->AddItem(sel_entry_list_text(res_text(3625, "*.cal")));
            int idx = ini_lesen_int("Main", "maps_show", 0);
            filform->SetListIndex(idx >= 0 && idx < 2 ? idx : 0);
            sel_art = 'K';
            sel_save = false;
        }
        Bezeichnung1->SetCaption(res_text(sel_folder_mode ? 6577 : 3490));
        Bezeichnung4->setVisible(sel_art != 'K');
        filform->setVisible(sel_art != 'K');
        Bezeichnung4->setAutoFillBackground(false);
        sel_recent_load();
        updating_ = false;
        sel_set_path(datei_wahl);
        sel_update();
        ausw->setVisible(sel_art == 'W' && sel_save);
        ausw_b->setVisible(sel_art == 'T' && sel_save);
        ausw_b->setEnabled(track_range_from >= 0 && track_range_to > 0);
        // Beside the save frame while it shows (the chooser itself may not show yet).
        tw_move(beschr, 120, 1740, ausw->isVisibleTo(this) ? 4560 - 100 - 120 : 7800, 2520);
        if (sel_save) {
            ausw_w->SetValue(1);
            ausw_wm->SetValue(0);
            ausw_r->SetValue(1);
            ausw_rm->SetValue(0);
            ausw_b->SetValue(0);
            // The route selection of the previous use, by row.
            std::vector<bool> memo;
            std::string rest = route_memory;
            while (!rest.empty()) memo.push_back(feld_next(rest, '$') == "S");
            size_t keep = std::min(memo.size(), static_cast<size_t>(route_last + 1));
            memo.resize(keep);
            if (std::find(memo.begin(), memo.end(), true) == memo.end() && keep == 0) memo = {true};
            Routen_m->Clear();
            for (int i = 0; i <= route_last; ++i) {
                if (routes[static_cast<size_t>(i)].points.empty()) break;
                Routen_m->AddItem(trim_blanks(routes[static_cast<size_t>(i)].name));
                if (static_cast<size_t>(i) < memo.size() && memo[static_cast<size_t>(i)])
                    Routen_m->SetSelected(i, true);
            }
            sel_update();
        }
    } catch (const std::exception& e) {
        updating_ = false;
        report_fault(e, "selfil");
    }
    if (Quick->Value()) {
        Quick->SetValue(0);
        if (OK[0]->isEnabled()) {
            OK_Click(0);
            quick_done = true;
            return;
        }
    }
    filnam->setFocus();
    if (filnam->lineEdit()) filnam->lineEdit()->selectAll();
}

void selfil::sel_set_path(const std::string& p) {
    sel_ordner = p.empty() ? datei_pfad("x") : datei_pfad(p.substr(0, p.find('|')));
    if (sel_folder_mode) {
        filnam->SetText(datei_pfad(p));
        sel_datei = trim_blanks(p);
        pathnam->SetCaption("");
        return;
    }
    std::string first = p.substr(0, p.find('|'));
    std::string shown = datei_name(first);
    if (p.find('|') != std::string::npos) shown += p.substr(p.find('|'));
    if (p.empty() || (!p.empty() && (p.back() == '/' || p.back() == '\\'))) shown = "";
    if (filnam->Text() == shown) filnam_Change();  // the path may differ with the same name
    filnam->SetText(shown);
    sel_path_label();
}

void selfil::sel_path_label() {
    std::string t = filnam->Text();
    if (!t.empty() && t[0] == '/') {
        pathnam->SetCaption("");
        return;
    }
    QFontMetrics fm(pathnam->font());
    int w = pathnam->width();
    pathnam->SetCaption(sel_shorten(
        sel_ordner, [&](const std::string& s) { return fm.horizontalAdvance(to_q(s)) <= w; }));
}

void selfil::sel_ext_complete() {
    std::string name = trim_blanks(filnam->Text());
    std::string p = (!name.empty() && (name[0] == '/' || name[0] == '\\'))
                        ? name
                        : datei_pfad_name(sel_ordner, name);
    if (sel_art == 'W' || sel_art == 'T') {
        if (!name.empty()) {
            std::vector<std::string> others;
            for (int k = 0; k < filform->ListCount(); ++k)
                for (const std::string& e : sel_extensions(sel_entry_patterns(filform->List(k))))
                    others.push_back(e);
            p = ::sel_ext_complete(p, sel_entry_patterns(filform->Text()), others);
        }
    } else if (!name.empty() && !sel_folder_mode) {
        p = sel_map_complete(p, [](const std::string& f) { return file_exists(f); });
    }
    sel_datei = p;
}

void selfil::filform_Click() {
    bool yellow = sel_art != 'K' && filform->ListIndex() != 0;
    set_ctl_back_color(Bezeichnung4, yellow ? colour_yellow : -1);
    Bezeichnung4->setAutoFillBackground(yellow);
    sel_ext_complete();
    sel_update();
}

void selfil::filnam_Change() {
    sel_ext_complete();
    sel_update();
}

void selfil::filnam_Click() {
    int i = filnam->ListIndex();
    if (i < 0 || i >= 8 || sel_recent[static_cast<size_t>(i)].empty()) return;
    const std::string& e = sel_recent[static_cast<size_t>(i)];
    std::string key = feld_nr(e, '|', 2);
    for (int k = 0; k < filform->ListCount(); ++k)
        if (sel_format_key(filform->List(k)) == key) {
            filform->SetListIndex(k);
            break;
        }
    // A relative entry (the defaults name the sample files so) is taken from the current folder.
    std::string path = feld_nr(e, '|', 1);
    path = datei_pfad_name(datei_pfad(path), datei_name(path));
    sel_set_path(sel_folder_mode ? datei_pfad(path) + "/" : path);
    sel_datei = path;
    sel_update();
}

void selfil::sel_update() {
    if (updating_) return;
    updating_ = true;
    try {
        sel_path_label();
        set_ctl_back_color(beschr, back_colour);
        std::string t;
        std::string entry = filform->Text();
        if (sel_art == 'W' && sel_save && entry.find("OziExplorer") != std::string::npos &&
            ausw_w->Value() && ausw_r->Value())
            t = res_text(3500) + crlf;
        if (sel_datei.empty()) {
            sel_exists = false;
        } else {
            if (sel_folder_mode) {
                std::string folder = datei_pfad(sel_datei + (sel_datei.back() == '/' ? "x" : ""));
                std::string c = first_cal(folder);
                sel_datei = c.empty() ? folder + "/" : datei_pfad_name(folder, c);
            }
            char last = sel_datei.back();
            sel_exists = last != '.' && last != ':' && last != '/' && last != '\\' &&
                         sel_datei.find('|') == std::string::npos && file_exists(sel_datei);
            if (sel_exists) {
                if (sel_art == 'W' || sel_art == 'T') {
                    std::string title = sel_head_title(sel_art, sel_datei, read_head(sel_datei));
                    if (!title.empty()) t = title;
                } else if (sel_folder_mode) {
                    t = res_text(3602);
                } else {
                    std::string cal = datei_ohne_ext(sel_datei) + ".cal";
                    if (file_exists(cal)) {
                        QFileInfo pic(QString::fromLocal8Bit(sel_datei.c_str()));
                        QFileInfo cf(QString::fromLocal8Bit(cal.c_str()));
                        if (pic.lastModified() > cf.lastModified()) {
                            t = std::string(crlf) + res_text(3520);
                            set_ctl_back_color(beschr, colour_yellow);
                        } else {
                            t = res_text(3530);
                        }
                        std::string head = read_head(cal);
                        std::string title;
                        if (head.compare(0, 14, "Pelmora mapcal") == 0) {
                            if (head.size() >= 72) {
                                int n = static_cast<uint8_t>(head[70]) |
                                        (static_cast<uint8_t>(head[71]) << 8);
                                if (n >= 1 && n <= 255 &&
                                    head.size() >= 72u + static_cast<size_t>(n))
                                    title = head.substr(72, static_cast<size_t>(n));
                            }
                        } else {
                            std::string rest = head;
                            if (feld_next(rest, '\r') == "Pelmora cal") {
                                feld_next(rest, '\r');
                                title = feld_next(rest, '\r');
                            }
                        }
                        t += std::string(crlf) + title;
                    } else {
                        t = res_text(3540);
                        set_ctl_back_color(beschr, colour_yellow);
                    }
                }
            } else if (sel_art == 'K' && !sel_folder_mode) {
                // A picture of a type the map does not read (a .png, a .tif): Open stays off,
                // and the user is told which types are read.
                std::string e = ::lower(datei_ext(datei_name(trim_blanks(filnam->Text()))));
                if (!e.empty() && e != ".gif" && e != ".bmp" && e != ".jpg" && e != ".cal") {
                    t = res_text(3604, e);
                    set_ctl_back_color(beschr, colour_yellow);
                }
            } else if (sel_save) {
                if (sel_datei.find('|') != std::string::npos)
                    t = res_text(3572);
                else
                    t += res_text(3571, datei_name(sel_datei));
            }
        }
        sel_is_current = !sel_current.empty() && equal_nocase(sel_datei, sel_current);
        if (sel_exists) {
            if (sel_art != 'K') {
                std::string line;
                std::string name = datei_name(sel_datei);
                std::string date = file_date_text(sel_datei);
                if (sel_save)
                    line = res_text(sel_is_current ? 3580 : 3570, name) + " (" + date + ")";
                else
                    line = name + " (" + date + ")";
                t = line + crlf + t;
            } else if (!sel_folder_mode) {
                t = datei_name(sel_datei) + " " + t;
            }
        }
        beschr->SetCaption(t);
        beschr->setVisible(!filnam->Text().empty() && !t.empty());
        SelState s;
        s.save = sel_save;
        s.art = sel_art;
        s.entry = entry;
        s.first_entry = filform->ListIndex() == 0;
        s.sel_datei = sel_datei;
        s.name_box = filnam->Text();
        s.exists = sel_exists;
        s.is_current = sel_is_current;
        s.boxes = {ausw_w->Value() != 0, ausw_wm->Value() != 0, ausw_r->Value() != 0,
                   ausw_rm->Value() != 0, ausw_b->Value() != 0};
        SelView v = sel_view(s);
        if (sel_save) {
            ausw_r->setVisible(v.routes_possible);
            ausw_rm->setVisible(v.routes_possible);
            ausw_w->SetValue(v.boxes.w);
            ausw_r->SetValue(v.boxes.r);
            Trenn->setVisible(v.trenn_visible);
            Routen_m->setVisible(v.routen_m_visible);
        } else {
            Trenn->setVisible(false);
        }
        OK[0]->setEnabled(v.ok_enabled);
        OK[0]->SetCaption(res_text(v.ok_caption));
        OK[2]->setVisible(v.append_visible);
        OK[3]->setVisible(v.update_visible);
        OK[0]->SetDefault(v.ok_default);
    } catch (const std::exception&) {
        OK[0]->setEnabled(false);
    }
    updating_ = false;
}

void selfil::OK_hint(int i) {
    if (sel_hover == i + 1) return;
    sel_hover = i + 1;
    std::string name = datei_name(sel_datei);
    bool several = sel_datei.find('|') != std::string::npos;
    std::string t;
    int32_t colour = -2;
    if (i == 2) {
        t = sel_art == 'T' ? res_text(3650, name) : several ? res_text(3630) : res_text(3640, name);
        colour = colour_yellow;
    } else if (i == 3) {
        t = several ? res_text(3660) : res_text(3670, name);
        colour = colour_yellow;
    } else if (i == 0 && sel_save && sel_exists) {
        bool whole = sel_art == 'T' ? ausw_b->Value() == 0
                                    : ausw_w->Value() && ausw_r->Value() && !ausw_wm->Value() &&
                                          !ausw_rm->Value();
        if (sel_is_current && !whole) {
            t = res_text(3680) + crlf + res_text(3690, name);
            colour = colour_red;
        } else if (!sel_is_current) {
            t = res_text(3680) + crlf + res_text(3700, name);
            colour = colour_red;
        }
    }
    if (colour == -2) return;
    beschr->SetCaption(t);
    set_ctl_back_color(beschr, colour);
    beschr->setVisible(true);
}

void selfil::durch_Click() {
    try {
        std::vector<std::string> filters;
        for (int i = 0; i < filform->ListCount(); ++i)
            filters.push_back(sel_entry_filter(filform->List(i)));
        if (sel_art == 'K') filters.push_back("(*)");
        int index = filform->ListIndex();
        std::string name = filnam->Text();
        std::string file = datei_pfad_name(sel_ordner, name);
        file = file.substr(0, file.find('|'));
        if (name.empty()) file = datei_pfad_name(sel_ordner, "");
        if (sel_folder_mode) {
            file = datei_pfad_name(sel_ordner, "");
            index = 1;
        }
        std::vector<std::string> got =
            file_dialog_choose(sel_save, windowTitle().toStdString(), file, filters, index);
        if (got.empty()) return;  // cancelled: nothing changes
        if (got.size() > 1 && !(sel_art == 'W' && sel_save)) {
            msg_box(res_text(3600), mb_critical);
            return;
        }
        std::string p = got[0];
        for (size_t k = 1; k < got.size(); ++k) p += "|" + datei_name(got[k]);
        sel_set_path(p);
        sel_ext_complete();
        sel_update();
        if (index >= 0 && index < filform->ListCount()) filform->SetListIndex(index);
        if (sel_folder_mode) {
            filnam->SetText("");
            if (first_cal(sel_ordner).empty()) {
                beschr->SetCaption(res_text(3603));
                beschr->setVisible(true);
                return;
            }
        }
        filnam->setFocus();
        // A picture the map reads opens at once; any other stays in the box with its word.
        if (sel_art == 'K' && OK[0]->isEnabled()) OK_Click(0);
    } catch (const std::exception& e) {
        msg_box(e.what(), mb_critical);
    }
}

void selfil::OK_Click(int i) {
    confirmed = true;
    if (i == 1) {
        datei_wahl = "";
    } else {
        if (sel_save) {
            SelBoxes b{ausw_w->Value() != 0, ausw_wm->Value() != 0, ausw_r->Value() != 0,
                       ausw_rm->Value() != 0, ausw_b->Value() != 0};
            set_akt(sel_letters(sel_art == 'W', b, i));
        }
        datei_wahl = sel_datei;
        sel_recent_store(sel_datei);
        if (sel_art == 'K') ini_main_write("maps_show", str_int(filform->ListIndex()));
    }
    set_ctl_back_color(beschr, back_colour);
    if (sel_art != 'K' && filform->ListIndex() >= 0) {
        std::vector<int32_t> ids;
        for (int k = 0; k < filform->ListCount(); ++k) ids.push_back(filform->ItemData(k));
        std::string v = sel_order_value(ids, filform->ListIndex());
        std::string mode = sel_art == 'W' ? (sel_save ? "W_C" : "W_O") : (sel_save ? "T_C" : "T_O");
        if (!v.empty()) ini_main_write("File_order" + mode, v);
    }
    // The route selection is remembered by row for the next use.
    route_memory.clear();
    for (int k = 0; k < Routen_m->ListCount(); ++k)
        route_memory += Routen_m->Selected(k) ? "S$" : "$";
    if (isVisible()) done(i == 1 ? QDialog::Rejected : QDialog::Accepted);
    hide();
}

void selfil::sel_recent_load() {
    for (std::string& e : sel_recent) e.clear();
    std::string kind(1, sel_art);
    for (size_t n = 0; n < 8; ++n) {
        std::string v = ini_lesen("Main", "Last_" + kind + std::to_string(n));
        if (v.empty()) break;
        sel_recent[n] = v;
    }
    if (sel_folder_mode) sel_recent = sel_recent_folders_once(sel_recent);
    filnam->Clear();
    QFontMetrics fm(filnam->font());
    int w = filnam->width() - 30;
    for (const std::string& e : sel_recent) {
        if (e.empty()) break;
        std::string p = feld_nr(e, '|', 1);
        if (sel_folder_mode) p = datei_pfad(p);
        filnam->AddItem(sel_shorten(
            p, [&](const std::string& s) { return fm.horizontalAdvance(to_q(s)) <= w; }));
    }
}

namespace {
void recent_write(char kind, const SelRecent& recent) {
    for (size_t n = 0; n < 8; ++n) {
        std::string k = "Last_" + std::string(1, kind) + std::to_string(n);
        if (!recent[n].empty())
            ini_main_write(k, recent[n]);
        else if (!ini_lesen("Main", k).empty())
            ini_main_write(k, std::nullopt);
    }
}
}  // namespace

void selfil::sel_recent_store(const std::string& p) {
    std::string key = sel_art == 'K' ? feld_nr(filform->Text(), ' ', 2) : format_key();
    sel_recent = ::sel_recent_store(sel_recent, p, key, sel_art == 'K',
                                    [](const std::string& f) { return file_exists(f); });
    recent_write(sel_art, sel_recent);
}

void selfil_recent_forget(char kind, const std::string& path) {
    SelRecent recent{};
    for (size_t n = 0; n < 8; ++n) {
        recent[n] = ini_lesen("Main", "Last_" + std::string(1, kind) + std::to_string(n));
        if (recent[n].empty()) break;
    }
    const SelRecent kept = sel_recent_forget(recent, path);
    if (kept != recent) recent_write(kind, kept);
}

class selfil* selfil() {
    static QPointer<class selfil> w;
    if (!w) {
        // A window of its own (not a child of the main window), modal for the whole program.
        w = new class selfil(nullptr);
        w->setWindowModality(Qt::ApplicationModal);
        w->Form_Load();
    }
    return w;
}

void selfil_run() {
    class selfil* s = selfil();
    s->Form_Activate();
    if (s->quick_done) return;
    s->confirmed = false;
    modal_run(s);
    if (!s->confirmed) datei_wahl = "";  // closed any other way than by its buttons
}

bool selfil_route_chosen(int i) {
    class selfil* s = selfil();
    return i >= 0 && i < s->Routen_m->ListCount() && s->Routen_m->Selected(i);
}

void selfil_reset() {
    user_form_value.clear();
    class selfil* s = selfil();
    s->route_memory.clear();
    s->sel_hover = 0;
    s->Quick->SetValue(0);
    s->Routen_m->Clear();
}
