// The lights trigger: pressing lever inputs toggles lights and fires their
// events, completion over the toggled lights only, the skip, the index
// texts, records and properties.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "minigames/tiles/CGLightsTriggerLevelObject.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/MechanismTestSupport.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using mechtest::Held;
using mechtest::RoutedEvents;
using objtest::FakeFrame;
using Texts = std::vector<std::string>;

// The trigger shows completion through this one bit, unlike the lever with its wider mask.
constexpr uint32_t kAutoLogic = 0x1;

// Three lights, all off, with events "on<i>" and "off<i>" and the true
// values given; input 0 names lights 0 and 1, input 1 light 2, and any
// further inputs as given; AutoLogic available; in a frame.
struct TriggerRig {
    Held<FakeFrame> frame{new FakeFrame(u"Hall")};
    Held<CGLightsTriggerLevelObject> trigger{new CGLightsTriggerLevelObject()};

    // There are event names for three lights, so more than three truths would read past the
    // arrays. The extra inputs are numbered from 2, since the two fixed ones are added first.
    TriggerRig(std::initializer_list<bool> truths, std::initializer_list<std::vector<int32_t>> extraInputs = {}) {
        trigger->SetFrame(frame.get());
        trigger->m_nAvailableFlags |= kAutoLogic;
        const char16_t* on[] = {u"on0", u"on1", u"on2"};
        const char16_t* off[] = {u"off0", u"off1", u"off2"};
        int32_t i = 0;
        for (bool truth : truths) {
            auto* light = new CGLightStateObject();
            light->m_blTrueLightValue = truth;
            mechtest::AddMarkers(light->m_arrONEvents, {on[i]});
            mechtest::AddMarkers(light->m_arrOFFEvents, {off[i]});
            trigger->m_arrLightStates.Add(light);
            light->Release();
            ++i;
        }
        AddInput({0, 1});
        AddInput({2});
        for (const auto& indexes : extraInputs) AddInput(indexes);
    }
    ~TriggerRig() { trigger->CleanUp(); }

    // Indexes are stored as given, without a check against the lights, which lets a test build
    // inputs that name lights 7 or -1.
    void AddInput(const std::vector<int32_t>& indexes) {
        auto* input = new CGLeverInput();
        for (int32_t index : indexes) input->m_arrIndexes.AppendValue(index);
        trigger->m_arrLeverInput.Add(input);
        input->Release();
    }
    bool On(int32_t light) const { return trigger->m_arrLightStates.GetItems()[light]->m_blLightOn; }
    bool Done() const { return (trigger->m_nFlags & kAutoLogic) != 0; }
};

TEST(CGLightsTriggerLevelObjectTest, ANewTriggerHasNoInputsNoLightsAndNoAutoLogic) {
    // As with the lever, the factory number, 19, also opens the trigger's record and differs from
    // what GetClassID answers.
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(19));
    auto* trigger = dynamic_cast<CGLightsTriggerLevelObject*>(made.get());
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->GetClassID(), 0x445);
    EXPECT_EQ(Narrow(trigger->GetName()), "lights_trigger_");
    EXPECT_EQ(trigger->m_nFlags, 0x60000006u);
    EXPECT_EQ(trigger->m_nAvailableFlags, 0x60000006u);
    // A trigger with nothing in it cannot be hit; the tests below drive it by commands instead of
    // clicks.
    EXPECT_FALSE(trigger->HitTest(0.0f, 0.0f, nullptr));
    CGLightStateObject light;
    EXPECT_FALSE(light.m_blLightOn);
    // A new light is off but should be on, so it counts as unsolved until something toggles it.
    EXPECT_TRUE(light.m_blTrueLightValue);
}

TEST(CGLightsTriggerLevelObjectTest, APressComparesOnlyTheLightsItToggled) {
    struct SCase {
        const char* what;
        std::initializer_list<bool> truths;
        std::vector<const char16_t*> presses;
        std::vector<bool> lightsOn;
        Texts events;
        bool done;
    };
    // A press toggles the lights its input names and compares each with its true value at that
    // moment; one mismatch prevents completion for that press. A failed press does not clear the
    // bit: pressing "0" twice completes on the first press, then turns both lights off against
    // their true values and stays complete. For {0, 0} with truth false, the first toggle turns
    // light 0 on and mismatches, and the second cannot undo that. An empty input has nothing to
    // mismatch, so it completes.
    const SCase cases[] = {
        {"input 0 completes although light 2 is off", {true, true, true}, {u"0"}, {true, true, false},
         {"on0", "on1"}, true},
        {"light 2 turns on against its true value", {true, true, false}, {u"1"}, {false, false, true}, {"on2"},
         false},
        {"twice toggles back and keeps the bit", {true, true, false}, {u"0", u"0"}, {false, false, false},
         {"on0", "on1", "off0", "off1"}, true},
        {"numbers naming no input", {true, true, true}, {u"5", u"-3", u"x", u"2"}, {false, false, false}, {},
         false},
        {"an empty input completes at once", {true, true, true}, {u"2"}, {false, false, false}, {}, true},
        // Each toggle is compared as it happens: the first one left light 0 on.
        {"a light named twice toggles twice", {false, true, true}, {u"3"}, {false, false, false}, {"on0", "off0"},
         false},
        {"light indexes past the lights are skipped", {true, true, true}, {u"4"}, {true, false, false}, {"on0"},
         true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        mechtest::RoutedEvents_Scope routed;
        // Input 2 is empty, input 3 names light 0 twice, input 4 lights 7, 0 and -1.
        const bool emptyInput = std::string(c.what).find("empty") != std::string::npos;
        TriggerRig rig(c.truths, {std::vector<int32_t>{}, {0, 0}, {7, 0, -1}});
        for (const char16_t* press : c.presses) {
            if (!emptyInput && Narrow(press) == "2") continue;
            // Unlike the lever, which refuses an unusable number, the trigger reports even "x" and
            // "5" as handled, though they do nothing.
            EXPECT_TRUE(mechtest::SendText(*rig.trigger, press)) << "every command is processed";
        }
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(rig.On(i), c.lightsOn[static_cast<size_t>(i)]) << "light " << i;
        EXPECT_EQ(RoutedEvents(), c.events);
        EXPECT_EQ(rig.Done(), c.done);
    }
}

TEST(CGLightsTriggerLevelObjectTest, TheSkipFiresOneListPerLightAndCompletes) {
    // The null entry stands for sending command 13 by number instead of by text; all three ways
    // must have the same result.
    for (const char16_t* text : {u"skip_btn", u"", static_cast<const char16_t*>(nullptr)}) {
        mechtest::RoutedEvents_Scope routed;
        TriggerRig rig({true, false, true});
        // Light 0 already has its true value here, so the test can tell a skip that fires for all
        // lights from one that fires just for those it changes.
        rig.trigger->m_arrLightStates.GetItems()[0]->m_blLightOn = true;
        const bool processed = text ? mechtest::SendText(*rig.trigger, text) : mechtest::SendCommand(*rig.trigger, 13);
        EXPECT_TRUE(processed);
        // The true value picks the list: lights 0 and 2 should be on and fire their ON events,
        // light 1 should be off and fires its OFF events.
        EXPECT_EQ(RoutedEvents(), (Texts{"on0", "off1", "on2"})) << "also for a light already right";
        EXPECT_TRUE(rig.On(0));
        EXPECT_FALSE(rig.On(1));
        EXPECT_TRUE(rig.Done());
    }
    // Without AutoLogic available nothing shows the completion.
    TriggerRig hidden({true, true, true});
    // This puts back the mask without AutoLogic. The lights still take their true values, as light
    // 2 shows, but the completion bit must stay clear.
    hidden.trigger->m_nAvailableFlags = CGLightsTriggerLevelObject::kFlags;
    EXPECT_TRUE(mechtest::SendCommand(*hidden.trigger, 13));
    EXPECT_TRUE(mechtest::SendCommand(*hidden.trigger, 12));
    EXPECT_FALSE(hidden.Done());
    EXPECT_TRUE(hidden.On(2));
}

TEST(CGLightsTriggerLevelObjectTest, LightIndexesReadAsCommaSeparatedNumbers) {
    struct SCase {
        const char16_t* text;
        std::vector<int32_t> indexes;
        const char* back;
    };
    // Pieces without a leading number are dropped, not read as 0: "x,3" gives just 3. Signs and
    // spaces before a number are accepted and letters after it ignored, so "  +4x" reads as 4.
    // Reading the property back gives the plain form, without spaces or empty pieces.
    const SCase cases[] = {
        {u"2, 0,,1", {2, 0, 1}, "2,0,1"}, {u"", {}, ""},          {u"x,3", {3}, "3"},
        {u"-1,  +4x,", {-1, 4}, "-1,4"},  {u"12", {12}, "12"},     {u",,", {}, ""},
    };
    for (const SCase& c : cases) {
        CGLeverInput input;
        // An index already present shows that setting the text replaces the list; if it were
        // appended to, the 9 would still be in front, even for the empty text.
        input.m_arrIndexes.AppendValue(9);
        CEditParamValue value;
        value.SetString(c.text);
        ASSERT_TRUE(input.SetProperty(u"m_strLightIndexes", value));
        EXPECT_EQ(std::vector<int32_t>(input.m_arrIndexes.begin(), input.m_arrIndexes.end()), c.indexes)
            << Narrow(c.text);
        ASSERT_TRUE(input.GetProperty(u"m_strLightIndexes", value));
        EXPECT_EQ(Narrow(value.m_strValue.GetText()), c.back);
    }
}

// A trigger record of version 1 with one input naming light 0 and one
// light of the version whose event lists `events` writes.
template <class Events>
std::vector<uint8_t> HandMadeTrigger(int32_t lightVersion, Events&& events) {
    RecordBuilder b;
    b.Int(19);
    objtest::WriteCommonFields(b, 38);
    b.Int(1).Str(u"lamps");
    // The last two numbers are the input's index count and its single index, 0.
    b.Int(1).Int(1).Int(1).Int(1).Int(0);
    // The byte is the light's current value, on. The true value follows from version 2 onwards and
    // is written as false, the opposite of the default, so that reading it can be told from
    // skipping it.
    b.Int(1).Int(1).Int(lightVersion).Byte(true);
    if (lightVersion >= 2) b.Byte(false);
    events(b);
    return b.Bytes();
}

// One zero count for each of the light's two event lists; both must be there or the record would
// be cut short.
void NoEvents(RecordBuilder& b) { b.Int(0).Int(0); }

TEST(CGLightsTriggerLevelObjectTest, RecordsKeepInputsAndLightsAndRefuseDamage) {
    for (int32_t version : {1, 2}) {
        Held<CGLightsTriggerLevelObject> trigger =
            mechtest::ReadBack<CGLightsTriggerLevelObject>(HandMadeTrigger(version, NoEvents));
        ASSERT_NE(trigger, nullptr) << version;
        ASSERT_EQ(trigger->m_arrLightStates.GetCount(), 1);
        CGLightStateObject* light = trigger->m_arrLightStates.GetItems()[0];
        EXPECT_TRUE(light->m_blLightOn);
        EXPECT_EQ(light->m_blTrueLightValue, version == 1) << "version 1 keeps the default true value";
        ASSERT_EQ(trigger->m_arrLeverInput.GetCount(), 1);
        EXPECT_EQ(trigger->m_arrLeverInput.GetItems()[0]->m_arrIndexes.GetCount(), 1);
    }
    // The first list holds one event of kind 77 and the second is empty, so the kind is the one
    // thing wrong with the record.
    auto unknownKind = [](RecordBuilder& b) { b.Int(1).Int(1).Int(77).Int(0); };
    EXPECT_EQ(mechtest::ReadBack<CGLightsTriggerLevelObject>(HandMadeTrigger(2, unknownKind)), nullptr);
    auto hugeCount = [](RecordBuilder& b) { b.Int(0x10000000).Int(0); };
    EXPECT_EQ(mechtest::ReadBack<CGLightsTriggerLevelObject>(HandMadeTrigger(2, hugeCount)), nullptr);

    mechtest::RoutedEvents_Scope routed;
    TriggerRig rig({true, false, true});
    // Pressing input 0 turns on lights 0 and 1 and leaves light 2 off, so the saved lights hold a
    // mixture of values instead of the defaults.
    mechtest::SendText(*rig.trigger, u"0");
    mechtest::ExpectRoundTrip(*rig.trigger);
    mechtest::ExpectCutRecordsRefused(objtest::SaveBytes(*rig.trigger));
    const mechtest::SavedState saved = mechtest::SaveStateOf(*rig.trigger);
    // The second stream holds four bytes in all, too few to carry three lights and their events;
    // those are in the state stream.
    EXPECT_EQ(saved.second, (std::vector<uint8_t>{1, 0, 0, 0}));
    Held<CGLightsTriggerLevelObject> back = mechtest::StateBack<CGLightsTriggerLevelObject>(saved);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_arrLightStates.GetCount(), 3);
    EXPECT_TRUE(back->m_arrLightStates.GetItems()[1]->m_blLightOn) << "the lights travel with their records";
    EXPECT_EQ(back->m_arrLightStates.GetItems()[2]->m_arrOFFEvents.GetCount(), 1);
    mechtest::ExpectCutStatesRefused(saved.state);
    back->CleanUp();
}

TEST(CGLightsTriggerLevelObjectTest, PropertiesOfTheTriggerItsInputsAndLights) {
    TriggerRig rig({true, true, true});
    ASSERT_EQ(rig.trigger->GetPropertyCount(), 46);
    EXPECT_EQ(Narrow(rig.trigger->GetPropertyName(43)), "m_arrLeverInput");
    EXPECT_EQ(rig.trigger->GetArraySize(u"m_arrLightStates"), 3);
    EXPECT_EQ(rig.trigger->GetArrayElementKindByIndex(u"m_arrLeverInput", 0), 0x443);
    EXPECT_TRUE(rig.trigger->AddArrayElementOfKind(u"m_arrLightStates", 0x444));
    // Each array accepts its own kind of element: 0x444 is a light, while 0x443 is the kind of the
    // lever inputs and is refused here.
    EXPECT_FALSE(rig.trigger->AddArrayElementOfKind(u"m_arrLightStates", 0x443));
    EXPECT_EQ(rig.trigger->GetArraySize(u"m_arrLightStates"), 4);
    EXPECT_TRUE(rig.trigger->SwapArrayElements(u"m_arrLightStates", 0, 3));
    // After the accepted addition there are four lights with indexes 0 to 3, so 4 is the first
    // invalid one and the swap must fail.
    EXPECT_FALSE(rig.trigger->SwapArrayElements(u"m_arrLightStates", 0, 4));
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*rig.trigger, options);
    // Index 1 took no part in the swap of 0 and 3, so this is still one of the rig's own lights
    // with its events.
    CGLightStateObject* light = rig.trigger->m_arrLightStates.GetItems()[1];
    EXPECT_EQ(light->GetPropertyCount(), 6);
    EXPECT_EQ(light->GetArrayElementKindCount(u"m_arrONEvents"), 27);
    testing_support::ExpectEditParamsConformance(*light);
    EXPECT_EQ(rig.trigger->m_arrLeverInput.GetItems()[0]->GetPropertyCount(), 3);
    testing_support::ExpectEditParamsConformance(*rig.trigger->m_arrLeverInput.GetItems()[0]);
}

}  // namespace
}  // namespace KV3
