// The first start on an empty program folder asks for the language; the main window then shows
// every caption in that language, and the language menu switches them all. The settings file that
// start wrote is read back as plain text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "app/Form1.h"
#include "app/sellang.h"
#include "app/settings_menus.h"
#include "app/startup.h"
#include "frame/lang.h"
#include "frame/settings.h"
#include "ini_reader.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"
#include "platform/ini.h"
#include "platform/modal.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "test_support.h"
#include "waypoints/wayp_list.h"
#include "waypoints/wayp_store.h"

namespace {

QString caption_of(QObject* o) {
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
    return QString();
}

// Every tagged caption of the window against the texts of the current language; returns how
// many were compared.
int expect_captions_in_current_language(Form1* f) {
    int n = 0;
    for (QObject* o : f->findChildren<QObject*>()) {
        std::string t = ctl_tag(o);
        if (t.empty() || caption_of(o).isNull()) continue;
        if (o == f->Zeit_LS || o == f->Zeit_S) continue;  // captions carry the zone
        std::string first = feld_next(t, ' ');
        if (first.empty()) continue;
        EXPECT_EQ(caption_of(o), to_q(res_text(static_cast<int>(val(first)))))
            << from_q(o->objectName()) << " tag " << first;
        ++n;
    }
    EXPECT_EQ(f->Zeit_LS->title(), to_q(res_text(1370, "+0")));
    EXPECT_EQ(f->Zeit_S->title(), to_q(res_text(1390, "+0")));
    return n;
}

// Captions without a text number are names that stay as they are in every language: places of
// the preset zones, ports (with their devices), the receiver brand, language and profile names. A
// menu's own entry in its parent menu follows the menu's tag; the two zone submenus carry their
// zone (checked above).
void expect_untagged_captions_are_names(Form1* f) {
    const QStringList names = {"UTC",     "Berlin (MEZ)", "London",   "New York", "Sydney",
                               "&Garmin", "&English",     "&Deutsch", "Standard"};
    for (QObject* o : f->findChildren<QObject*>()) {
        QString c = caption_of(o);
        if (c.isEmpty() || !ctl_tag(o).empty()) continue;
        if (o == f->Zeit_LS || o == f->Zeit_S) continue;
        if (auto* a = qobject_cast<QAction*>(o)) {
            if (a->isSeparator()) continue;
            if (a->menu() && (!ctl_tag(a->menu()).empty() || a->menu() == f->Zeit_LS ||
                              a->menu() == f->Zeit_S || a->menu() == f->gar))
                continue;
        }
        if (names.contains(c) || QRegularExpression("^COM&[1-8]( .*)?$").match(c).hasMatch())
            continue;
        ADD_FAILURE() << "caption without a text number: " << from_q(o->objectName()) << " \""
                      << from_q(c) << "\"";
    }
}

// The settings file that the first start wrote, read as plain text.
void expect_first_run_file(const std::string& lang3) {
    IniMap m = parse_ini(read_all(ini_path()));
    EXPECT_EQ(m["main"]["Lang3"], " " + lang3);
    EXPECT_EQ(m["main"]["Pr_act"], "Standard");
    EXPECT_EQ(m["main"]["Pr_0"], "Standard");
    EXPECT_EQ(m["main"].count("Pr_1"), 0u);
    EXPECT_EQ(m["main"]["Last_W0"], "sample.wp|Waypoints");
    EXPECT_EQ(m["main"]["Last_T0"], "sample.t|Track");
    EXPECT_EQ(m["main"]["Last_K0"], "sample.cal|maps");
    EXPECT_EQ(m["standard"]["Time"], "+0");
    // Grid values with a point and colour printing count inverted; backups on.
    EXPECT_EQ(m["standard"]["Flags"], " 960");
    EXPECT_EQ(m["standard"]["Units"], " 0");
    EXPECT_EQ(m["standard"]["Garmin"], "512 0 20 30 1024 0 0 6 0");
}

TEST(StartLanguage, EmptyFolderAsksThenEveryCaptionFollowsTheLanguage) {
    lang_reset();
    profile_name.clear();
    // What a fresh run starts with (other tests of this program change them).
    limit_waypoints = 0;
    name_length_max = 0;
    position_protocol = transfer_protocol = 0;
    route_names_unique = 0;
    dist_unit = speed_unit = alt_unit = 0;
    receiver_proximity = receiver_altitude = altitude_column_on = symbol_set = 0;
    pc_clock_option = 0;
    Form1* f = form1();
    bool asked = false;
    modal_expect<sellang>(
        [&](sellang& d) {
            asked = true;
            ASSERT_EQ(d.sel.size(), 2u);
            QTest::mouseClick(d.sel[1], Qt::LeftButton, {}, QPoint(6, d.sel[1]->height() / 2));
        },
        "OKButton");
    // The start-up shows the file chooser for a waypoint file; the user cancels it.
    modal_expect("selfil", [](QDialog& d) { d.reject(); });
    ASSERT_TRUE(Form_Load_steps(f, ""));
    EXPECT_TRUE(asked);
    EXPECT_EQ(lang_index, 1);
    EXPECT_EQ(ini_get(ini_path(), "Main", "Lang3"), "1");
    EXPECT_EQ(ini_get(ini_path(), "Main", "Pr_act"), "Standard");

    // German everywhere, including entries the options code tags.
    EXPECT_EQ(f->Datei->title(), "&Datei");
    EXPECT_EQ(f->back_b->text(), "Hintergrund b&lau");
    EXPECT_EQ(f->einh[2]->text(), "&Nautische Meile");
    EXPECT_TRUE(m_lang_sel()[1]->isChecked());
    EXPECT_EQ(f->m_lang_sel, m_lang_sel());
    expect_untagged_captions_are_names(f);
    ASSERT_EQ(prof().size(), 1u);
    EXPECT_EQ(prof()[0]->text(), "Standard");
    EXPECT_TRUE(prof()[0]->isChecked());
    expect_first_run_file("1");
    // Two waypoints in the list, so that it has column headings.
    for (const char* n : {"ALPHA", "BRAVO"}) {
        WaypointInput in;
        in.name = n;
        in.lat = n[0] * 100000;
        wayp_insert(in, -1);
    }
    WaypointInput end;
    wayp_insert(end, 1);
    dialogs_take_log();
    EXPECT_EQ(f->Waypl2->ColumnText(1), "Beschreibung");
    ASSERT_GT(f->sort->ListCount(), 1);
    EXPECT_EQ(f->sort->List(1), "Beschreibung");  // the sort criteria
    int german = expect_captions_in_current_language(f);
    EXPECT_GT(german, 40);
    QStringList german_caps;
    for (QAction* a : f->findChildren<QAction*>()) german_caps << a->text();

    m_lang_sel()[0]->trigger();
    EXPECT_EQ(lang_index, 0);
    EXPECT_EQ(f->Datei->title(), "&File");
    EXPECT_EQ(f->back_b->text(), "B&lue background");
    EXPECT_EQ(f->einh[2]->text(), "&Nautical miles");
    // The first sort may have created the operation window among the children: more, never fewer.
    EXPECT_GE(expect_captions_in_current_language(f), german);
    int changed = 0;
    QList<QAction*> actions = f->findChildren<QAction*>();
    for (int i = 0; i < actions.size() && i < german_caps.size(); ++i)
        if (actions[i]->text() != german_caps[i]) ++changed;
    EXPECT_GT(changed, 30);
    EXPECT_EQ(ini_get(ini_path(), "Main", "Lang3"), "0");
    expect_first_run_file("0");
    // The list's column headings follow too, though no sort criterion is chosen on a first run.
    EXPECT_EQ(f->Waypl2->ColumnText(1), "Comment");
    EXPECT_EQ(f->sort->List(1), "Comment");
    EXPECT_EQ(f->Waypl2->ColumnText(6), res_text(2260));

    m_lang_sel()[1]->trigger();
    EXPECT_EQ(f->Datei->title(), "&Datei");
    f->hide();
}

}  // namespace
