// Reading the strategy guide: a generated "guide.xml" of N chapters of
// three pages each (pictures and paragraphs) parsed from memory. The
// argument is the size in KiB; the time must grow linearly with it (the
// complexity fit reports it), 1024 being the 1 MB case.
#include <benchmark/benchmark.h>

#include <string>

#include "game/guide/CGStrategyGuideXML.h"

namespace {

std::u16string Guide(size_t units) {
    std::u16string toc = u"<toc><h2>Contents</h2><ul>";
    std::u16string body = u"<guide>";
    for (int chapter = 0; toc.size() + body.size() < units; ++chapter) {
        const std::string digits = std::to_string(chapter);
        const std::u16string title = u"Chapter " + std::u16string(digits.begin(), digits.end());
        toc += u"<li>" + title + u"</li>";
        body += u"<chapter id=\"c\"><h2>" + title + u"</h2>";
        for (int page = 0; page < 3; ++page) {
            body += u"<page kind=\"p\"><img src=\"shot.png\" position=\"1\"/><img src=\"map.png\" position=\"2\"></img>"
                    u"<ul><li>Walk to the harbour and talk to the keeper.</li><li>Take the rope.</li></ul></page>";
        }
        body += u"</chapter>";
    }
    return toc + u"</ul></toc>" + body + u"</guide>";
}

void BM_GuideParse(benchmark::State& state) {
    const std::u16string text = Guide(static_cast<size_t>(state.range(0)) * 512);
    int32_t chapters = 0;
    for (auto _ : state) {
        CGStrategyGuideXML guide;
        guide.Parse(text);
        chapters = guide.GetChapterCount();
        benchmark::DoNotOptimize(chapters);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size() * 2));
    state.counters["chapters"] = chapters;
}
BENCHMARK(BM_GuideParse)->Arg(256)->Arg(1024)->Arg(4096)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
