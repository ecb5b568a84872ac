// A user with a receiver on a serial device: the main window's port menu names the device of
// each port number, choosing one makes it the port and identifies the receiver there, and the
// receiver menu's properties command identifies it again. Run through the real start-up and the
// real menu entries against the simulated receiver on a pty mapped by [Main] COM<n>.
#include "app/port_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <functional>

#include "app/Form1.h"
#include "app/op.h"
#include "app/startup.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/serial.h"
#include "platform/system.h"
#include "platform/text.h"
#include "receiver/Garmin_prop.h"
#include "receiver/garmin_link.h"
#include "sim_process.h"
#include "test_support.h"

namespace {

// Answers the receiver properties dialog with OK; keeps what it showed.
struct PropAnswer {
    QStringList shown;
    // The dialog expected next; 'before_ok' acts in it before OK.
    void expect(std::function<void(Garmin_prop&)> before_ok = {}) {
        modal_expect<Garmin_prop>(
            [this, before_ok](Garmin_prop& p) {
                shown << p.msg->text();
                if (before_ok) before_ok(p);
            },
            "Command1");
    }
};

TEST(PortMenu, ChoosingThePortOfTheDeviceIdentifiesTheReceiver) {
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"));
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    std::string ini = prog_file("pelmora.ini");
    ini_write(ini, "Main", "Lang3", std::string("0"));
    ini_write(ini, "Main", "COM2", sim.pty());
    for (int n : {1, 3, 4, 5, 6, 7, 8})
        ini_write(ini, "Main", "COM" + std::to_string(n), "/nonexistent/tty" + std::to_string(n));

    // The start-up shows the file chooser for a waypoint file; the user cancels it.
    modal_expect("selfil", [](QDialog& d) { d.reject(); });
    Form1* f = form1();
    ASSERT_TRUE(Form_Load_steps(f, ""));
    dialogs_take_log();

    // The menu tells which device each number is, also for a mapping made while running.
    emit f->p->aboutToShow();
    EXPECT_EQ(f->menu_com[2]->text(), to_q("COM&2   " + sim.pty()));
    EXPECT_EQ(f->menu_com[3]->text(), "COM&3   /nonexistent/tty3");
    ini_write(ini, "Main", "COM8", std::nullopt);
    emit f->p->aboutToShow();
    EXPECT_TRUE(f->menu_com[8]->text().startsWith("COM&8"));

    PropAnswer answer;
    answer.expect();
    f->menu_com[2]->trigger();
    EXPECT_EQ(com_port, 2);
    EXPECT_EQ(garmin().CommPort(), 2);
    ASSERT_EQ(answer.shown.size(), 1);
    std::string want =
        "Garmin " + res_text(1140, "GPSMAP SIM Software Version 3.50", "2") + "\r\nID 73G";
    EXPECT_EQ(from_q(answer.shown[0]), want);
    EXPECT_EQ(garmin_protocols[2][1], 108);
    EXPECT_FALSE(garmin().PortOpen());
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(f->menu_com[i]->isChecked(), i == 2) << i;
    EXPECT_EQ(val(ini_get(ini, profile_name, "Port")), 2);
    EXPECT_TRUE(dialogs_take_log().empty());

    // The receiver menu's properties command asks the same receiver again; choosing a Magellan
    // protocol there renames the receiver menu and disables power off.
    EXPECT_EQ(f->gar->title(), "&Garmin");
    answer.expect([](Garmin_prop& p) { p.f_wp->SetListIndex(1); });
    f->gar_ident->trigger();
    ASSERT_EQ(answer.shown.size(), 2);
    EXPECT_EQ(from_q(answer.shown[1]), want);
    EXPECT_EQ(transfer_protocol, 1);
    EXPECT_EQ(f->gar->title(), "&Magellan");
    EXPECT_FALSE(f->gar_off->isEnabled());
    dialogs_take_log();

    // Another number without a receiver: the dialog says so, the menu follows the choice.
    answer.expect();
    f->menu_com[3]->trigger();
    EXPECT_EQ(com_port, 3);
    ASSERT_EQ(answer.shown.size(), 3);
    EXPECT_EQ(from_q(answer.shown[2]), res_text(1120, res_text(1110), "3"));
    EXPECT_TRUE(f->menu_com[3]->isChecked());
    EXPECT_FALSE(f->menu_com[2]->isChecked());
    EXPECT_EQ(val(ini_get(ini, profile_name, "Port")), 3);
    f->hide();
}

TEST(PortMenu, SearchFindsTheReceiverAndKeepsItsPort) {
    SimProcess sim("garmin", fixture_path("receiver/garmin_d108.sim"));
    ASSERT_TRUE(sim.ok()) << sim.error_text();
    std::string ini = prog_file("pelmora.ini");
    ini_write(ini, "Main", "Lang3", std::string("0"));
    for (int n = 1; n <= 8; ++n)
        ini_write(ini, "Main", "COM" + std::to_string(n),
                  n == 5 ? sim.pty() : "/nonexistent/tty" + std::to_string(n));
    // The start-up shows the file chooser for a waypoint file; the user cancels it.
    modal_expect("selfil", [](QDialog& d) { d.reject(); });
    Form1* f = form1();
    ASSERT_TRUE(Form_Load_steps(f, ""));
    dialogs_take_log();

    PropAnswer answer;
    answer.expect();
    dialogs_expect_msg(id_ok);  // the search question
    // The operation window names each port as the search reaches it.
    QStringList tried;
    QLineEdit* anz = op()->anz;
    QObject watching;  // the connection ends with the test, op stays for the next
    QObject::connect(anz, &QLineEdit::textChanged, &watching,
                     [&](const QString& t) { tried << t; });
    f->menu_com[9]->trigger();
    EXPECT_TRUE(tried.contains(to_q(res_text(2370, "8"))));
    EXPECT_TRUE(tried.contains(to_q(res_text(2370, "5"))));
    EXPECT_FALSE(tried.contains(to_q(res_text(2370, "4"))));
    EXPECT_EQ(com_port, 5);
    ASSERT_EQ(answer.shown.size(), 1);
    EXPECT_TRUE(answer.shown[0].endsWith("ID 73G")) << answer.shown[0].toStdString();
    auto q = dialogs_take_log();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].prompt, res_text(1180, "Garmin"));
    EXPECT_TRUE(f->menu_com[5]->isChecked());
    EXPECT_EQ(val(ini_get(ini, profile_name, "Port")), 5);
    f->hide();
}

}  // namespace
