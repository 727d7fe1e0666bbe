#include "bench/support/BenchRun.h"

#include <memory>
#include <vector>

namespace {

struct SKept {
    std::string key;
    std::shared_ptr<void> object;
};

SKept& Kept() {
    static SKept kept;
    return kept;
}

// Hands every report to the display reporter, on its streams, notes
// whether a run reported an error and lets go of what the reported case
// kept.
class ErrorNotingReporter final : public benchmark::BenchmarkReporter {
public:
    explicit ErrorNotingReporter(benchmark::BenchmarkReporter& display) : m_Display(display) {
        SetOutputStream(&display.GetOutputStream());
        SetErrorStream(&display.GetErrorStream());
    }

    bool ReportContext(const Context& context) override { return m_Display.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) m_blError = m_blError || run.error_occurred;
        m_Display.ReportRuns(runs);
        BenchKeep(std::string(), nullptr);
    }
    void Finalize() override { m_Display.Finalize(); }

    bool ErrorReported() const { return m_blError; }

private:
    benchmark::BenchmarkReporter& m_Display;
    bool m_blError = false;
};

}  // namespace

void* BenchFindKept(const std::string& key) {
    const SKept& kept = Kept();
    return kept.object && kept.key == key ? kept.object.get() : nullptr;
}

void BenchKeep(const std::string& key, std::shared_ptr<void> object) {
    SKept& kept = Kept();
    // The old object goes before the key changes, so its destructor never
    // sees a kept object that is not its own.
    kept.object.reset();
    kept.key = key;
    kept.object = std::move(object);
}

int BenchRunSpecified(benchmark::BenchmarkReporter* display) {
    std::unique_ptr<benchmark::BenchmarkReporter> made;
    if (display == nullptr) {
        made.reset(benchmark::CreateDefaultDisplayReporter());
        display = made.get();
    }
    ErrorNotingReporter noting(*display);
    benchmark::RunSpecifiedBenchmarks(&noting);
    BenchKeep(std::string(), nullptr);
    return noting.ErrorReported() ? 1 : 0;
}
