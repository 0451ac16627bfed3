// Benchmarks of the directory search over a 1,000,000-record table, warm: the
// lookup's scan (the directory library's search loop, as zorgul-find runs it)
// and the window's search through its real widgets on the offscreen platform
// (the dialog made in the table's folder, the surname typed, "Поиск"
// clicked). Both are reported in records per second.
//
// The table is made once into a temporary folder by the sample maker, unless
// --table_dir=DIR names a folder that holds phone.dbf and streets.bin.
#include <benchmark/benchmark.h>
#include <QApplication>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/CDirectoryDlg.h"
#include "app/resources/Resources.h"
#include "core/Windows1251Fold.h"
#include "directory/SearchCommand.h"
#include "directory/TRowTable.h"
#include "directory/TSubscriber.h"
#include "stream/TStreamDbf.h"
#include "tools/sample/SampleDirectory.h"
#include "tools/terminal/TextEncoding.h"

namespace {

constexpr std::uint32_t kRecords = 1000000;

class NoProgress : public TProgressSink {
 public:
  void SetPosition(std::uint32_t) override {}
};

std::string g_tableDir;
// A surname prefix that no record has (the full scan), and a common one
// (the first 257 rows).
std::string g_none;
std::string g_common;

// Records per second, for a search that looked at every record: one whose
// prefix matched nothing (a common prefix stops at the 257th row).
void CountRecords(benchmark::State& state, std::uint32_t rows, std::uint32_t records) {
  if (rows != 0) return;
  state.counters["records"] =
      benchmark::Counter(static_cast<double>(records) * state.iterations(), benchmark::Counter::kIsRate);
}

// The lookup's search: the table opened once, RunSearch into a row table.
// With recordsPerRead, every read of the search brings in at most that many
// records: 16 is the control, the search with the reads of its first design.
// With fold, the search compares through that table, as zorgul-find -i does.
void LookupScan(benchmark::State& state, const std::string* prefix, std::uint32_t recordsPerRead,
                const std::uint8_t* fold) {
  TStreamDbf table;
  table.LimitRecordsPerRead(recordsPerRead);
  table.SearchFold = fold;
  if (table.Open(TString((g_tableDir + "/phone.dbf").c_str()), false)) {
    state.SkipWithError("phone.dbf cannot be opened");
    return;
  }
  TSubscriber query;
  query.Surname.Assign(prefix->c_str());
  TRowTable rows;
  NoProgress progress;
  RunSearch(table, query, rows, progress);  // warms the page cache
  for (auto _ : state) {
    const std::uint32_t found = RunSearch(table, query, rows, progress);
    benchmark::DoNotOptimize(found);
  }
  CountRecords(state, rows.RowCount(), table.RecordCount);
  state.SetLabel(std::to_string(rows.RowCount()) + " rows");
}

void LookupSearch(benchmark::State& state, const std::string* prefix, std::uint32_t recordsPerRead) {
  LookupScan(state, prefix, recordsPerRead, nullptr);
}

// The lookup's search with -i: the case fold of the code page.
void FoldedLookupSearch(benchmark::State& state, const std::string* prefix) {
  LookupScan(state, prefix, 0, kWindows1251Fold.data());
}

// The window's search: the main dialog made in the table's folder, the
// surname input filled, the "Поиск" button clicked.
void WindowSearch(benchmark::State& state, const std::string* prefix) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(g_tableDir);
  DirectoryResources();
  {
    CDirectoryDlg dialog(nullptr);
    if (!dialog.Create()) {
      state.SkipWithError("the main dialog cannot be made");
    } else {
      dialog.m_Surname.SetWindowText(prefix->c_str());
      dialog.OnCommand(IDC_SEARCH);  // warms the page cache
      for (auto _ : state) dialog.OnCommand(IDC_SEARCH);
      const int rows = dialog.m_Results.GetItemCount();
      CountRecords(state, static_cast<std::uint32_t>(rows), dialog.m_Table.RecordCount);
      state.SetLabel(std::to_string(rows) + " rows");
      dialog.DestroyWindow();
    }
  }
  std::filesystem::current_path(previous);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Our own flag goes before the library sees the rest.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--table_dir=", 12) == 0) {
      g_tableDir = argv[i] + 12;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  QApplication application(count, args.data());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

  std::string made;
  if (g_tableDir.empty()) {
    char pattern[] = "/tmp/bench_search.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 2;
    made = g_tableDir = pattern;
    SampleOptions options;
    options.records = kRecords;
    if (const std::optional<std::string> error = WriteSampleDirectory(g_tableDir, options)) {
      std::fprintf(stderr, "bench_search: %s\n", error->c_str());
      return 2;
    }
  }
  g_none = Utf8ToDirectoryText("Щщщ");
  g_common = Utf8ToDirectoryText("Иванов");

  benchmark::RegisterBenchmark("LookupSearch/FullScan", LookupSearch, &g_none, 0u)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LookupSearch/CommonPrefix", LookupSearch, &g_common, 0u)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LookupSearch/FullScanFolded", FoldedLookupSearch, &g_none)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LookupSearch/FullScan16", LookupSearch, &g_none, 16u)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("WindowSearch/FullScan", WindowSearch, &g_none)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("WindowSearch/CommonPrefix", WindowSearch, &g_common)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  if (!made.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  }
  return 0;
}
