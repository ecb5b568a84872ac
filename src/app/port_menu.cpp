/*
 * Switches the serial port from the menu: a chosen number goes to the port object and to com_port,
 * the receiver is identified, and the check marks and the stored setting then follow com_port. The
 * search joins the same path once its operation is over. port_menu_connect ties these functions to
 * the menu entries of a Form1.
 */
#include "app/port_menu.h"

#include <QAction>
#include <QMenu>
#include <vector>

#include "app/Form1.h"
#include "app/op.h"
#include "app/settings_menus.h"
#include "frame/comlog.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "receiver/garmin_ident.h"
#include "receiver/rx_settings.h"

std::string menu_com_caption(int n) {
    std::string cap = "COM&" + std::to_string(n);
    std::string dev = serial_port_device(n);
    // Three blanks keep the device apart from the number; a tab would show as a shortcut.
    if (!dev.empty()) cap += "   " + dev;
    return cap;
}

void menu_com_captions(Form1& f) {
    for (int n = 1; n <= 8; ++n)
        if (QAction* a = f.menu_com[static_cast<size_t>(n)]) a->setText(to_q(menu_com_caption(n)));
}

void menu_com_Click(int index) {
    if (log_on) {
        log_empty();
        log_event(" com port command" + str_int(index));
    }
    SerialPort& port = garmin();
    // An open port is closed before its number changes. It stays closed when the search is then
    // cancelled, and com_port keeps its value.
    if (port.PortOpen()) port.set_PortOpen(false);
    if (index == 9) {
        if (msg_box(res_text(1180, receiver_brand), mb_ok_cancel | mb_exclamation) != id_ok) return;
        op_request("COM");
    } else if (index >= 1 && index <= 8) {
        port.set_CommPort(index);
        com_port = static_cast<int16_t>(index);
    } else {
        return;
    }
    // op_request runs op modally, so a search has ended by now, and the steps from here on use
    // whatever com_port holds after it.
    gar_ident_Click();
    for (int i = 1; i <= 8; ++i)
        if (QAction* a = settings_menus().menu_com[i]) a->setChecked(i == com_port);
    ini_schreiben(profile_name, "Port", str_int(com_port));
    // The current profile has its port already; after a yes the same number is written to each
    // profile with a name, and empty names are skipped.
    if (profile_last > 0 && com_port > 0 &&
        msg_box(res_text(1181, std::to_string(com_port)), mb_yes_no | mb_question) == id_yes) {
        for (const std::string& p : prof_names())
            if (!p.empty()) ini_schreiben(p, "Port", str_int(com_port));
    }
}

void port_menu_connect(Form1& f) {
    // Connected once: a second load of the window does not run each command twice.
    static std::vector<QMetaObject::Connection> done;
    // Qt returns false for a connection whose objects are already gone, so handles left from an
    // earlier window can be passed here too.
    for (auto& c : done) QObject::disconnect(c);
    done.clear();
    for (int i = 1; i <= 9; ++i)
        if (QAction* a = f.menu_com[static_cast<size_t>(i)])
            done.push_back(
                QObject::connect(a, &QAction::triggered, a, [i] { menu_com_Click(i); }));
    menu_com_captions(f);
    if (f.p)
        done.push_back(
            QObject::connect(f.p, &QMenu::aboutToShow, f.p, [&f] { menu_com_captions(f); }));
    if (f.gar_ident)
        done.push_back(QObject::connect(f.gar_ident, &QAction::triggered, f.gar_ident,
                                        [] { gar_ident_Click(); }));
    if (f.gar_off)
        done.push_back(
            QObject::connect(f.gar_off, &QAction::triggered, f.gar_off, [] { gar_off_Click(); }));
}
