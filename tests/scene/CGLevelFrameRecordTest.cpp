// The frame record: a whole tree written and read back, versions and their
// defaults, the progress count, and bad input.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/WaitBounds.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGNamespace.h"
#include "scene/CGProduction.h"
#include "scene/FrameFlags.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Held;
using eventtest::RecordBuilder;

// A frame on the heap cleaned before it is released (its children hold it).
struct Frame {
    Frame() : frame(new CGLevelFrame()) {}
    // The clean-up runs in the destructor body, so it comes before the member `frame` lets go of
    // its reference.
    ~Frame() { frame->CleanUp(); }
    CGLevelFrame* operator->() const { return frame.get(); }
    Held<CGLevelFrame> frame;
};

// The returned pointer carries no reference of its own: the local hold ends here and the parent
// keeps the child alive, so use it only while the child stays in the parent.
CGLevelFrame* AddChild(CGLevelFrame& parent, const char16_t* name) {
    Held<CGLevelFrame> child(new CGLevelFrame());
    child->SetName(name);
    parent.AddChildFrame(child.get());
    return child.get();
}

// Root (every field set, an object, a namespace, a variable, a production,
// the four event arrays) with children Hall (with a child Desk) and Attic.
void Fill(CGLevelFrame& root) {
    root.SetName(u"Root");
    // Nearly all values from here on differ from those of a new frame (close timer 2 against -1,
    // visible 0 against 1), so a field lost on the way shows up in the copy. On-demand loading
    // stays at 1, which keeps the read from loading resources.
    root.m_blDrawWithParent = 1;
    root.m_strOnCloseSetActiveFramePath.Assign(u"Root\\Hall\\");
    root.m_fCloseTimer = 2.0f;
    root.m_nFlags = 0x80000009u;
    root.m_fFadeInAlphaSpeed = 1.5f;
    root.m_fFadeOutAlphaSpeed = 3.5f;
    root.m_strLockedDialogId.Assign(u"balloon");
    root.m_fLockBalloonTimer = 4.0f;
    root.m_strLockedDialogText.Assign(u"locked");
    root.m_blOnDemandLoading = 1;
    root.m_strAmbientSndFrameID.Assign(u"birds.ogg");
    root.m_strDescription.Assign(u"the hall");
    root.m_nFrameType = EGFrameType_HO;
    root.m_strBorderID.Assign(u"house");
    root.m_blVisible = 0;
    // All four arrays exist, but one alone gets an event below, so the record covers both an empty
    // array and a filled one.
    for (CGCountedRef<CGEventArray>* events : {&root.m_pOnActiveEvents, &root.m_pOnCloseEvents,
                                               &root.m_pRuntimeOnActiveEvents, &root.m_pRuntimeOnCloseEvents}) {
        events->Adopt(new CGEventArray());
    }
    Held<CGEvent> event(CGEvent::CreateByKind(EGLEID_CmdEvent));
    root.m_pRuntimeOnCloseEvents->Add(event.get());
    Held<CGLevelObject> object(CGLevelObject::CreateByClassID(EGLevObjCLSID_Base));
    root.AddChild(object.get());
    Held<CGNamespace> ns(new CGNamespace());
    ns->m_strID.Assign(u"rooms");
    root.AddNamespace(ns.get());
    Held<CGBasicLogicVariable> variable(CGBasicLogicVariable::CreateByKind(CGBasicLogicVariable::kPlain));
    variable->m_strName.Assign(u"lit");
    root.AddVariable(variable.get());
    // The production is passed as a bare pointer and not released here, unlike the items above,
    // which are held while they are added.
    auto* production = new CGProduction();
    production->m_strName.Assign(u"light_up");
    root.AddProduction(production);
    // AddChild returns Hall, which then takes Desk, so the tree is three levels deep and has four
    // frames.
    AddChild(*AddChild(root, u"Hall"), u"Desk");
    AddChild(root, u"Attic");
}

std::vector<uint8_t> LevelFrameRecordBytes(CGLevelFrame& frame) {
    return testing_support::RecordBytes([&](CGFile& file) { return frame.Write(&file); });
}

// Hands back the result of Read itself, so the same helper serves the tests that expect success
// and those that expect a refusal.
bool ReadInto(CGLevelFrame& frame, const std::vector<uint8_t>& bytes) {
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    return frame.Read(&file, nullptr, nullptr);
}

TEST(CGLevelFrameRecordTest, TreeRoundTripsAndCountsProgress) {
    Frame root;
    Fill(*root.frame);
    // The second function reads into a fresh frame and writes that one out, so the bytes can agree
    // only if Read restores what Write stores.
    testing_support::ExpectRecordRoundTrip([&](CGFile& file) { return root->Write(&file); },
                                           [](CGFile& in, CGFile& out) {
                                               Frame copy;
                                               return copy->Read(&in, nullptr, nullptr) && copy->Write(&out);
                                           });
    Frame copy;
    ASSERT_TRUE(ReadInto(*copy.frame, LevelFrameRecordBytes(*root.frame)));
    EXPECT_EQ(copy->m_nFlags, 0x80000009u);
    EXPECT_EQ(copy->m_blVisible, 0);
    EXPECT_EQ(copy->m_nFrameType, EGFrameType_HO);
    // The source has on-demand loading set, so the read leaves its resources pending.
    EXPECT_EQ(copy->m_blResourcesPending, 1);
    ASSERT_TRUE(copy->m_pRuntimeOnCloseEvents);
    EXPECT_EQ(copy->m_pRuntimeOnCloseEvents->GetCount(), 1);
    EXPECT_EQ(copy->CountFramesRecursive(), 4);
    EXPECT_EQ(copy->GetNamespaceCount(), 1);
    EXPECT_EQ(copy->GetChildCount(), 1);
    // A path starts with the name of the frame that is searched, here Root, and goes down one name
    // at a time.
    Held<CGLevelFrame> desk(copy->FindFrame(u"Root\\Hall\\Desk\\"));
    ASSERT_NE(desk.get(), nullptr);
    // GetParent gives a counted reference. The temporary holder lives to the end of the statement,
    // long enough for the name to be compared, and then releases it.
    EXPECT_EQ(Held<IGLVCAPI>(desk->GetParent())->GetName(), std::u16string(u"Hall"));
    // Without a sound manager the ambient sound is not loaded.
    EXPECT_EQ(copy->PeekAmbientPlayer(), nullptr);

    // Write adds to the count it is given and does not reset it: 4 for each of the four frames, so
    // 0 becomes 16 and 10 becomes 26.
    for (const int32_t start : {0, 10}) {
        int32_t done = start;
        CGMemFile file(256, eventtest::kReadWrite);
        ASSERT_TRUE(root->Write(&file, &done));
        EXPECT_EQ(done, start + 4 * 4);
    }
    // A record cut short must make Read return false. Each attempt gets its own frame, so nothing
    // from an earlier partial read carries over.
    testing_support::ExpectEveryTruncationFails(LevelFrameRecordBytes(*root.frame), [](CGFile& file) {
        Frame frame;
        return frame->Read(&file, nullptr, nullptr);
    });
}

// A record of the version: name "F", the fields the version holds with
// flags `flags` (from version 4), visible, then four empty lists (the
// namespace count from version 10).
std::vector<uint8_t> Record(int32_t version, uint32_t flags, float closeTimer = 3.0f, float lockTimer = 5.0f) {
    RecordBuilder b;
    // The version is not checked here: 0 gives the body of version 1 and 14 that of version 13, so
    // BadRecordsFail can test the version number with an otherwise complete record.
    b.Int(version).Str(u"F");
    if (version >= 2) b.Byte(true);
    if (version >= 3) b.Str(u"Root\\").Float(closeTimer);
    if (version >= 4) b.Int(static_cast<int32_t>(flags)).Float(1.0f).Float(2.0f);
    if (version >= 5) b.Str(u"dlg").Float(lockTimer).Str(u"txt");
    if (version >= 6) b.Int(0).Int(0);
    // These two fields came with version 13 but stand between those of versions 6 and 7. The lines
    // follow the order in the record, not the order of the versions, so moving one shifts the
    // fields after it.
    if (version >= 13) b.Int(0).Int(0);
    if (version >= 7) b.Byte(true);
    if (version >= 8) b.Str(u"");
    if (version >= 9) b.Str(u"desc").Int(EGFrameType_Note);
    if (version >= 11) b.Str(u"border");
    // Visible is 1, then come the counts of objects, namespaces (from version 10), variables,
    // productions and child frames. The hand-made records in BadRecordsFail follow the same order.
    b.Int(1).Int(0);
    if (version >= 10) b.Int(0);
    b.Int(0).Int(0).Int(0);
    return b.Bytes();
}

TEST(CGLevelFrameRecordTest, VersionsKeepDefaultsAndFixTheHintFlag) {
    struct Case {
        int32_t version;
        uint32_t stored;
        uint32_t flags;
        float fadeIn;
        int32_t type;
        bool drawWithParent;
    };
    // The versions sit around the changes. Below 4 no flags are stored and the default 0x28 stays;
    // at 4 and 11 a stored 0x1 gains 0x20 and reads as 0x21; from 12 it reads as stored. The frame
    // type is stored from version 9, so version 4 still gives Hub.
    const Case cases[] = {
        {1, 0x1, 0x28, 0.8f, EGFrameType_Hub, false},
        {3, 0x1, 0x28, 0.8f, EGFrameType_Hub, true},
        {4, 0x1, 0x21, 1.0f, EGFrameType_Hub, true},
        {11, 0x1, 0x21, 1.0f, EGFrameType_Note, true},
        {12, 0x1, 0x1, 1.0f, EGFrameType_Note, true},
        {13, 0x8, 0x8, 1.0f, EGFrameType_Note, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Frame frame;
        ASSERT_TRUE(ReadInto(*frame.frame, Record(c.version, c.stored)));
        EXPECT_EQ(std::u16string(frame->GetName()), u"F");
        EXPECT_EQ(frame->m_nFlags, c.flags);
        EXPECT_FLOAT_EQ(frame->m_fFadeInAlphaSpeed, c.fadeIn);
        EXPECT_EQ(frame->m_nFrameType, c.type);
        EXPECT_EQ(frame->m_blDrawWithParent != 0, c.drawWithParent);
        // The close timer is in the record from version 3, where Record writes 3 by default;
        // version 1 keeps the -1 of a new frame.
        EXPECT_FLOAT_EQ(frame->m_fCloseTimer, c.version >= 3 ? 3.0f : -1.0f);
        EXPECT_EQ(frame->m_blVisible, 1);
    }
}

// The close and lock balloon timers a record holds: a running one ends
// within the longest delay, one below 0 stays off; what is read writes and
// reads again the same.
TEST(CGLevelFrameRecordTest, RunningTimersReadEndWithinTheLongestDelay) {
    struct Case {
        float stored;
        float read;
    };
    // 1000 and 3e38 are both cut to the longest delay and 3 is kept. Values below 0 are not raised
    // to -1: even -3e38 comes back unchanged.
    const Case cases[] = {{3e38f, kWaitLongestDelay}, {1000.0f, kWaitLongestDelay}, {3.0f, 3.0f},
                          {-1.0f, -1.0f},           {-3e38f, -3e38f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Frame frame;
        // Both timers get the same stored value, so one expected number checks the two fields.
        ASSERT_TRUE(ReadInto(*frame.frame, Record(13, 0x8, c.stored, c.stored)));
        EXPECT_EQ(frame->m_fCloseTimer, c.read);
        EXPECT_EQ(frame->m_fLockBalloonTimer, c.read);
        Frame again;
        // The second read starts from the value already cut, so this also shows that the limit
        // itself is read back unchanged.
        ASSERT_TRUE(ReadInto(*again.frame, LevelFrameRecordBytes(*frame.frame)));
        EXPECT_EQ(again->m_fCloseTimer, c.read);
        EXPECT_EQ(again->m_fLockBalloonTimer, c.read);
    }
}

// Counts the calls of LoadResources in place of loading, so the test needs neither a renderer nor
// a sound manager.
class LoadingFrame final : public CGLevelFrame {
public:
    void LoadResources(CGERenderer*, CGSndManager*) override { ++loads; }
    int loads = 0;
};

TEST(CGLevelFrameRecordTest, ResourcesLoadAtOnceOnlyWithoutOnDemandLoading) {
    for (const bool onDemand : {true, false}) {
        Frame source;
        source->m_blOnDemandLoading = onDemand ? 1 : 0;
        // This frame can live on the stack without a clean-up: the source has no objects or child
        // frames, so the read adds none that would hold it.
        LoadingFrame frame;
        ASSERT_TRUE(ReadInto(frame, LevelFrameRecordBytes(*source.frame)));
        EXPECT_EQ(frame.loads, onDemand ? 0 : 1);
        // The override does not touch m_blResourcesPending, so the value seen here is the work of
        // Read and not of the loading.
        EXPECT_EQ(frame.m_blResourcesPending, onDemand ? 1 : 0);
    }
}

TEST(CGLevelFrameRecordTest, BadRecordsFail) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    RecordBuilder unknownClass;  // version 1, one object of a class id no kind has
    unknownClass.Int(1).Str(u"F").Int(1).Int(1).Int(9999).Int(38);
    RecordBuilder unknownVariable;  // version 1, one variable of kind 7
    unknownVariable.Int(1).Str(u"F").Int(1).Int(0).Int(1).Int(7).Int(1).Str(u"v").Int(0).Int(1);
    RecordBuilder hugeChildren;
    // The child count is the largest int32_t and no child data follows, so the read has to end in
    // a refusal.
    hugeChildren.Int(1).Str(u"F").Int(1).Int(0).Int(0).Int(0).Int(0x7FFFFFFF);
    RecordBuilder hugeNamespaces;
    // The fields are those of version 10, the first to hold a namespace count, so the huge number
    // at the end lands exactly on that count.
    hugeNamespaces.Int(10).Str(u"F").Byte(false).Str(u"").Float(0).Int(0).Float(1).Float(1).Str(u"").Float(0);
    hugeNamespaces.Str(u"").Int(0).Int(0).Byte(true).Str(u"").Str(u"").Int(0).Int(1).Int(0).Int(0x20000000);
    RecordBuilder deep;  // version-1 frames, each the only child of the last
    const int32_t depth = CGLevelFrame::kMaxNesting + 2;
    // The child count is the last field of a frame, so a child's record follows it directly and a
    // plain loop can write nested frames. The last frame has the count 0, which makes the data
    // complete: the depth alone is the reason to refuse it.
    for (int32_t i = 0; i < depth; ++i) deep.Int(1).Str(u"F").Int(1).Int(0).Int(0).Int(0).Int(i + 1 < depth ? 1 : 0);
    Case cases[] = {{"version 0", Record(0, 0)},
                    {"version 14", Record(14, 0)},
                    {"unknown class id", unknownClass.Bytes()},
                    {"unknown variable kind", unknownVariable.Bytes()},
                    {"huge child count", hugeChildren.Bytes()},
                    {"huge namespace count", hugeNamespaces.Bytes()},
                    {"nesting too deep", deep.Bytes()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The holder cleans the frame after a failed read too, when part of the record may already
        // be in it.
        Frame frame;
        EXPECT_FALSE(ReadInto(*frame.frame, c.bytes));
    }
    Frame frame;
    // A null file is refused with false in both directions.
    EXPECT_FALSE(frame->Read(nullptr, nullptr, nullptr));
    EXPECT_FALSE(frame->Write(nullptr));
}

}  // namespace
}  // namespace KV3
