// Reading an information page into a laid-out document, as the information window shows
// it, for pages of more and more formatting runs: the time per run must stay flat.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>
#include <string>

#include "Help_Rtf.h"

namespace {

// A page of `runs` runs that alternate bold and plain, all in one paragraph.
std::string AlternatingPage(int64_t runs) {
  std::string page = "{\\rtf1\\ansi ";
  for (int64_t i = 0; i < runs / 2; ++i) page += "\\b x\\b0 x";
  return page + "}";
}

void ReadLaidOutPage(benchmark::State &state) {
  std::string page = AlternatingPage(state.range(0));
  for (auto _ : state) {
    QTextDocument document;
    document.documentLayout();  // laid out as it changes, like the window's
    ReadRichText(page, document);
    benchmark::DoNotOptimize(document.characterCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReadLaidOutPage)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(60000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
