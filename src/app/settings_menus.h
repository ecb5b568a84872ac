// The main window's unit, option, time-zone and profile menus: what each entry sets, and the
// ticks and captions that follow the settings. The entries themselves belong to the main window;
// settings_menus_bind takes them and connects their clicks to the handlers here.
#pragma once
#include <QPointer>
#include <string>
#include <vector>

#include "app/services.h"

class QAction;
class QMenu;
class QLabel;
class Form1;

struct SettingsMenus {
    QPointer<QAction> einh[3];      // distance unit: km, mi, NM
    QPointer<QAction> einh_s[3];    // speed unit: km/h, mph, kt
    QPointer<QAction> einh_alt[2];  // altitude unit: m, ft
    QPointer<QMenu> ei_alt;         // submenu of the altitude unit
    QPointer<QAction> back_b, backup, dotyes, pc;
    QPointer<QMenu> gar;              // receiver menu, captioned "&" + receiver_brand
    QPointer<QAction> gar_off;        // receiver power off
    QPointer<QAction> menu_com[10];   // serial ports 1..8 (0 and 9 unused here)
    QPointer<QMenu> Zeit_LS, Zeit_S;  // list and home time-zone submenus
    QPointer<QAction> Zeit_LZ[6], Zeit_Z[6];
    QPointer<QAction> Zeit_LH, Zeit_H;  // help on time zones
    QPointer<QMenu> prof_menu;          // the profile menu: entries prof(0..) go before prof_neu
    QPointer<QAction> prof_neu, prof_loesch;
    QPointer<QLabel> profil_anz;
};
SettingsMenus& settings_menus();
// The entries of the profile menu, prof(0..profile_last), created by prof_menu_rebuild.
std::vector<QAction*>& prof();

// Takes the menu entries and connects their clicks; the ticks and captions follow at once.
void settings_menus_bind(const SettingsMenus& m);
// Binds the main window's entries of these menus.
void settings_menus_connect(Form1& f);


// Unit and option menu handlers.
void einh_Click(int index);
void einh_s_Click(int index);
void einh_alt_Click(int index);
void back_b_Click();
void backup_Click();
void dotyes_Click();
void pc_Click();
// Time-zone menu handlers.
void Zeit_LZ_Click(int index);
void Zeit_Z_Click(int index);
// Captions of the two time-zone submenus.
void zeit_ls_caption();
void zeit_s_caption();
