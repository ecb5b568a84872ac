// Speed of the report list view with the main list's shape: 8 columns, a hidden sort-key column,
// tool tips, a mark on every tenth row. Target: a rebuild of 100 000 rows well under a second.
//   QT_QPA_PLATFORM=offscreen ./build/bench_listview_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/listview.h"
#include "platform/twips.h"

namespace {

ListView* make_view() {
    auto* lv = new ListView(nullptr, "Waypl2");
    tw_move(lv, 0, 0, 9000, 6000);
    const double widths[8] = {1300, 1500, 600, 0, 900, 2000, 1000, 0};
    for (int c = 0; c < 8; ++c) lv->ColumnAdd("col", widths[c], c == 2 || c == 4 ? 1 : 0);
    lv->SetSortKey(7);
    lv->SetSorted(true);
    lv->show();
    QApplication::processEvents();
    return lv;
}

// One row as the waypoint list builds it: key, texts, tool tips, a sort key in scrambled order.
void add_row(ListView* lv, int i) {
    char name[16], key[24], coord[48];
    std::snprintf(name, sizeof name, "WP%05d", i);
    std::snprintf(key, sizeof key, "%09.3f WP%05d ", static_cast<double>((i * 7919) % 100000), i);
    std::snprintf(coord, sizeof coord, "N %02d\xB0%06.3f'  E %03d\xB0%06.3f'", i % 90,
                  (i % 6000) / 100.0, i % 180, (i % 5000) / 100.0);
    ListItem* it = lv->Add("I" + std::to_string(i), name);
    it->SetToolTip(0, name);
    it->SetSubItem(1, "comment of the waypoint");
    it->SetToolTip(1, "comment of the waypoint");
    it->SetSubItem(2, "123 ");
    it->SetToolTip(2, "123 m");
    it->SetSubItem(4, "12.34");
    it->SetToolTip(4, "042\xB0  12.34");
    it->SetSubItem(5, coord);
    it->SetToolTip(5, coord);
    it->SetSubItem(6, "14.12.2026");
    it->SetToolTip(6, "14.12.2026 09:30:00");
    it->SetSubItem(7, key);
    if (i % 10 == 0) it->SetSelected(true);
}

void fill(ListView* lv, int n) {
    lv->BeginUpdate();
    for (int i = 0; i < n; ++i) add_row(lv, i);
    lv->EndUpdate();
}

// Empty and refill the whole list, as a re-sort does.
void BM_Rebuild(benchmark::State& st) {
    ListView* lv = make_view();
    const int n = static_cast<int>(st.range(0));
    fill(lv, n);
    for (auto _ : st) {
        lv->BeginUpdate();
        lv->Clear();
        for (int i = 0; i < n; ++i) add_row(lv, i);
        lv->EndUpdate();
        lv->EnsureVisible(n / 2);
        QApplication::processEvents();
        benchmark::DoNotOptimize(lv->Count());
    }
    delete lv;
}
BENCHMARK(BM_Rebuild)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Emptying a full list at once.
void BM_Clear(benchmark::State& st) {
    ListView* lv = make_view();
    const int n = static_cast<int>(st.range(0));
    for (auto _ : st) {
        st.PauseTiming();
        fill(lv, n);
        st.ResumeTiming();
        lv->Clear();
        QApplication::processEvents();
    }
    delete lv;
}
BENCHMARK(BM_Clear)->Arg(100000)->Unit(benchmark::kMillisecond);

// One waypoint added to a full sorted list without a batch, as a new waypoint is.
void BM_AddOneToFullList(benchmark::State& st) {
    ListView* lv = make_view();
    fill(lv, 100000);
    int i = 100000;
    for (auto _ : st) {
        add_row(lv, i);
        st.PauseTiming();
        lv->Remove(lv->FindKey("I" + std::to_string(i)));
        ++i;
        st.ResumeTiming();
    }
    delete lv;
}
BENCHMARK(BM_AddOneToFullList)->Unit(benchmark::kMicrosecond);

// Marking every row from code and letting the view follow.
void BM_MarkAll(benchmark::State& st) {
    ListView* lv = make_view();
    fill(lv, 100000);
    bool on = true;
    for (auto _ : st) {
        for (int r = 0; r < lv->Count(); ++r) lv->Item(r)->SetSelected(on);
        QApplication::processEvents();
        on = !on;
    }
    delete lv;
}
BENCHMARK(BM_MarkAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
