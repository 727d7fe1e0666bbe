#pragma once
// Checks every binary record kind owes its tests.
//
// ExpectRecordRoundTrip(write, reload): write(file) saves the object under
// test; reload(in, out) loads those bytes into a fresh object and saves that
// object into `out`. Both must succeed, the reload must read every byte, and
// the second save must give the same bytes as the first.
//
// ExpectEveryTruncationFails(bytes, load): every proper prefix of a good
// record (the empty one included) is handed to load(file) in a file of its
// own, which must answer false: the load failed, or, for kinds that accept a
// short record, the caller's own check that the object kept its defaults
// failed to find a change. Crashes, overruns and leaks on the way are the
// sanitisers' to report.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGFile.h"
#include "foundation/CGMemFile.h"

namespace KV3 {
namespace testing_support {

constexpr uint32_t kRecordKitAccess = GENERIC_READ | GENERIC_WRITE;

inline std::vector<uint8_t> RecordKitBytes(CGMemFile& file) {
    const uint32_t size = file.GetSize(false);
    return std::vector<uint8_t>(file.GetData(), file.GetData() + size);
}

// A memory file holding the first `size` bytes, at its start.
inline void RecordKitFill(CGMemFile& file, const std::vector<uint8_t>& bytes, size_t size) {
    if (size) file.Write(bytes.data(), static_cast<uint32_t>(size));
    file.Seek(0, FILE_BEGIN);
}

// The bytes write(file) saves; empty when the save fails.
template <class Write>
std::vector<uint8_t> RecordBytes(Write&& write) {
    CGMemFile file(256, kRecordKitAccess);
    if (!write(static_cast<CGFile&>(file))) return {};
    return RecordKitBytes(file);
}

template <class Write, class Reload>
void ExpectRecordRoundTrip(Write&& write, Reload&& reload) {
    const std::vector<uint8_t> first = RecordBytes(write);
    ASSERT_FALSE(first.empty()) << "the first save failed or wrote nothing";
    CGMemFile in(256, kRecordKitAccess);
    RecordKitFill(in, first, first.size());
    CGMemFile out(256, kRecordKitAccess);
    ASSERT_TRUE(reload(static_cast<CGFile&>(in), static_cast<CGFile&>(out))) << "the reload failed";
    EXPECT_EQ(in.Tell(), first.size()) << "the reload left bytes unread";
    EXPECT_EQ(RecordKitBytes(out), first) << "the second save differs from the first";
}

template <class Load>
void ExpectEveryTruncationFails(const std::vector<uint8_t>& bytes, Load&& load) {
    ASSERT_FALSE(bytes.empty());
    for (size_t size = 0; size < bytes.size(); ++size) {
        CGMemFile file(256, kRecordKitAccess);
        RecordKitFill(file, bytes, size);
        EXPECT_FALSE(load(static_cast<CGFile&>(file))) << "a prefix of " << size << " of " << bytes.size()
                                                       << " bytes was accepted";
    }
}

}  // namespace testing_support
}  // namespace KV3
