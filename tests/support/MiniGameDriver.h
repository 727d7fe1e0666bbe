#pragma once
// MiniGameDriver: plays one mini-game the way the scene drives it, for the
// play tests of every mini-game kind.
//
//   MiniGameDriver play(34);                       // a new game of the kind
//   play.Set(u"m_nSectorsCount", Int(4));          // properties, as an editor
//   int32_t piece = play.AddElement(u"m_arrPuzzle"); // array elements
//   play.SetElement(u"m_arrPuzzle", piece, u"m_blSymmetry", Bool(true));
//   play.NewGame(1);                               // seeds, then Reset
//   play.Click(x, y);                              // press + release
//   play.MoveTo(x, y, kLeftButton | kCtrl);        // key flags: 1 left, 8 Ctrl
//   play.Leave(x, y);                              // the mouse leaves
//   play.Command(13); play.CommandText(u"reset");  // command events
//   play.Step(0.1f, 10);                           // ten Updates of 0.1 s
//   EXPECT_EQ(play.CompletionBits(), 0x1u);
//
// A game also comes from level-record bytes (FromRecord) or from its own
// record read back (Reloaded). The inputs handed to a game can be kept
// (KeepInputs) and handed to another game again (Replay). Points are scene points (the parent's space)
// as the logic machine hands them to the object. A press reports what the
// logic machine sees: whether the object took it and whether it then
// captures the mouse. Random draws come from the engine generator that
// NewGame and Seed seed; render nothing between the draws a test compares
// (a vibrating game draws while rendering). Header only: it pays for the
// scene library the program links anyway.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "platform/os/Random.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevelObject.h"
#include "scene/LevelObjectFlags.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"

namespace kv3test {

// Property values of the common tags.
inline KV3::CEditParamValue IntValue(int32_t v) {
    KV3::CEditParamValue value;
    value.SetInt(v);
    return value;
}
inline KV3::CEditParamValue FloatValue(float v) {
    KV3::CEditParamValue value;
    value.SetFloat(v);
    return value;
}
inline KV3::CEditParamValue BoolValue(bool v) {
    KV3::CEditParamValue value;
    value.SetBool(v);
    return value;
}
inline KV3::CEditParamValue StringValue(const char16_t* v) {
    KV3::CEditParamValue value;
    value.SetString(v);
    return value;
}
// A file name (sound and picture properties), without a filter list.
inline KV3::CEditParamValue FileValue(const char16_t* v) {
    KV3::CEditParamValue value;
    value.SetFileName(v, nullptr, 0);
    return value;
}
inline KV3::CEditParamValue VectorValue(const KV3::CGVector3& v) {
    KV3::CEditParamValue value;
    value.SetVector3(v);
    return value;
}
inline KV3::CEditParamValue RectValue(const KV3::CGRect& v) {
    KV3::CEditParamValue value;
    value.SetRect(v);
    return value;
}
inline KV3::CEditParamValue ObjectValue(KV3::CEditParams* object) {
    KV3::CEditParamValue value;
    value.SetObjectRef(object);
    return value;
}

// The mouse key flags the scene hands the mouse operations.
inline constexpr uint32_t kLeftButton = 1;  // the left button is held
inline constexpr uint32_t kCtrl = 8;        // Ctrl is held

class MiniGameDriver {
public:
    // What the logic machine learns from a press.
    struct Press {
        bool taken = false;     // the object's press handler answered true
        bool captured = false;  // CapturesMouse afterwards
    };

    // One input the driver handed the game: a mouse operation at a scene
    // point with its key flags, or a command event.
    struct Input {
        enum Kind { kPress, kMove, kRelease, kLeave, kCommand, kCommandText };
        Kind kind = kPress;
        float x = 0.0f;
        float y = 0.0f;
        uint32_t keys = 0;
        int32_t id = 0;
        bool hasText = false;
        std::u16string text;
        std::u16string second;
    };

    // A new game of the factory kind (fails the test when none is made).
    explicit MiniGameDriver(int32_t kind) : m_game(KV3::CGLevelObject::CreateByClassID(kind)) {
        EXPECT_TRUE(m_game) << "no game of kind " << kind;
    }
    // Takes over the reference of a game already made.
    explicit MiniGameDriver(KV3::CGLevelObject* game) : m_game(game) {}

    // The game a level record (kind first) makes through the factory; the
    // driver holds none when the record is refused.
    static MiniGameDriver FromRecord(const std::vector<uint8_t>& bytes, KV3::CGERenderer* renderer = nullptr,
                                     KV3::CGSndManager* sound = nullptr) {
        KV3::CGMemFile file(256, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
        KV3::testing_support::RecordKitFill(file, bytes, bytes.size());
        return MiniGameDriver(KV3::CGLevelObject::CreateFromFile(&file, renderer, sound, false));
    }
    // The game's own level record, kind first.
    std::vector<uint8_t> Record() {
        KV3::CGMemFile file(256, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
        EXPECT_TRUE(m_game->Save(&file));
        return KV3::testing_support::RecordKitBytes(file);
    }
    // A second game read back from this one's level record.
    MiniGameDriver Reloaded(KV3::CGERenderer* renderer = nullptr, KV3::CGSndManager* sound = nullptr) {
        return FromRecord(Record(), renderer, sound);
    }

    explicit operator bool() const { return static_cast<bool>(m_game); }
    KV3::CGLevelObject* get() const { return m_game.get(); }
    KV3::CGLevelObject* operator->() const { return m_game.get(); }
    // The game as its class (null for another class).
    template <class T>
    T* As() const {
        return dynamic_cast<T*>(m_game.get());
    }

    // ---- Properties ----
    bool Set(const char16_t* name, const KV3::CEditParamValue& value) { return m_game->SetProperty(name, value); }
    KV3::CEditParamValue Get(const char16_t* name) {
        KV3::CEditParamValue value;
        EXPECT_TRUE(m_game->GetProperty(name, value)) << "property not read";
        return value;
    }
    // Runs a command-button property.
    bool Button(const char16_t* name) { return Set(name, BoolValue(true)); }
    // A new default element of an array property; its index or -1.
    int32_t AddElement(const char16_t* array) { return m_game->AddNewArrayElement(array); }
    // Sets a property of element `index` of an array property.
    bool SetElement(const char16_t* array, int32_t index, const char16_t* name, const KV3::CEditParamValue& value) {
        KV3::CEditParamValue element;
        if (!m_game->GetArrayElement(array, index, element)) return false;
        Counted<KV3::CEditParams> object(element.GetObjectRef());
        return object && object->SetProperty(name, value);
    }

    // ---- Starts ----
    // Seeds the engine generator.
    static void Seed(uint32_t seed) { plat::Random::Seed(seed); }
    // A new game as a level starts one: the generator seeded, then Reset.
    void NewGame(uint32_t seed) {
        Seed(seed);
        m_game->Reset();
    }

    // ---- Mouse, at scene points ----
    Press PressAt(float x, float y, uint32_t keys = 1) {
        Keep(MouseInput(Input::kPress, x, y, keys));
        Press press;
        press.taken = m_game->OnMouseLBtnDown(x, y, keys);
        press.captured = m_game->CapturesMouse();
        return press;
    }
    bool MoveTo(float x, float y, uint32_t keys = 0) {
        Keep(MouseInput(Input::kMove, x, y, keys));
        return m_game->OnMouseMove(x, y, keys);
    }
    bool ReleaseAt(float x, float y, uint32_t keys = 0) {
        Keep(MouseInput(Input::kRelease, x, y, keys));
        return m_game->OnMouseLBtnUp(x, y, keys);
    }
    bool Leave(float x, float y, uint32_t keys = 0) {
        Keep(MouseInput(Input::kLeave, x, y, keys));
        return m_game->OnMouseLeave(x, y, keys);
    }
    // Press and release at one point; the press's report.
    Press Click(float x, float y) {
        const Press press = PressAt(x, y);
        ReleaseAt(x, y);
        return press;
    }
    // A drag: press at `from`, moves in `steps` even steps with the button
    // held, release at `to`.
    void Drag(const KV3::CGVector2& from, const KV3::CGVector2& to, int32_t steps = 4) {
        PressAt(from.x, from.y);
        for (int32_t i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            MoveTo(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 1);
        }
        ReleaseAt(to.x, to.y);
    }

    // ---- Commands ----
    // A command event of the id; whether it came back processed.
    bool Command(int32_t id) {
        Input input;
        input.kind = Input::kCommand;
        input.id = id;
        Keep(input);
        Counted<KV3::CGCmdEvent> event(new KV3::CGCmdEvent());
        event->m_nCmdID = id;
        m_game->ExecuteEvent(event.get());
        return event->IsProcessed();
    }
    // A command-string event; a null text leaves it without characters.
    bool CommandText(const char16_t* text, const char16_t* second = nullptr) {
        Input input;
        input.kind = Input::kCommandText;
        input.hasText = text != nullptr;
        if (text) input.text = text;
        if (second) input.second = second;
        Keep(input);
        Counted<KV3::CGCmdStringEvent> event(new KV3::CGCmdStringEvent());
        if (text) event->m_strCmdID.Assign(text);
        if (second) event->m_strSecondCmdID.Assign(second);
        m_game->ExecuteEvent(event.get());
        return event->IsProcessed();
    }

    // ---- Recorded input ----
    // Keeps every later input in `inputs`, in order (null stops keeping).
    void KeepInputs(std::vector<Input>* inputs) { m_pInputs = inputs; }
    // Hands the game the inputs again, in order, at their points.
    void Replay(const std::vector<Input>& inputs) {
        for (const Input& input : inputs) {
            switch (input.kind) {
                case Input::kPress: PressAt(input.x, input.y, input.keys); break;
                case Input::kMove: MoveTo(input.x, input.y, input.keys); break;
                case Input::kRelease: ReleaseAt(input.x, input.y, input.keys); break;
                case Input::kLeave: Leave(input.x, input.y, input.keys); break;
                case Input::kCommand: Command(input.id); break;
                case Input::kCommandText:
                    CommandText(input.hasText ? input.text.c_str() : nullptr,
                                input.second.empty() ? nullptr : input.second.c_str());
                    break;
            }
        }
    }

    // ---- Time ----
    // `count` updates of `seconds` each, every one with a new frame id.
    void Step(float seconds, int32_t count = 1) {
        for (int32_t i = 0; i < count; ++i) m_game->Update(++m_nFrame, seconds);
    }

    // ---- Outcome ----
    // The completion bits (AutoLogic, UILogicClick, UILogicDrag) now set.
    uint32_t CompletionBits() const { return m_game->m_nFlags & KV3::kLevObjCompletionFlags; }
    // Whether every completion bit the available flags allow is set (and at
    // least one is allowed).
    bool Completed() const {
        const uint32_t allowed = m_game->m_nAvailableFlags & KV3::kLevObjCompletionFlags;
        return allowed != 0 && CompletionBits() == allowed;
    }

private:
    static Input MouseInput(Input::Kind kind, float x, float y, uint32_t keys) {
        Input input;
        input.kind = kind;
        input.x = x;
        input.y = y;
        input.keys = keys;
        return input;
    }
    void Keep(const Input& input) {
        if (m_pInputs) m_pInputs->push_back(input);
    }

    Counted<KV3::CGLevelObject> m_game;
    int32_t m_nFrame = 0;
    std::vector<Input>* m_pInputs = nullptr;
};

}  // namespace kv3test
