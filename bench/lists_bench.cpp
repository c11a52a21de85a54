// Speed of the editor's channel lists against a plain list with the same
// rows, in the same run (offscreen):
//
//   lists_bench [Google Benchmark flags]
//
// - a refill of the analog list (FillList and the paint that follows it)
//   against a QTreeWidget filled with the same rows and texts and painted;
// - a tab switch from the digital list to the analog list (and painted)
//   against a bare switch between two such QTreeWidgets.
// The configurations are those of 3 and 6 analog boards (48 and 96 rows).
// After the usual table the program prints the ratios.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/run_times.h"
#include "editor/acview.h"
#include "editor/globals.h"
#include "editor/showwirfrm.h"
#include "editor/wirframe.h"
#include "platform/ui/docview.h"
#include "platform/ui/window.h"
#include "tests/fixtures/samples.h"
#include "tests/fixtures/wirbuilder.h"

namespace {

// Paints what is pending, as the event loop would before the next input.
void Paint() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// An editor on the configuration of n analog boards, with the analog list
// filled.
class Editor {
 public:
  explicit Editor(int boards) {
    const std::string path = dir_.File("lists.wirf");
    if (!wirfix::WriteBytes(path, wirfix::MaximalImage(static_cast<uint8_t>(boards), 8, 200 * boards / 6,
                                                       1000 * boards / 6, 0)))
      std::abort();
    qxfw::SetAppTitle("QX2FCON");
    qxfw::SetMainWindow(&host_);
    tmpl_.reset(ShowWIRFrm(path.c_str(), 0x3F2, qxfw::HandleOf(&host_)));
    for (int i = 0; i < 100 && Rows() == 0; ++i) Paint();
    if (Rows() == 0) std::abort();
  }
  ~Editor() {
    if (g_pDocTemplate && g_pDocTemplate->GetOnlyDoc()) g_pDocTemplate->GetOnlyDoc()->OnCloseDocument();
    for (int i = 0; i < 5; ++i) {
      Paint();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    tmpl_.reset();
    g_pDocTemplate = nullptr;
    qxfw::SetMainWindow(nullptr);
  }

  CWIRFrame* Frame() const { return g_pMainFrame.data(); }
  CACView* AC() const { return dynamic_cast<CACView*>(Frame()->GetTabView(2)); }
  QTreeWidget* List() const { return AC()->GetListCtrl(); }
  int Rows() const { return Frame() && AC() ? List()->topLevelItemCount() : 0; }
  // The user's choice of a tab.
  void Tab(int tab) {
    Frame()->GetTabCtrl()->setCurrentIndex(tab);
    Paint();
  }

 private:
  wirfix::TempDir dir_;
  QWidget host_;
  std::unique_ptr<qxfw::SingleDocTemplate> tmpl_;
};

// A plain list with the columns, widths, scroll mode, image size, rows and
// texts of the analog list, the same size.
void CopyList(const QTreeWidget& from, QTreeWidget& to) {
  to.setColumnCount(from.columnCount());
  to.setRootIsDecorated(false);
  to.setVerticalScrollMode(from.verticalScrollMode());
  to.setIconSize(from.iconSize());
  for (int c = 0; c < from.columnCount(); ++c) {
    to.headerItem()->setText(c, from.headerItem()->text(c));
    to.setColumnWidth(c, from.columnWidth(c));
  }
  to.resize(from.size());
}

void Fill(const QTreeWidget& from, QTreeWidget& to) {
  to.clear();
  for (int r = 0; r < from.topLevelItemCount(); ++r) {
    const QTreeWidgetItem* src = from.topLevelItem(r);
    auto* item = new QTreeWidgetItem;
    for (int c = 0; c < from.columnCount(); ++c) item->setText(c, src->text(c));
    item->setIcon(0, src->icon(0));
    to.addTopLevelItem(item);
  }
}

std::map<int, std::unique_ptr<Editor>>& Editors() {
  static std::map<int, std::unique_ptr<Editor>> editors;
  return editors;
}

Editor& EditorOf(int boards) {
  auto it = Editors().find(boards);
  if (it == Editors().end()) {
    Editors().clear();  // one editor at a time
    it = Editors().emplace(boards, std::make_unique<Editor>(boards)).first;
  }
  return *it->second;
}

// ----------------------------------------------------------------- refill

// Out of line, so that a profile (valgrind --tool=callgrind
// --toggle-collect='*RefillAndPaint*') can take one refill alone.
__attribute__((noinline)) void RefillAndPaint(CACView& view) {
  view.FillList();
  Paint();
}

void BM_RefillAnalogList(benchmark::State& state) {
  Editor& e = EditorOf(static_cast<int>(state.range(0)));
  e.Tab(2);
  Paint();
  for (auto _ : state) RefillAndPaint(*e.AC());
  state.counters["rows"] = e.Rows();
}
BENCHMARK(BM_RefillAnalogList)->Arg(3)->Arg(6)->UseRealTime()->Unit(benchmark::kMicrosecond);

__attribute__((noinline)) void FillAndPaint(const QTreeWidget& from, QTreeWidget& to) {
  Fill(from, to);
  Paint();
}

void BM_RefillFloor(benchmark::State& state) {
  Editor& e = EditorOf(static_cast<int>(state.range(0)));
  e.Tab(2);
  QTreeWidget list;
  CopyList(*e.List(), list);
  list.show();
  Fill(*e.List(), list);
  Paint();
  for (auto _ : state) FillAndPaint(*e.List(), list);
  state.counters["rows"] = list.topLevelItemCount();
}
BENCHMARK(BM_RefillFloor)->Arg(3)->Arg(6)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------- tab switch

void BM_TabToAnalogList(benchmark::State& state) {
  Editor& e = EditorOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    e.Tab(3);
    state.ResumeTiming();
    e.Tab(2);
  }
}
BENCHMARK(BM_TabToAnalogList)->Arg(3)->Arg(6)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Two plain lists with the analog list's rows under a tab bar, in a window
// the size of the editor's.
void BM_TabFloor(benchmark::State& state) {
  Editor& e = EditorOf(static_cast<int>(state.range(0)));
  e.Tab(2);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* tabs = new QTabBar(&window);
  auto* pages = new QStackedWidget(&window);
  layout->addWidget(tabs);
  layout->addWidget(pages);
  for (int i = 0; i < 2; ++i) {
    auto* list = new QTreeWidget;
    CopyList(*e.List(), *list);
    Fill(*e.List(), *list);
    pages->addWidget(list);
    tabs->addTab(QString::number(i));
  }
  QObject::connect(tabs, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);
  window.setGeometry(e.Frame()->geometry());
  window.show();
  Paint();
  for (auto _ : state) {
    state.PauseTiming();
    tabs->setCurrentIndex(1);
    Paint();
    state.ResumeTiming();
    tabs->setCurrentIndex(0);
    Paint();
  }
}
BENCHMARK(BM_TabFloor)->Arg(3)->Arg(6)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------- ratios

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times_.Add(r);
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    std::printf("\nRatios (same run; median over the repetitions of the real time per iteration)\n");
    for (const char* rows : {"3", "6"}) {
      const std::string n = std::string("/") + rows + "/real_time";
      Ratio("refill of the analog list / plain list", "BM_RefillAnalogList" + n, "BM_RefillFloor" + n, rows, 3.0);
      Ratio("tab switch to the analog list / bare", "BM_TabToAnalogList" + n, "BM_TabFloor" + n, rows, 2.0);
    }
  }

 private:
  void Ratio(const char* what, const std::string& num, const std::string& den, const char* boards,
             double goal) const {
    const double a = times_.Median(num), b = times_.Median(den);
    if (a <= 0 || b <= 0) return;
    std::printf("  %-40s %s boards (%3d rows): %8.1f us / %8.1f us = %5.2f  (goal below %.0f: %s)\n", what, boards,
                16 * std::atoi(boards), a * 1e6, b * 1e6, a / b, goal, a / b < goal ? "met" : "MISSED");
  }

  RunTimes times_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  Editors().clear();
  benchmark::Shutdown();
  return 0;
}
