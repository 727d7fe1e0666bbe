// The path object: clocks, delays and the distance each controlled object
// covers, the correction by the path's length, headings, marker order and
// handler matching, commands, children, duplicates sharing the curves,
// records by cut and with unknown curve kinds, saved state, and properties.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CGBaseScalarFunction.h"
#include "foundation/CGBaseVectorFunction.h"
#include "foundation/CGCircleVectorFinction.h"
#include "foundation/CGVFMarker.h"
#include "foundation/IGScalarFunction.h"
#include "foundation/IGVectorFunction.h"
#include "objects/CGActiveRectLevelObject.h"
#include "objects/CGPathLevelObject.h"
#include "scene/CGEventArray.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/objects/MovingTestSupport.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using movingtest::AnimCommand;
using movingtest::CommandString;
using objtest::Held;
using objtest::NamedObject;
using objtest::SaveBytes;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

// Used for the expected headings, which are in radians.
constexpr float kPi = 3.14159265f;

// The property views the test curves need; nothing is listed.
template <class Base>
class Unlisted : public Base {
public:
    int32_t GetClassID() override { return 0; }
    int32_t GetPropertyCount() override { return 0; }
    const char16_t* GetPropertyName(int32_t) override { return nullptr; }
    int32_t GetPropertyType(const char16_t*) override { return 0; }
    const char16_t* GetPropertyCaption(const char16_t*) override { return nullptr; }
    bool SetProperty(const char16_t*, const CEditParamValue&) override { return false; }
    bool GetProperty(const char16_t*, CEditParamValue&) override { return false; }
};

// A straight path of a length along a fixed direction, with markers in the
// order given (not sorted).
class LinePath : public Unlisted<IGVectorFunction> {
public:
    // The direction is taken as given and not normalised, so that a test can hand in one slightly
    // longer than 1.
    LinePath(float length, CGVector3 direction) : m_fLength(length), m_vDirection(direction) {}
    CGVector3& Evaluate(CGVector3& out, float l) override {
        // The depth of 99 is there to be ignored. Riders start at depth 4, so a path object that
        // copied the whole point would show up in the depth checks.
        out = {m_vDirection.x * l, m_vDirection.y * l, 99.0f};
        return out;
    }
    CGVector3& GetDirection(CGVector3& out, float) override {
        out = m_vDirection;
        return out;
    }
    float GetLength() override { return m_fLength; }
    int32_t GetKeyCount() override { return 0; }
    bool GetKeyPoint(int32_t, CGVector3&, CGVector3&) override { return false; }
    bool SetKeyPoint(int32_t, const CGVector3&, const CGVector3&) override { return false; }
    bool Write(CGFile*) override { return false; }
    bool Read(CGFile*) override { return false; }
    void RecalcLength() override {}
    // The path object walks the markers by index, and so meets them in the order they were added,
    // whatever their lengths.
    int32_t GetMarkerCount() override { return m_arrMarkers.GetCount(); }
    CGVFMarker* GetMarker(int32_t index) override { return m_arrMarkers.GetAt(index); }
    void AddMarker(const char16_t* id, float length) {
        // The local Held gives up its reference on return; the array's own reference keeps the
        // marker alive.
        Held<CGVFMarker> marker(new CGVFMarker(id, length));
        m_arrMarkers.Add(marker.get());
    }

    float m_fLength;
    CGVector3 m_vDirection;
    CGRefArray<CGVFMarker> m_arrMarkers{8};
};

// A constant velocity over [0, end]: the integral is rate times the time
// within the range.
class ConstantVelocity : public Unlisted<IGScalarFunction> {
public:
    ConstantVelocity(float rate, float end) : m_fRate(rate), m_fEnd(end) {}
    float Evaluate(float) override { return m_fRate; }
    // Time is clamped to the range before it is multiplied. With rate 10 and end 10, x = -2 gives
    // 0, x = 1.5 gives 15 and x = 12 gives 100, so nothing is covered before time 0 or after the
    // end.
    float Integral(float x) override { return m_fRate * std::min(std::max(x, 0.0f), m_fEnd); }
    CGVector2& GetDirection(CGVector2& out, float) override { return out; }
    int32_t GetKeyCount() override { return 0; }
    bool GetKey(int32_t, SScalarKey&) override { return false; }
    bool SetKey(int32_t, const SScalarKey&) override { return false; }
    // The range starts at 0 and ends at m_fEnd, matching the clamp in Integral. The correction by
    // path length depends on how much the profile covers up to its end.
    void GetRangeX(float& min, float& max) override {
        min = 0.0f;
        max = m_fEnd;
    }
    void GetRangeY(float& min, float& max) override { min = max = m_fRate; }
    void SetRangeX(float, float) override {}
    void SetRangeY(float, float) override {}
    bool Write(CGFile*) override { return false; }
    bool Read(CGFile*) override { return false; }
    float IntegrateSegment(float, float, float) override { return 0.0f; }
    void BuildCache() override {}
    void RemapKeysX(float, float, float, float) override {}
    void RemapKeysY(float, float, float, float) override {}

    float m_fRate;
    float m_fEnd;
};

// A controlled object that counts the events it gets and keeps its depth.
class Rider : public NamedObject {
public:
    // Depth 4 differs from both 0 and the line's 99, so a depth that was overwritten can be told
    // from one that was kept.
    explicit Rider(const char16_t* name) : NamedObject(name) { m_vPos.z = 4.0f; }
    void ExecuteEvent(CGEvent* event) override {
        // Counted before the base class sees the event, so what counts is that the event arrived
        // and not what was done with it.
        ++m_nEvents;
        NamedObject::ExecuteEvent(event);
    }
    bool HitTest(float x, float y, float* z) override {
        // The point is stored as it was asked, which shows into which coordinates the path
        // converted it. The object answers for the unit square at the origin and does not take its
        // own position into account.
        m_vAsked = {x, y, 0.0f};
        // The depth is written even on a miss, and z may be null.
        if (z) *z = m_vPos.z;
        return x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f;
    }
    int32_t m_nEvents = 0;
    CGVector3 m_vAsked;
};

// A path object with a straight line and one controlled object, the starting point of most tests
// here. It has no velocity profile and no frame until a test sets them.
struct SPath {
    Held<CGPathLevelObject> path{new CGPathLevelObject()};
    Held<LinePath> line;
    Held<Rider> rider{new Rider(u"cart")};

    SPath(float length = 50.0f, CGVector3 direction = {1.0f, 0.0f, 0.0f}) : line(new LinePath(length, direction)) {
        path->SetPath(line.get());
        path->AddChild(rider.get());
    }
    // The path and its child refer to each other. CleanUp runs in the destructor's body, while the
    // path, the line and the rider are all still held.
    ~SPath() { path->CleanUp(); }
    // The record of the cart, which was added first. The pointer is not checked, so this is for
    // use while the path has a child.
    CGPathLevelObject::CGPathControlledObjectData& Record() { return *path->PeekRecord(0); }
};

// Shared by the tests that use Step, so that no two of those updates carry the same frame number,
// even in different tests.
int32_t g_nextFrame = 1;
void Step(CGLevelObject& object, float seconds) { object.Update(g_nextFrame++, seconds); }

// What the sender was handed.
struct SRecorder {
    std::vector<std::string> sent;
    MachineEventSender Sender() {
        // The sender captures this recorder by address, so the recorder must outlive it. Names are
        // stored in the order of sending, which lets a test check order as well as number.
        return [this](CGEvent* event, CGLevelFrame*) { sent.push_back(Narrow(event->m_strEventName.GetText())); };
    }
};

// A handler of the marker and object ids running one event of that name.
void AddHandler(CGPathLevelObject& path, const char16_t* marker, const char16_t* object, const char16_t* event) {
    // An empty marker or object id stands for any. The event's name serves as the handler's mark,
    // since it is what the recorder writes down when the event is sent.
    Held<CGPathLevelObject::CGPathEventHandler> handler(new CGPathLevelObject::CGPathEventHandler());
    handler->m_strMarkerID.Assign(marker);
    handler->m_strObjectID.Assign(object);
    Held<CGEvent> run(CGEvent::CreateByKind(EGLEID_LogicEvent));
    run->m_strEventName.Assign(event);
    handler->m_pEventArray->Add(run.get());
    path.Handlers().Add(handler.get());
}

TEST(CGPathLevelObjectTest, ANewPathWritesItsDefaults) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Path));
    auto* path = dynamic_cast<CGPathLevelObject*>(made.get());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetClassID(), 0x406);
    EXPECT_TRUE(path->IsContainer());
    // The mask limits the check to these two bits; others may be set as well. The record
    // comparison below therefore copies the actual flags and does not assume them.
    EXPECT_EQ(path->m_nFlags & 0x20000002u, 0x20000002u);
    EXPECT_EQ(path->m_nAvailableFlags & 0x20000002u, 0x20000002u);
    // A plain object with the same class id and flags writes the part common to all level objects.
    // Only the bytes after it then have to be spelled out for the path.
    Held<CGLevelObject> base(new CGLevelObject());
    base->m_nCLSID = EGLevObjCLSID_Path;
    base->m_nFlags = path->m_nFlags;
    base->m_nAvailableFlags = path->m_nAvailableFlags;
    RecordBuilder own;
    // The own part is the version, position, name, the direction switch (on), the length
    // correction (off) and a velocity factor of 1. The four zeros say that there is no velocity
    // profile, no curve, no objects and no handlers.
    own.Int(1).Vec({}).Str(u"path_").Byte(true).Byte(false).Float(1.0f).Int(0).Int(0).Int(0).Int(0);
    std::vector<uint8_t> expected = SaveBytes(*base);
    const std::vector<uint8_t> tail = own.Bytes();
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(SaveBytes(*path), expected);
}

TEST(CGPathLevelObjectTest, EachObjectCoversTheIntegralOfItsOwnClockFromItsStart) {
    SPath s;
    Held<ConstantVelocity> velocity(new ConstantVelocity(10.0f, 10.0f));
    s.path->SetVelocity(velocity.get());
    // Start, delay and factor belong to the record and not to the path, so each controlled object
    // can run on its own clock along the same curve.
    s.Record().m_fStartLength = 5.0f;
    s.Record().m_fDelay = 1.0f;
    s.Record().m_fTimeFactor = 2.0f;
    s.path->Init();
    EXPECT_EQ(s.rider->m_vPos, (CGVector3{5.0f, 0.0f, 4.0f})) << "init places at the start, depth kept";
    struct SStep {
        float seconds;
        float length;
    };
    // u = (time - delay) x factor; length = 10 u + 5.
    const SStep steps[] = {{0.5f, 5.0f}, {0.5f, 5.0f}, {0.5f, 15.0f}, {0.25f, 20.0f}};
    for (const SStep& step : steps) {
        Step(*s.path, step.seconds);
        EXPECT_FLOAT_EQ(s.Record().m_fCurLength, step.length);
        EXPECT_FLOAT_EQ(s.rider->m_vPos.x, step.length);
        EXPECT_FLOAT_EQ(s.rider->m_vPos.z, 4.0f);
    }
    // The factor applies to the distance covered but not to the start. At time 2.0 the profile has
    // given 20, half of that is 10, and with the start of 5 the length is 15. Halving the start
    // too would give 12.5.
    s.path->m_fVelocityFactor = 0.5f;
    Step(*s.path, 0.25f);
    EXPECT_FLOAT_EQ(s.Record().m_fCurLength, 15.0f) << "u = 4: 40 halved, plus 5";

    // A hidden path moves nothing.
    s.path->SetFlags(0, EGLevObjFlags_Visible);
    // Fade flags are cleared too, so that the path counts as plainly hidden and not as fading.
    s.path->m_nFlags &= ~CGLevelObject::kFadeFlags;
    Step(*s.path, 1.0f);
    EXPECT_FLOAT_EQ(s.Record().m_fCurLength, 15.0f);
}

TEST(CGPathLevelObjectTest, TheCorrectionStretchesTheProfileOverThePathUnlessItsIntegralIsZeroOrNaN) {
    struct SCase {
        const char* what;
        float rate;
        float length;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the first case the profile covers 2 x 10 = 20 by its end while the path is 50 long, so
    // distances are stretched by 2.5 and the object arrives at 50. In the second the profile
    // covers 0, and dividing by it has to be avoided.
    const SCase cases[] = {
        {"the full length at the profile's end", 2.0f, 50.0f},
        {"a zero profile", 0.0f, 0.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SPath s;
        Held<ConstantVelocity> velocity(new ConstantVelocity(c.rate, 10.0f));
        s.path->SetVelocity(velocity.get());
        s.path->m_blCorrectVelocityByPath = true;
        s.path->Init();
        Step(*s.path, 10.0f);
        EXPECT_FLOAT_EQ(s.Record().m_fCurLength, c.length);
        // Zero divided by zero would be NaN and would travel on into the object's position, from
        // which later updates could not recover a place.
        EXPECT_FALSE(std::isnan(s.rider->m_vPos.x));
    }
    SPath s;
    Held<ConstantVelocity> velocity(new ConstantVelocity(nan, 10.0f));
    // A NaN rate makes the integral itself NaN. Leaving out the correction keeps the path from
    // adding an error of its own, but the length still carries the value from the profile.
    s.path->SetVelocity(velocity.get());
    s.path->m_blCorrectVelocityByPath = true;
    s.path->Init();
    Step(*s.path, 1.0f);
    EXPECT_TRUE(std::isnan(s.Record().m_fCurLength)) << "a NaN profile itself is not mended";
}

TEST(CGPathLevelObjectTest, ObjectsTurnAlongThePathWithoutNaNAngles) {
    struct SCase {
        CGVector3 direction;
        float angle;
    };
    // The angle is minus the turn from +x towards +y, the turn being taken from 0 up to a full
    // circle. So (0, 1) gives -pi/2, while (0, -1) is three quarters round and gives -3 pi/2, not
    // pi/2. The last two directions are slightly longer than 1, where an inverse cosine would be
    // NaN.
    const SCase cases[] = {
        {{1.0f, 0.0f, 0.0f}, 0.0f},
        {{0.0f, -1.0f, 0.0f}, -3.0f * kPi / 2.0f},
        {{0.0f, 1.0f, 0.0f}, -kPi / 2.0f},
        {{-1.0f, 0.0f, 0.0f}, -kPi},
        {{1.0000002f, 0.0f, 0.0f}, 0.0f},
        {{-1.0000002f, -0.0f, 0.0f}, -kPi},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction.x) + ", " + std::to_string(c.direction.y));
        SPath s(50.0f, c.direction);
        s.path->Init();
        EXPECT_FALSE(std::isnan(s.rider->m_fAngle));
        EXPECT_NEAR(s.rider->m_fAngle, c.angle, 1e-5f);
    }
    SPath s(50.0f, {0.0f, 1.0f, 0.0f});
    s.path->m_blUseDirection = false;
    // The angle is set before Init, which would turn the object to -pi/2 on this path if the
    // direction were used.
    s.rider->m_fAngle = 0.3f;
    s.path->Init();
    EXPECT_FLOAT_EQ(s.rider->m_fAngle, 0.3f);
}

TEST(CGPathLevelObjectTest, MarkersRunOncePerObjectInListOrderUpToTheFirstNotReached) {
    SPath s;
    // The markers are added out of order on purpose, at 0, 10 and 5, to tell list order from order
    // by length.
    s.line->AddMarker(u"gate", 0.0f);
    s.line->AddMarker(u"far", 10.0f);
    s.line->AddMarker(u"near", 5.0f);
    AddHandler(*s.path, u"", u"", u"any");
    s.path->Init();
    SRecorder recorder;
    // Init itself runs no marker; they run when they are processed. The length is 0 then, and
    // "gate" at 0 counts as reached because a marker is passed when it is not beyond the object.
    s.path->ProcessMarkersThrough(recorder.Sender());
    EXPECT_EQ(recorder.sent, (std::vector<std::string>{"any"})) << "a marker not beyond the start runs at once";
    s.path->ProcessMarkersThrough(recorder.Sender());
    EXPECT_EQ(recorder.sent.size(), 1u) << "once";
    // At 7 the marker at 5 has been passed, but the walk stops at the first marker not reached,
    // which is "far" at 10. At 12 both run in one call, bringing the total to three.
    s.Record().m_fCurLength = 7.0f;
    s.path->ProcessMarkersThrough(recorder.Sender());
    EXPECT_EQ(recorder.sent.size(), 1u) << "\"near\" is reached but waits for \"far\"";
    s.Record().m_fCurLength = 12.0f;
    s.path->ProcessMarkersThrough(recorder.Sender());
    EXPECT_EQ(recorder.sent.size(), 3u);
    // The record keeps the index of the last marker passed and not its length. The next call
    // continues after this index, which is what keeps a marker from running twice.
    EXPECT_EQ(s.Record().m_nLastMarker, 2);
    s.path->Init();
    EXPECT_EQ(s.Record().m_nLastMarker, -1) << "init lets the markers run again";
}

TEST(CGPathLevelObjectTest, HandlersAnswerTheirMarkerAndObjectOrAny) {
    SPath s;
    s.line->AddMarker(u"gate", 0.0f);
    s.line->AddMarker(u"", 0.0f);
    // For the cart at "gate" the first, second and last handlers match, and they run in the order
    // they were added. The third asks for another object and the fourth for a marker the path does
    // not have.
    AddHandler(*s.path, u"gate", u"", u"gate any object");
    AddHandler(*s.path, u"gate", u"cart", u"gate cart");
    AddHandler(*s.path, u"gate", u"boat", u"gate boat");
    AddHandler(*s.path, u"well", u"", u"well");
    AddHandler(*s.path, u"", u"cart", u"any marker cart");
    s.path->Init();
    SRecorder recorder;
    s.path->ProcessMarkersThrough(recorder.Sender());
    EXPECT_EQ(recorder.sent, (std::vector<std::string>{"gate any object", "gate cart", "any marker cart"}))
        << "a marker without an id runs nothing";
    // The marker without an id still counts as passed, so it does not hold up the markers after
    // it.
    EXPECT_EQ(s.Record().m_nLastMarker, 1);
}

TEST(CGPathLevelObjectTest, WithoutALogicMachineUpdatesStillPassTheMarkers) {
    SPath s;
    s.line->AddMarker(u"gate", 0.0f);
    AddHandler(*s.path, u"", u"", u"any");
    s.path->Init();
    // There is no frame and so nothing to send the events to. The index must advance all the same,
    // or the marker would be met again at each update.
    Step(*s.path, 0.1f);
    EXPECT_EQ(s.Record().m_nLastMarker, 0);
}

TEST(CGPathLevelObjectTest, CommandsReinitialiseOrPassToTheControlledObjects) {
    // A command either restarts the path, is taken without effect, or goes on to the controlled
    // objects. The last two flags of a case tell these three apart.
    struct SCase {
        const char* what;
        Held<CGEvent> event;
        bool init;
        bool reachesObjects;
    };
    // The text is compared without regard to case, and empty text counts as init. Other text and
    // play are taken by the path but change nothing. Calling release() hands the one reference
    // over to a Held of the base type, so it is not given back twice.
    SCase cases[] = {
        {"RESET", Held<CGEvent>(CommandString(u"RESET").release()), true, false},
        {"init", Held<CGEvent>(CommandString(u"InIt").release()), true, false},
        {"empty text", Held<CGEvent>(CommandString(u"").release()), true, false},
        {"other text", Held<CGEvent>(CommandString(u"restart").release()), false, false},
        {"play", Held<CGEvent>(AnimCommand(CGAnimationEvent::kCmdPlay).release()), false, false},
        {"stop", Held<CGEvent>(AnimCommand(CGAnimationEvent::kCmdStop).release()), true, false},
        {"reset and play", Held<CGEvent>(AnimCommand(CGAnimationEvent::kCmdResetAndPlay).release()), true, false},
        {"reverse", Held<CGEvent>(AnimCommand(CGAnimationEvent::kCmdReverse).release()), false, true},
        {"a sound", Held<CGEvent>(CGEvent::CreateByKind(EGLEID_SoundEvent)), false, true},
    };
    for (SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SPath s;
        // A length of 30 marks the state before the command. A restart brings it back to the start
        // length, 0 here, while any other outcome leaves it at 30.
        s.Record().m_fCurLength = 30.0f;
        s.path->ExecuteEvent(c.event.get());
        EXPECT_FLOAT_EQ(s.Record().m_fCurLength, c.init ? 0.0f : 30.0f);
        EXPECT_EQ(s.rider->m_nEvents, c.reachesObjects ? 1 : 0);
        // What the path takes for itself is marked processed, even if it had no effect. What it
        // passes on is not, although the object received it.
        EXPECT_EQ(c.event->IsProcessed(), !c.reachesObjects);
    }
}

TEST(CGPathLevelObjectTest, ChildrenLinkBackAndAreCleanedUpWhenRemoved) {
    SPath s;
    movingtest::NewsFrame news;
    // The frame is set before the second child is added, so that adding has a frame to pass on to
    // it.
    s.path->SetFrame(news.frame.get());
    Held<Rider> second(new Rider(u"boat"));
    ASSERT_TRUE(s.path->AddChild(second.get()));
    EXPECT_FALSE(s.path->AddChild(nullptr));
    EXPECT_EQ(s.path->GetChildCount(), 2);
    EXPECT_EQ(s.path->IndexOfChild(second.get()), 1);
    // GetFrameRef, GetParent and GetChild hand out a counted reference. Wrapping each result in a
    // Held gives that reference back after the comparison.
    EXPECT_EQ(Held<CGLevelFrame>(second->GetFrameRef()).get(), news.frame.get());
    EXPECT_EQ(Held<IGLVCAPI>(second->GetParent()).get(), s.path.get());
    EXPECT_EQ(Held<CGLevelObject>(s.path->GetChild(1)).get(), second.get());
    EXPECT_EQ(s.path->GetChild(2), nullptr);
    ASSERT_TRUE(s.path->RemoveChild(second.get()));
    // Removal undoes both links made by AddChild. The object itself lives on, since the test still
    // holds it.
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_EQ(second->GetFrameRef(), nullptr);
    EXPECT_FALSE(s.path->RemoveChildAt(5));
    // The search text starts with the path's own name, here its default "path_", and the child's
    // name follows after a backslash.
    EXPECT_EQ(Held<CGLevelObject>(s.path->FindByPath(u"path_\\cart")).get(), s.rider.get());
}

TEST(CGPathLevelObjectTest, HitTestsAskHiddenObjectsRelativeToThePathAndReportItsDepth) {
    SPath s;
    s.path->m_vPos = {100.0f, 200.0f, 7.0f};
    // The cart is hidden and is still asked: visibility does not keep a controlled object from
    // being hit through its path.
    s.rider->SetFlags(0, EGLevObjFlags_Visible);
    float z = 0.0f;
    EXPECT_TRUE(s.path->HitTest(100.5f, 200.5f, &z));
    // The path's position is taken off before the question is passed on: 100.5 - 100 = 0.5 and
    // 200.5 - 200 = 0.5.
    EXPECT_EQ(s.rider->m_vAsked, (CGVector3{0.5f, 0.5f, 0.0f}));
    // The depth answered is the path's 7 and not the cart's 4, so the objects on a path are
    // ordered with the path as a whole.
    EXPECT_FLOAT_EQ(z, 7.0f);
    EXPECT_FALSE(s.path->HitTest(0.0f, 0.0f, nullptr));

    // The searches over the controlled objects.
    Held<Rider> boat(new Rider(u"boat"));
    // Only the enable flag is left, so the boat fails a search that asks for visible objects and
    // passes one that excludes them.
    boat->m_nFlags = EGLevObjFlags_Enable;
    s.path->AddChild(boat.get());
    // Both objects cover the asked point, so the search has to choose between them. The boat at
    // depth 2 is the one found, not the cart at 9.
    s.rider->m_vPos.z = 9.0f;
    boat->m_vPos.z = 2.0f;
    struct SCase {
        uint32_t mask;
        CGLevelObject* expected;
    };
    // The mask names flags an object must have, and 0 asks for none. Asking for visible ones finds
    // nothing, because the cart is hidden and the boat has no such flag.
    for (const SCase c : {SCase{0u, boat.get()}, SCase{EGLevObjFlags_Enable, boat.get()},
                          SCase{EGLevObjFlags_Visible, nullptr}}) {
        EXPECT_EQ(Held<CGLevelObject>(s.path->HitTestChildren(100.5f, 200.5f, c.mask)).get(), c.expected);
    }
    EXPECT_EQ(Held<CGLevelObject>(s.path->FindChildByName(u"boat")).get(), boat.get());
    EXPECT_EQ(Held<CGLevelObject>(s.path->FindChildWithFlags(u"cart", EGLevObjFlags_Visible)).get(), nullptr);
    // The second argument holds the flags required and the third the flags excluded. The boat is
    // enabled and not visible, so it meets both.
    EXPECT_EQ(Held<CGLevelObject>(s.path->FindChild(u"boat", EGLevObjFlags_Enable, EGLevObjFlags_Visible)).get(),
              boat.get());
    EXPECT_EQ(s.path->FindChildByName(nullptr), nullptr);
}

TEST(CGPathLevelObjectTest, ADuplicateMovesDuplicatesAlongTheSharedCurvesWithItsOwnSwitches) {
    Held<CGPathLevelObject> path(new CGPathLevelObject());
    Held<CGBaseVectorFunction> circle(CGBaseVectorFunction::CreateByKind(CGBaseVectorFunction::kKindCircle));
    Held<CGBaseScalarFunction> linear(CGBaseScalarFunction::CreateByKind(CGBaseScalarFunction::kKindLinear));
    path->SetPath(circle.get());
    path->SetVelocity(linear.get());
    path->SetName(u"orbit");
    // These three values differ from the defaults, and a handler is added as well, so that the
    // checks on the copy can tell copied settings from fresh ones.
    path->m_blUseDirection = false;
    path->m_blCorrectVelocityByPath = true;
    path->m_fVelocityFactor = 3.0f;
    AddHandler(*path, u"", u"", u"any");
    Held<CGActiveRectLevelObject> rect(new CGActiveRectLevelObject());
    rect->SetName(u"moon");
    path->AddChild(rect.get());
    path->PeekRecord(0)->m_fStartLength = 2.0f;
    Held<CGLevelObject> made(path->Duplicate());
    auto* copy = dynamic_cast<CGPathLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "orbit_clone");
    // The curves are the same objects in both paths, so a change made to one of them through
    // either path is seen by the other.
    EXPECT_EQ(copy->PeekPath(), path->PeekPath());
    EXPECT_EQ(copy->PeekVelocity(), path->PeekVelocity());
    ASSERT_EQ(copy->GetChildCount(), 1);
    Held<CGLevelObject> moon(copy->GetChild(0));
    // The controlled object is duplicated, unlike the curves, and its record goes with it: the
    // start length of 2 is carried over to the copy.
    EXPECT_NE(moon.get(), rect.get());
    EXPECT_EQ(Narrow(moon->GetName()), "moon_clone");
    EXPECT_FLOAT_EQ(copy->PeekRecord(0)->m_fStartLength, 2.0f);
    // Direction, correction and factor are at their defaults again and the handlers are gone.
    // Whoever duplicates a path has to set these anew.
    EXPECT_TRUE(copy->m_blUseDirection);
    EXPECT_FALSE(copy->m_blCorrectVelocityByPath);
    EXPECT_FLOAT_EQ(copy->m_fVelocityFactor, 1.0f);
    EXPECT_EQ(copy->Handlers().GetCount(), 0);
    // Each path is cleaned up on its own, as each has its own child linked back to it.
    copy->CleanUp();
    path->CleanUp();
}

// The renderer is created first because the readers are handed one. Orbit() gives the tests a path
// with each kind of content a record can hold: both curves, a controlled object and a handler.
class PathRecordTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }

    // A circle path with a linear profile, two records (one empty) and a
    // handler.
    Held<CGPathLevelObject> Orbit() {
        Held<CGPathLevelObject> path(new CGPathLevelObject());
        Held<CGBaseVectorFunction> circle(CGBaseVectorFunction::CreateByKind(CGBaseVectorFunction::kKindCircle));
        Held<CGBaseScalarFunction> linear(CGBaseScalarFunction::CreateByKind(CGBaseScalarFunction::kKindLinear));
        path->SetPath(circle.get());
        path->SetVelocity(linear.get());
        path->SetName(u"orbit");
        path->m_vPos = {1.0f, 2.0f, 3.0f};
        path->m_fVelocityFactor = 2.0f;
        Held<CGActiveRectLevelObject> rect(new CGActiveRectLevelObject());
        rect->SetName(u"moon");
        path->AddChild(rect.get());
        // Start and delay are set to different nonzero values, so that a reader mixing them up or
        // dropping one would be noticed.
        path->PeekRecord(0)->m_fStartLength = 0.5f;
        path->PeekRecord(0)->m_fDelay = 0.25f;
        AddHandler(*path, u"gate", u"moon", u"passed");
        // Reading places the objects at their start; the source path does the same.
        path->Init();
        return path;
    }

    // Answers null for a record that cannot be read. A path that was read has children linked to
    // it, so the tests clean it up before letting it go.
    CGLevelObject* Read(CGFile& file) { return CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false); }
};

TEST_F(PathRecordTest, RecordRoundTripsAndRejectsEveryCut) {
    Held<CGPathLevelObject> path = Orbit();
    ExpectRecordRoundTrip([&](CGFile& f) { return path->Save(&f); },
                          [&](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> read(Read(in));
                              auto* back = dynamic_cast<CGPathLevelObject*>(read.get());
                              if (!back) return false;
                              EXPECT_EQ(back->GetChildCount(), 1);
                              EXPECT_EQ(back->Handlers().GetCount(), 1);
                              EXPECT_EQ(back->Handlers().GetItems()[0]->m_pEventArray->GetCount(), 1);
                              EXPECT_FLOAT_EQ(back->PeekRecord(0)->m_fDelay, 0.25f);
                              Held<CGLevelObject> moon(back->GetChild(0));
                              // The parent is not a value that can be stored in the record; the
                              // link has to be made again while reading.
                              EXPECT_EQ(Held<IGLVCAPI>(moon->GetParent()).get(), back);
                              // The result is kept in a variable so that CleanUp can run after the
                              // save and before the return.
                              const bool saved = back->Save(&out);
                              back->CleanUp();
                              return saved;
                          });
    // Here every cut has to fail, with no exception for the tail: the handlers at the end are as
    // necessary as the fields at the start. Should a cut load after all, the object is still
    // cleaned up.
    ExpectEveryTruncationFails(SaveBytes(*path), [&](CGFile& file) {
        Held<CGLevelObject> read(Read(file));
        if (read) read->CleanUp();
        return read != nullptr;
    });
    path->CleanUp();
}

TEST_F(PathRecordTest, UnknownCurveKindsAndImpossibleCountsFailTheLoad) {
    struct SCase {
        const char* what;
        int32_t velocityKind;
        int32_t objectCount;
        const char* line;
    };
    // The second count is 134217728 objects with only a few bytes behind it. It must end in a
    // failed load and not in an attempt to provide for that many; no particular message is asked
    // for.
    const SCase cases[] = {
        {"an unknown profile kind", 9, 0, "velocity profile cannot be read"},
        {"a count beyond the bytes", -1, 0x08000000, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordBuilder b;
        b.Int(EGLevObjCLSID_Path);
        objtest::WriteCommonFields(b, 38);
        b.Int(1).Vec({}).Str(u"odd").Byte(true).Byte(false).Float(1.0f);
        // A profile is written as a word saying that one follows and then its kind. With -1 the
        // word is 0 and no kind is written, so the reader goes on to the curve's word and the
        // object count.
        b.Int(c.velocityKind >= 0 ? 1 : 0);
        if (c.velocityKind >= 0) b.Int(c.velocityKind);
        b.Int(0).Int(c.objectCount).Int(0);
        LogCapture log;
        EXPECT_EQ(Held<CGLevelObject>(objtest::ObjectFromBytes(b.Bytes())).get(), nullptr);
        if (c.line) {
            EXPECT_NE(log.Text().find(c.line), std::string::npos);
        }
    }
}

TEST_F(PathRecordTest, PathsNestedTooDeepAreRefused) {
    Held<CGPathLevelObject> top(new CGPathLevelObject());
    // This walks down the chain while it is built. The raw pointer stays valid after the local
    // Held ends, because each path keeps its own child.
    CGPathLevelObject* inner = top.get();
    for (int i = 0; i < CGPathLevelObject::kMaxNesting + 1; ++i) {
        Held<CGPathLevelObject> child(new CGPathLevelObject());
        inner->AddChild(child.get());
        inner = child.get();
    }
    LogCapture log;
    // The chain is one path deeper than the limit allows below the top. Writing it works; it is
    // reading it back that is refused.
    EXPECT_EQ(Held<CGLevelObject>(objtest::ObjectFromBytes(SaveBytes(*top))).get(), nullptr);
    EXPECT_NE(log.Text().find("paths nested deeper than 100"), std::string::npos);
    top->CleanUp();
}

TEST_F(PathRecordTest, StateRestartsEveryObjectFromItsStartLength) {
    Held<CGPathLevelObject> path = Orbit();
    // The saved object is under way, with its clock at 3 and its length at 9, so that a restart
    // can be told from progress carried over.
    path->PeekRecord(0)->m_fTime = 3.0f;
    path->PeekRecord(0)->m_fCurLength = 9.0f;
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(path->SaveState(&state, &second));
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, renderer.get(), nullptr, false));
    auto* back = dynamic_cast<CGPathLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->GetName()), "orbit");
    ASSERT_EQ(back->GetChildCount(), 1);
    EXPECT_FLOAT_EQ(back->PeekRecord(0)->m_fTime, 0.0f);
    // The length is 0.5, the start length, and the clock is 0: neither the 9 nor the 3 comes back.
    // The handlers, by contrast, are kept.
    EXPECT_FLOAT_EQ(back->PeekRecord(0)->m_fCurLength, 0.5f);
    EXPECT_EQ(back->Handlers().GetCount(), 1);
    // Both files must be read to their very end, as anything left over would be taken for the
    // start of what follows.
    EXPECT_EQ(state.Tell(), state.GetSize(false));
    EXPECT_EQ(second.Tell(), second.GetSize(false));
    back->CleanUp();
    path->CleanUp();
}

TEST_F(PathRecordTest, DegeneratePathsPlaceObjectsAtFinitePointsAndAngles) {
    for (int32_t kind : {CGBaseVectorFunction::kKindCircle, CGBaseVectorFunction::kKindSpline}) {
        SCOPED_TRACE(kind == CGBaseVectorFunction::kKindCircle ? "circle of radius 0" : "spline without keys");
        Held<CGBaseVectorFunction> curve(CGBaseVectorFunction::CreateByKind(kind));
        // Only the circle has a radius to set. The spline is used just as it was made, which
        // leaves it without keys.
        if (auto* circle = dynamic_cast<CGCircleVectorFinction*>(curve.get())) circle->SetRadius(0.0f);
        Held<CGBaseScalarFunction> linear(CGBaseScalarFunction::CreateByKind(CGBaseScalarFunction::kKindLinear));
        Held<CGPathLevelObject> path(new CGPathLevelObject());
        path->SetPath(curve.get());
        path->SetVelocity(linear.get());
        // The correction brings the path's length into the calculation, so a curve without any
        // extent is tried in that division as well as in its points and directions.
        path->m_blCorrectVelocityByPath = true;
        Held<Rider> rider(new Rider(u"cart"));
        path->AddChild(rider.get());
        path->Init();
        // Numbering can start at 1 again in each round because the path is new. Three updates of
        // 0.5 s also cover an object that is already under way.
        for (int32_t frame = 1; frame <= 3; ++frame) path->Update(frame, 0.5f);
        EXPECT_TRUE(std::isfinite(rider->m_vPos.x));
        EXPECT_TRUE(std::isfinite(rider->m_vPos.y));
        // A curve shrunk to a point has no direction to turn along, so the angle is the value most
        // likely to go wrong. isfinite rules out infinity as well as NaN.
        EXPECT_TRUE(std::isfinite(rider->m_fAngle));
        path->CleanUp();
    }
}

TEST_F(PathRecordTest, DrawingShowsOnlyShownObjectsAndRestoresTheStack) {
    Held<CGPathLevelObject> path = Orbit();
    // A nonzero value here makes the drawing start from the less plain case; the stack must be
    // back at depth 0 even so.
    path->m_fVibroTime = 1.0f;
    ASSERT_TRUE(renderer->BeginScene());
    EXPECT_TRUE(path->Render(renderer.get()));
    EXPECT_TRUE(renderer->EndScene());
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
    EXPECT_FALSE(path->Render(nullptr));
    path->CleanUp();
}

TEST_F(PathRecordTest, PropertiesOfferTheCurveKindsTheListsAndInit) {
    Held<CGPathLevelObject> path = Orbit();
    ASSERT_EQ(path->GetPropertyCount(), 53);
    EXPECT_EQ(Narrow(path->GetEditorKind(u"m_pPath")), "CEditParams_TimeFunction");
    EXPECT_EQ(Narrow(path->GetEditorKind(u"m_pVelocity")), "CEditParams_ScalarFunction");
    EXPECT_EQ(path->GetObjectKindCount(u"m_pPath"), 2);
    EXPECT_EQ(path->GetObjectKindByIndex(u"m_pVelocity", 5), 3);
    EXPECT_EQ(Narrow(path->GetObjectKindName(u"m_pPath", 1)), "spline");
    EXPECT_EQ(Narrow(path->GetObjectKindName(u"m_pVelocity", 1)), "linear");
    // Kind 1 is the spline by the list above, and it takes the place of the circle the path was
    // made with.
    ASSERT_TRUE(path->CreatePropertyObject(u"m_pPath", 1));
    EXPECT_NE(path->PeekPath(), nullptr);
    EXPECT_FALSE(path->CreatePropertyObject(u"m_vPos", 0));
    EXPECT_EQ(path->GetArraySize(u"m_arrObjects"), 1);
    EXPECT_LE(path->GetArraySize(u"m_nFlags"), 0);
    // The answer is the index of the new element: one handler was there, so the new one is at 1.
    // The list of objects takes no new element this way and answers 0; its entries come from
    // AddChild.
    EXPECT_EQ(path->AddNewArrayElement(u"m_arrHandlers"), 1);
    EXPECT_EQ(path->AddNewArrayElement(u"m_arrObjects"), 0);
    EXPECT_EQ(path->GetArraySize(u"m_arrHandlers"), 2);
    CEditParamValue value;
    EXPECT_TRUE(path->GetArrayElement(u"m_arrHandlers", 7, value)) << "out of range: true, value unchanged";
    // The value was fresh and still has no type, so a caller cannot rely on the true answer alone
    // to know that an element was found.
    EXPECT_EQ(value.m_nType, nEPT_None);
    ASSERT_TRUE(path->GetArrayElement(u"m_arrObjects", 0, value));
    // The element is the path's own record and not a copy, so an edit made through the value
    // changes the path directly.
    EXPECT_EQ(value.m_Object.Peek(), path->PeekRecord(0));
    EXPECT_TRUE(path->RemoveArrayElement(u"m_arrHandlers", 1));
    EXPECT_FALSE(path->RemoveArrayElement(u"m_arrObjects", 0));
    // A null reference is accepted and takes the velocity profile away.
    value.SetObjectRef(nullptr);
    ASSERT_TRUE(path->SetProperty(u"m_pVelocity", value));
    EXPECT_EQ(path->PeekVelocity(), nullptr);
    // The length is moved away first, so that the return to the start length of 0.5 shows that
    // setting the property ran Init.
    path->PeekRecord(0)->m_fCurLength = 8.0f;
    value.SetBool(true);
    ASSERT_TRUE(path->SetProperty(u"cmd_init", value));
    EXPECT_FLOAT_EQ(path->PeekRecord(0)->m_fCurLength, 0.5f);

    value.SetFloat(4.0f);
    EXPECT_TRUE(path->PeekRecord(0)->SetProperty(u"m_fDelay", value));
    EXPECT_FLOAT_EQ(path->PeekRecord(0)->m_fDelay, 4.0f);
    // The delay can be edited through the record, but its object cannot be replaced there.
    EXPECT_FALSE(path->PeekRecord(0)->SetProperty(u"m_pLO", value));

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*path, options);
    path->CleanUp();
}

}  // namespace
}  // namespace KV3
