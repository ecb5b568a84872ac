// The panel's route list: one entry per route, also for a route without a name, the current
// route selected, and the swatches beside the visible rows in the routes' colours.
#include "panel_fixture.h"
#include "routes/route_store.h"
#include "routes/services.h"

namespace {

using RouteList = PanelTest;

void put_route(const std::string& name, int16_t colour) {
    route_ensure(route_last + 1);
    routes[static_cast<size_t>(route_last)].name = route_name16(name);
    routes[static_cast<size_t>(route_last)].colour = colour;
}

TEST_F(RouteList, TheRoutesWithTheirColoursAndTheCurrentOneSelected) {
    put_route("Isar", 2);
    put_route("Loisach", 4);
    put_route("Ammer", 3);
    route_current = 1;
    class zeich_st* f = open_panel();
    f->zeigen_rm->SetValue(1);
    ASSERT_EQ(f->Routen_m->ListCount(), 3);
    EXPECT_EQ(f->Routen_m->List(1), "Loisach");
    EXPECT_FALSE(f->Routen_m->Selected(0));
    EXPECT_TRUE(f->Routen_m->Selected(1));
    const int32_t want[5] = {route_farbe(2), route_farbe(4), route_farbe(3), route_farbe(0),
                             route_farbe(0)};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(ctl_back_color(f->route_farbe[i]), want[i]) << "swatch " << i;

    // A route without a name keeps its line; a new colour shows at once.
    routes[0].colour = 6;
    put_route("", 5);
    route_liste_zeich();
    EXPECT_EQ(f->Routen_m->ListCount(), 4);
    EXPECT_EQ(f->Routen_m->List(3), "");
    EXPECT_EQ(ctl_back_color(f->route_farbe[0]), route_farbe(6));
}

TEST_F(RouteList, TheSwatchesFollowTheListWhenItScrolls) {
    for (int i = 0; i < 12; ++i) put_route("R" + std::to_string(i), static_cast<int16_t>(1 + i % 6));
    class zeich_st* f = open_panel();
    f->zeigen_rm->SetValue(1);
    QApplication::processEvents();
    f->Routen_m->SetTopIndex(4);
    QApplication::processEvents();
    const int top = f->Routen_m->TopIndex();
    ASSERT_GT(top, 0);
    EXPECT_EQ(ctl_back_color(f->route_farbe[0]), route_farbe(routes[static_cast<size_t>(top)].colour));
}

}  // namespace
