// Speed of the report list view with the main list's shape: 8 columns, a hidden sort-key column,
// tool tips, a mark on every tenth row. Target: a rebuild of 100 000 rows well under a second.
//   QT_QPA_PLATFORM=offscreen ./build/bench_listview_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_run.h"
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

// The texts of one row as the waypoint list makes them, made once beforehand so that the
// benchmarks time the list and not the number formatting.
struct RowTexts {
    std::string key, name, sort, coord;
};
const RowTexts& row_texts(int i) {
    static std::vector<RowTexts> rows;
    while (static_cast<int>(rows.size()) <= i) {
        int k = static_cast<int>(rows.size());
        char name[16], sort[24], coord[48];
        std::snprintf(name, sizeof name, "WP%05d", k);
        // A sort key in scrambled order, so that the sort has work to do.
        std::snprintf(sort, sizeof sort, "%09.3f WP%05d ", static_cast<double>((k * 7919) % 100000),
                      k);
        std::snprintf(coord, sizeof coord, "N %02d\xB0%06.3f'  E %03d\xB0%06.3f'", k % 90,
                      (k % 6000) / 100.0, k % 180, (k % 5000) / 100.0);
        rows.push_back({"I" + std::to_string(k), name, sort, coord});
    }
    return rows[static_cast<size_t>(i)];
}

// One row as the waypoint list adds it: key, texts, tool tips, sort key, every tenth marked.
void add_row(ListView* lv, int i) {
    const RowTexts& t = row_texts(i);
    ListItem* it = lv->Add(t.key, t.name);
    it->SetToolTip(0, t.name);
    it->SetSubItem(1, "comment of the waypoint");
    it->SetToolTip(1, "comment of the waypoint");
    it->SetSubItem(2, "123 ");
    it->SetToolTip(2, "123 m");
    it->SetSubItem(4, "12.34");
    it->SetToolTip(4, "042\xB0  12.34");
    it->SetSubItem(5, t.coord);
    it->SetToolTip(5, t.coord);
    it->SetSubItem(6, "14.12.2026");
    it->SetToolTip(6, "14.12.2026 09:30:00");
    it->SetSubItem(7, t.sort);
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

void click(QWidget* w, QPoint p) {
    QPointF g = w->mapToGlobal(QPointF(p));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), g, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), g, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// A click on a row of a list with 10 000 separate marks (every tenth row).
void BM_ClickAfterScatteredMarks(benchmark::State& st) {
    ListView* lv = make_view();
    fill(lv, 100000);
    QApplication::processEvents();
    for (auto _ : st) {
        st.PauseTiming();
        for (int r = 0; r < lv->Count(); ++r) lv->Item(r)->SetSelected(r % 10 == 0);
        QApplication::processEvents();
        st.ResumeTiming();
        click(lv->viewport(), QPoint(20, 30));
    }
    delete lv;
}
BENCHMARK(BM_ClickAfterScatteredMarks)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return bench_run(&argc, argv) > 0 ? 1 : 0;
}
