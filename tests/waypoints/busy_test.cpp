// The list's busy flag: while the program changes rows or marks, the list's own click handlers
// stay quiet, and the flag is back as it was however the change ends.
#include <stdexcept>

#include "forwarding_rows.h"
#include "platform/system.h"
#include "wayp_fixture.h"
#include "waypoints/list_commands.h"

namespace {

// Rows on a list that fails to change a mark once 'fail' is set (a list view gone under the
// command, say); all else is the in-memory list's.
class FailingRows : public ForwardingRows {
  public:
    bool fail = false;
    void set_selected(int row, bool on) override {
        if (fail) throw std::runtime_error("the list is gone");
        in_->set_selected(row, on);
    }
    void unselect_all() override {
        if (fail) throw std::runtime_error("the list is gone");
        in_->unselect_all();
    }
};

class ListBusyTest : public WaypTest {
  protected:
    FailingRows* rows = nullptr;
    void SetUp() override {
        WaypTest::SetUp();
        auto r = std::make_unique<FailingRows>();
        rows = r.get();
        wayp_rows_attach(std::move(r));
        ins(wp("ALPHA", semi(47), semi(8)));
        ins(wp("BRAVO", semi(48), semi(9)));
        wayp_rows().set_selected(0, true);
        wayp_list_busy = 0;
    }
};

}  // namespace

TEST_F(ListBusyTest, AFailedChangeLeavesTheListAnswering) {
    struct Case {
        const char* what;
        void (*run)();
    };
    const Case cases[] = {
        {"mark all", [] { B_alle_Click(); }},
        {"invert the marks", [] { mark_inv_Click(); }},
        {"renew a marked row", [] { wayp_list_row_refresh(0); }},
        {"first waypoint of a batch",
         [] {
             WaypInsertBatchGuard batch;
             WaypointInput in = wp("CHARLIE", semi(49), semi(10));
             wayp_insert(in, -3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rows->fail = true;
        EXPECT_ANY_THROW(c.run());
        rows->fail = false;
        EXPECT_EQ(wayp_list_busy, 0);
        wayp_list_busy = 0;
    }
}

// A change inside a longer one (a waypoint that a reader inserts marks its row) leaves the list
// quiet until the longer one ends.
TEST_F(ListBusyTest, AnInnerChangeKeepsTheOuterHold) {
    {
        BusyFlag reading(wayp_list_busy);
        WaypInsertBatchGuard batch;
        WaypointInput in = wp("CHARLIE", semi(49), semi(10));
        wayp_insert(in, -3);
        EXPECT_EQ(wayp_list_busy, -1);
    }
    EXPECT_EQ(wayp_list_busy, 0);
}
