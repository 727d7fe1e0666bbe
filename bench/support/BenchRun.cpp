#include "bench/support/BenchRun.h"

#include <memory>
#include <vector>

namespace {

// Hands every report to the display reporter, on its streams, and notes
// whether a run reported an error.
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
    }
    void Finalize() override { m_Display.Finalize(); }

    bool ErrorReported() const { return m_blError; }

private:
    benchmark::BenchmarkReporter& m_Display;
    bool m_blError = false;
};

}  // namespace

int BenchRunSpecified(benchmark::BenchmarkReporter* display) {
    std::unique_ptr<benchmark::BenchmarkReporter> made;
    if (display == nullptr) {
        made.reset(benchmark::CreateDefaultDisplayReporter());
        display = made.get();
    }
    ErrorNotingReporter noting(*display);
    benchmark::RunSpecifiedBenchmarks(&noting);
    return noting.ErrorReported() ? 1 : 0;
}
