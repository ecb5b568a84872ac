#include "app/Form1_menus.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "app/Form1.h"
#include "app/op.h"
#include "app/startup.h"
#include "files/file_op.h"
#include "files/selfil.h"
#include "files/services.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "mapwin/services.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/text.h"
#include "receiver/receiver_clock.h"
#include "receiver/services.h"
#include "render/services.h"
#include "routes/route_store.h"
#include "routes/services.h"
#include "tracks/live_pos.h"
#include "tracks/services.h"
#include "tracks/track_menu.h"
#include "tracks/track_store.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {
// The save prompt for a changed list; false ends the command.
bool save_prompt_list() {
    if (wayp_last < 0 || !wayp_modified) return true;
    int a =
        msg_box(res_text(1030, file_title_asked(wayp_datei)), mb_yes_no_cancel | mb_exclamation);
    if (a == id_cancel) return false;
    if (a == id_yes) {
        if (!Wayp_Datei_Speichern(0)) {
            msg_box(res_text(1050), mb_critical);
            return false;
        }
        return true;
    }
    wayp_modified = 0;
    return true;
}

// The drawing button, and the panel's track open command for a file handed over while the panel
// does not take it itself.
// The file chooser of an open command: proposes the current file, else the one last opened
// ([Main] key "<name>|<format>"); a file named on the command line is taken at once (Quick).
// The choice is in datei_wahl ("" when cancelled).
class selfil* open_file_choose(int caption, const char* mode, const std::string& current,
                               const char* last_key, std::string& format, std::string& pending) {
    class selfil* s = selfil();
    s->setWindowTitle(to_q(res_text(caption)));
    s->set_akt(mode);
    datei_wahl = current;
    if (current.empty()) {
        std::string last = ini_lesen("Main", last_key);
        datei_wahl = feld_next(last, '|');
        format = last;
    }
    if (!pending.empty()) {
        datei_wahl = pending;
        format = "";
        pending = "";
        s->Quick->SetValue(1);
    }
    selfil_run();
    return s;
}

void zeich_akt_and_pending() {
    zeich_akt_Click();
    if (!track_file_pending.empty()) Track_Datei_lesen_Click();
}
}  // namespace

void Track_Datei_lesen_Click() {
    live_stop = -1;
    if (!track_save_offer()) return;
    class selfil* s =
        open_file_choose(6410, "T_O", track_datei, "Last_T0", track_format, track_file_pending);
    if (datei_wahl.empty()) return;
    if (track_last >= 0) {
        int a = msg_box(res_text(1290, datei_name(datei_wahl)), mb_yes_no_cancel | mb_question |
                                                                     mb_default2,
                        res_text(3430));
        if (a == id_cancel) return;
        if (a == id_no) {
            track_clear();
            track_modified = 0;
            track_datei = datei_wahl;
        } else {
            // Appended: the track has no file of its own; a save asks for one in this folder.
            track_datei = datei_pfad_name(datei_pfad(datei_wahl), "");
        }
    } else {
        track_datei = datei_wahl;
    }
    track_format = s->format_key();
    track_file_label = res_text(1820, datei_name(track_datei));
    op_request("T_O");
    if (file_op_last.incomplete) {
        // A damaged file read in part: the track keeps only the file's folder, so that a save
        // asks where to write, and counts as changed, so that the end of the program asks.
        track_datei = datei_pfad_name(datei_pfad(datei_wahl), "");
        track_file_label = res_text(1820, "");
        track_modified = -1;
        selfil_recent_forget('T', datei_wahl);
    }
}

namespace {

// Drops onto the main window, its frame and its list.
class DropTarget : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto* d = static_cast<QDragMoveEvent*>(e);
            if (d->mimeData()->hasUrls()) {
                if (drop_effect(files(d->mimeData()))) {
                    d->setDropAction(Qt::CopyAction);
                    d->accept();
                } else {
                    d->ignore();
                }
                return true;
            }
            return false;
        }
        if (e->type() == QEvent::Drop) {
            auto* d = static_cast<QDropEvent*>(e);
            try {
                form1()->raise();
                form1()->activateWindow();
                if (d->mimeData()->hasUrls()) {
                    d->acceptProposedAction();
                    drop_take(files(d->mimeData()), wayp_file_pending, track_file_pending);
                    if (!wayp_file_pending.empty()) Wayp_Datei_lesen_Click();
                    if (!track_file_pending.empty()) zeich_akt_and_pending();
                }
            } catch (...) {
                // A fault while a drop is handled is dropped with it.
            }
            return true;
        }
        return QObject::eventFilter(o, e);
    }

  private:
    static std::vector<std::string> files(const QMimeData* m) {
        std::vector<std::string> v;
        for (const QUrl& u : m->urls())
            if (u.isLocalFile()) v.push_back(u.toLocalFile().toLocal8Bit().toStdString());
        return v;
    }
};
}  // namespace

int drop_effect(const std::vector<std::string>& files) {
    if (files.empty()) return 0;
    const std::string f = lower(files[0]);
    return f.ends_with(".wp") || f.ends_with(".t") ? 1 : 0;
}

void drop_take(const std::vector<std::string>& files, std::string& wayp_pending,
               std::string& track_pending) {
    if (files.empty()) return;
    const std::string f = lower(files[0]);
    if (f.ends_with(".wp"))
        wayp_pending = files[0];
    else if (f.ends_with(".t"))
        track_pending = files[0];
}

bool send_route_warning(bool routes_chosen, bool magellan, bool waypoints_chosen,
                        bool only_marked, const std::vector<std::vector<std::string>>& rts,
                        int (*row_marked)(const std::string&)) {
    if (!routes_chosen || !magellan) return false;
    if (!waypoints_chosen) return true;
    if (!only_marked) return false;
    for (const auto& r : rts)
        for (const std::string& n : r)
            if (row_marked(n) == 0) return true;
    return false;
}

void Wayp_Datei_lesen_Click() {
    try {
        if (!save_prompt_list()) return;
        if (route_window_open) route_schliessen();
        class selfil* s =
            open_file_choose(1300, "W_O", wayp_datei, "Last_W0", wayp_format, wayp_file_pending);
        if (datei_wahl.empty()) return;
        bool add = false;
        if (wayp_last >= 0) {
            int a = msg_box(res_text(1290, datei_name(datei_wahl)),
                            mb_yes_no_cancel | mb_question | mb_default2, res_text(3430));
            if (a == id_cancel) return;
            add = a == id_yes;
        }
        if (add) {
            wayp_datei = datei_pfad(datei_wahl) + "/";
        } else {
            if (wayp_last >= 0 && !wayp_list_clear(1)) return;
            wayp_datei = datei_wahl;
        }
        wayp_format = s->format_key();
        form1()->filnam->SetCaption(datei_name(wayp_datei));
        op_request("W_O");
        if (file_op_last.incomplete) {
            // A damaged file read in part: the list keeps only the file's folder, so that a save
            // asks where to write, and counts as changed, so that the end of the program asks.
            wayp_datei = datei_pfad(datei_wahl) + "/";
            form1()->filnam->SetCaption("");
            wayp_modified = -1;
            selfil_recent_forget('W', datei_wahl);
        }
        if (map_window_state > 0) zeich_zeichnen(0);
    } catch (const std::exception& e) {
        report_fault(e, "Wayp_Datei_lesen_Click");
    }
}

void Wayp_Datei_Speich_Click(int index) {
    Wayp_Datei_Speichern(static_cast<int16_t>(index));
}

void druck_Click() {
    // After Cancel too: the list printing then finds nothing chosen.
    selwp_run(res_text(970));
    op_request("DRU");
}

void Wayp_Garmin_lesen_Click() {
    if (!save_prompt_list()) return;
    if (route_window_open) route_schliessen();
    if (wayp_last >= 0) {
        int a = msg_box(res_text(1290, res_text(1291, receiver_brand)),
                        mb_yes_no_cancel | mb_question, res_text(3430));
        if (a == id_cancel) return;
        if (a == id_no) {
            if (!wayp_list_clear(0)) return;
            form1()->filnam->SetCaption("");
            wayp_datei = "";
        }
    }
    op_request("W_L");
    pc_clock_step();
}

void R_Garmin_Lesen_Click() {
    if (route_window_open) route_schliessen();
    op_request("R_L");
    pc_clock_step();
}

namespace {
// Whether the first row of the main list, in row order, whose waypoint has this full name is
// marked: 1 marked, 0 not, -1 no such row.
int first_row_marked(const std::string& full) {
    WaypRows& rows = wayp_rows();
    for (int row = 0; row < rows.count(); ++row)
        if (wayp_full_name(list_row_to_wayp(row)) == full) return rows.selected(row) ? 1 : 0;
    return -1;
}
}  // namespace

void Wayp_Garmin_Speichern_Click() {
    selwp_run(res_text(1340, receiver_brand));
    if (route_window_open) route_schliessen();
    const SendChoice& c = selwp_choice;
    std::vector<std::vector<std::string>> chosen;
    if (c.ausw_r && c.ausw_wm)
        for (int i = 0; i <= route_last; ++i) {
            const bool sel = i < static_cast<int>(c.routes_selected.size()) &&
                             c.routes_selected[static_cast<size_t>(i)];
            if (i >= static_cast<int>(c.routes_selected.size())) break;
            if (!c.ausw_rm || sel) chosen.push_back(dlist_split(routes[static_cast<size_t>(i)].points));
        }
    if (send_route_warning(c.ausw_r, transfer_protocol != 0, c.ausw_w, c.ausw_wm, chosen,
                           first_row_marked) &&
        msg_box(res_text(3885), mb_ok_cancel | mb_exclamation) != id_ok)
        return;
    op_request("W_S");
}

void Routen_akt_Click() {
    route_window_show();
}


void form1_menus_connect(Form1* f) {
    // Once for a window: a start-up run again on the same window would run each command twice.
    static QPointer<Form1> connected;
    if (connected == f) return;
    connected = f;
    QObject::connect(f->Wayp_Datei_lesen, &QAction::triggered, f, [] { Wayp_Datei_lesen_Click(); });
    for (int i = 0; i < 2; ++i)
        QObject::connect(f->Wayp_Datei_Speich[static_cast<size_t>(i)], &QAction::triggered, f,
                         [i] { Wayp_Datei_Speich_Click(i); });
    QObject::connect(f->druck, &QAction::triggered, f, [] { druck_Click(); });
    QObject::connect(f->Wayp_Garmin_lesen, &QAction::triggered, f,
                     [] { Wayp_Garmin_lesen_Click(); });
    QObject::connect(f->R_Garmin_Lesen, &QAction::triggered, f, [] { R_Garmin_Lesen_Click(); });
    // The track read is the drawing panel's, which this entry opens before the read.
    QObject::connect(f->T_Garmin_Lesen, &QAction::triggered, f,
                     [] { Track_Garmin_lesen_Click(true); });
    QObject::connect(f->Wayp_Garmin_Speichern, &QAction::triggered, f,
                     [] { Wayp_Garmin_Speichern_Click(); });
    f->Routen_akt->Click = [] { Routen_akt_Click(); };
    f->zeich_akt->Click = [] { zeich_akt_and_pending(); };
    auto* drops = new DropTarget(f);
    for (QWidget* w : std::initializer_list<QWidget*>{f, f->client, f->Rahmen1, f->Waypl2,
                                                       f->Waypl2->viewport()}) {
        if (!w) continue;
        w->setAcceptDrops(true);
        w->installEventFilter(drops);
    }
}
