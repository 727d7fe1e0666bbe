// Key tracks and the scalar and vector curves.
#include <memory>

#include "foundation/CGBaseScalarFunction.h"
#include "foundation/CGBaseVectorFunction.h"
#include "foundation/CGKeyTrack.h"
#include "foundation/CGSplineScalarFinction.h"
#include "foundation/CGSplineVectorFunction.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"

namespace KV3::fuzz {
namespace {

// Reads key tracks, scalar curves and vector curves from fuzz input and evaluates them, and writes
// seeds for all three. A choice byte in front of the data selects the reader, and the seed writers
// put the same enum values there, so renumbering them changes what existing inputs mean. Each
// reader returns false when loading fails and otherwise samples the curve at the shared kSamples,
// dropping the results. The last enum entry is the number of choices, so new kinds belong before
// it.
enum : uint8_t { kKeyTrack, kScalar, kVector, kCurveKinds };

// Samples across and beyond the range, so the loaded keys are used.
constexpr float kSamples[] = {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 2.0f};

bool ReadKeyTrack(CGFile* file) {
    CGKeyTrack track;
    if (!track.Read(file)) return false;
    CGColor out;
    for (float t : kSamples) track.Evaluate(out, t);
    return true;
}

bool ReadScalar(CGFile* file) {
    CGBaseScalarFunction* function = CGBaseScalarFunction::ReadFromFile(file);
    // A failed read gives null, so there is nothing to release on this path.
    if (!function) return false;
    CGVector2 direction;
    for (float x : kSamples) {
        function->Evaluate(x);
        function->Integral(x);
        function->GetDirection(direction, x);
    }
    function->Release();
    return true;
}

bool ReadVector(CGFile* file) {
    CGBaseVectorFunction* function = CGBaseVectorFunction::ReadFromFile(file);
    if (!function) return false;
    CGVector3 point;
    const float length = function->GetLength();
    for (float l : kSamples) {
        // Vector curves are sampled by distance, so the samples are scaled by the curve's length.
        // For a length of 100 they run from -100, before the start, through 0, 25, 50 and 100 to
        // 200, past the end.
        function->Evaluate(point, l * length);
        function->GetDirection(point, l * length);
    }
    function->Release();
    return true;
}

bool ReadCurves(const uint8_t* data, size_t size) {
    // The choice is taken before the file is made, so that the reader starts at the curve's own
    // bytes.
    const uint32_t choice = TakeChoice(data, size, kCurveKinds);
    FuzzInputFile file(data, size);
    switch (choice) {
        case kKeyTrack: return ReadKeyTrack(file.get());
        case kScalar: return ReadScalar(file.get());
        // With kCurveKinds as the limit, the one choice left for the default is kVector.
        default: return ReadVector(file.get());
    }
}

// Runs the writer into a file and adds the bytes behind their choice byte.
template <class Write>
void AddCurve(Seeds& seeds, uint8_t choice, Write&& write) {
    seeds.push_back(WithChoice(choice, WrittenBytes(write)));
}

void WriteKeyTrackSeeds(Seeds& seeds) {
    CGKeyTrack track;
    track.Insert(0.0f, {1.0f, 0.0f, 0.0f, 1.0f});
    // Written now with a single key; the same track is written again below once it has three.
    AddCurve(seeds, kKeyTrack, [&track](CGFile& file) { track.Write(&file); });
    track.Insert(1.0f, {0.0f, 1.0f, 0.0f, 0.5f});
    // This key lies past the last sample, so the sample at 2 falls between the keys at 1 and 2.5.
    track.Insert(2.5f, {0.0f, 0.0f, 1.0f, 0.0f});
    AddCurve(seeds, kKeyTrack, [&track](CGFile& file) { track.Write(&file); });
}

void WriteScalarSeeds(Seeds& seeds) {
    for (int32_t kind : {CGBaseScalarFunction::kKindSpline, CGBaseScalarFunction::kKindLinear}) {
        CGBaseScalarFunction* function = CGBaseScalarFunction::CreateByKind(kind);
        // Each kind is written just as the factory makes it, before the spline with added keys.
        // The lambda holds a plain pointer, so Release has to wait until AddCurve has finished.
        AddCurve(seeds, kScalar, [function](CGFile& file) { function->Write(&file); });
        function->Release();
    }
    auto* spline = static_cast<CGSplineScalarFinction*>(
        CGBaseScalarFunction::CreateByKind(CGBaseScalarFunction::kKindSpline));
    spline->AppendKey({0.5f, 0.8f, 0.0f, {}});
    spline->AppendKey({1.0f, 0.2f, 0.0f, {}});
    AddCurve(seeds, kScalar, [spline](CGFile& file) { spline->Write(&file); });
    spline->Release();
}

void WriteVectorSeeds(Seeds& seeds) {
    for (int32_t kind : {CGBaseVectorFunction::kKindCircle, CGBaseVectorFunction::kKindSpline}) {
        CGBaseVectorFunction* function = CGBaseVectorFunction::CreateByKind(kind);
        AddCurve(seeds, kVector, [function](CGFile& file) { function->Write(&file); });
        function->Release();
    }
    auto* spline = static_cast<CGSplineVectorFunction*>(
        CGBaseVectorFunction::CreateByKind(CGBaseVectorFunction::kKindSpline));
    // The four points lie on one straight line, y = x / 2, from (10, 5) to (120, 60), at uneven
    // distances.
    for (float x : {10.0f, 40.0f, 80.0f, 120.0f}) spline->AddKey({x, x * 0.5f, 0.0f});
    AddCurve(seeds, kVector, [spline](CGFile& file) { spline->Write(&file); });
    spline->Release();
}

void WriteCurveSeeds(Seeds& seeds) {
    WriteKeyTrackSeeds(seeds);
    WriteScalarSeeds(seeds);
    WriteVectorSeeds(seeds);
}

}  // namespace

FuzzTarget CurvesTarget() { return {"curves", ReadCurves, WriteCurveSeeds}; }

}  // namespace KV3::fuzz
