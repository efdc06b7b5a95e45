// Opening the settings window until its first page is shown, offscreen: the
// settings lock check, the sheet and its pages built from their templates,
// the texts translated, the General page read from the store and the
// system, the window shown and laid out. Closing is not timed. Goal: a
// median under 150 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_folders.h"
#include "bench_host.h"
#include "frame/lifecycle.h"
#include "frame/module_context.h"
#include "qlm/qlm.h"
#include "ui/dialog.h"
#include "ui/property_page.h"
#include "ui/property_sheet.h"
#include "ui/runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

// Shows each modal run, lets it lay out and paint once, notes the moment
// its first page is on screen, and ends it as Cancel.
class TimingRuntime final : public ui::Runtime {
 public:
  int ShowMessage(const ui::MessageRequest&) override { return ui::kResultOk; }
  int RunModal(ui::Dialog& dialog) override {
    if (!dialog.BeginModal().ok()) return ui::kResultFailed;
    dialog.widget()->show();
    // On a busy machine the page may need more than one pass of the events.
    auto* sheet = dynamic_cast<ui::PropertySheet*>(&dialog);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    do {
      QCoreApplication::processEvents();
      ui::PropertyPage* page = sheet != nullptr ? sheet->GetActivePage() : nullptr;
      pageShown = page != nullptr && page->widget() != nullptr && page->widget()->isVisible();
    } while (!pageShown && Clock::now() < deadline);
    shownAt = Clock::now();
    dialog.EndDialog(ui::kResultCancel);
    return dialog.EndModal();
  }

  Clock::time_point shownAt;
  bool pageShown = false;
};

void BM_OpenSheetUntilFirstPageShown(benchmark::State& state) {
  qlm_bench::BenchFolders folders;
  std::filesystem::create_directory_symlink(QLM_BENCH_RESOURCES_DIR,
                                            folders.root() / "app" / "resources");
  auto timing = std::make_unique<TimingRuntime>();
  TimingRuntime& runtime = *timing;
  ui::InstallRuntime(std::move(timing));

  qlm_bench::BenchHost host;
  qlm_module::ModuleContext module;
  qlm_module::Startup(module, &host);
  host.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
  auto* window = host.Find<qlm::IQLMSystemSet>(qlm::kServiceSystemSet);

  for (auto _ : state) {
    runtime.pageShown = false;
    const Clock::time_point start = Clock::now();
    const int result = window->ShowSettingsWnd(0, -1);
    if (result != 1 || !runtime.pageShown) {
      const std::string why = result != 1 ? "ShowSettingsWnd answered " + std::to_string(result)
                                          : std::string("no page visible within 5 s");
      state.SkipWithError(("the sheet did not show its first page: " + why).c_str());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(runtime.shownAt - start).count());
    // The closed sheet's windows go from the event loop; not timed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  qlm_module::Shutdown(module);
  ui::InstallRuntime(nullptr);
}
BENCHMARK(BM_OpenSheetUntilFirstPageShown)
    ->Name("sheet/open_first_page")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
