#pragma once
// Shared pieces of the mechanism-game tests: a router that records the
// events the games run (each a command-string event whose text names it),
// marker events and lists of them, drawable quads, and the reading of a
// game back from its record or saved state.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/CGRefArray.h"
#include "minigames/common/MechanismGameFields.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGCmdEvent.h"
#include "tests/minigames/tiles/GameRecordChecks.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace mechtest {

using objtest::Held;
using gamerecords::ExpectCutRecordsRefused;
using gamerecords::ExpectCutStatesRefused;
using gamerecords::ExpectRoundTrip;
using gamerecords::ReadBack;
using gamerecords::SavedState;
using gamerecords::SaveStateOf;

// The texts of the marker events routed since the last Clear, in order.
inline std::vector<std::string>& RoutedEvents() {
    static std::vector<std::string> sent;
    return sent;
}

inline bool RecordRoute(CGLevelFrame*, CGEvent* event) {
    auto* marker = dynamic_cast<CGCmdStringEvent*>(event);
    RoutedEvents().push_back(marker ? eventtest::Narrow(marker->m_strCmdID.GetText()) : "?");
    return true;
}

// Installs the recording router for the test's lifetime; the games it
// drives sit in `frame`.
class RoutedEvents_Scope {
public:
    RoutedEvents_Scope() {
        RoutedEvents().clear();
        GameEvents_SetRouter(&RecordRoute);
    }
    ~RoutedEvents_Scope() { GameEvents_SetRouter(nullptr); }
    RoutedEvents_Scope(const RoutedEvents_Scope&) = delete;
    RoutedEvents_Scope& operator=(const RoutedEvents_Scope&) = delete;
};

// A command-string event whose text names it (count 1).
inline CGCmdStringEvent* Marker(const char16_t* text) {
    auto* event = new CGCmdStringEvent();
    event->m_strCmdID.Assign(text);
    return event;
}

// Appends marker events of the texts to a list.
inline void AddMarkers(CGRefArray<CGEvent>& events, std::initializer_list<const char16_t*> texts) {
    for (const char16_t* text : texts) {
        CGCmdStringEvent* event = Marker(text);
        events.Add(event);
        event->Release();
    }
}

// Runs a command text through the object; answers whether it was marked
// processed.
inline bool SendText(CGLevelObject& object, const char16_t* text) {
    Held<CGCmdStringEvent> event(Marker(text));
    object.ExecuteEvent(event.get());
    return event->IsProcessed();
}

inline bool SendCommand(CGLevelObject& object, int32_t id) {
    Held<CGCmdEvent> event(new CGCmdEvent());
    event->m_nCmdID = id;
    object.ExecuteEvent(event.get());
    return event->IsProcessed();
}

// A drawable quad over (left, top)-(right, bottom) (count 1).
inline Held<CGExpSimpleGeometryR> Quad(CGERenderer* renderer, float left, float top, float right, float bottom) {
    Held<TVFG> mesh(new TVFG());
    kv3test::AppendQuad(*mesh, left, top, right, bottom, 0xFFFFFFFFu, 0.0f);
    Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
    return Held<CGExpSimpleGeometryR>(CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer, false));
}

// The object a saved state reads back as (the second stream given when
// asked).
template <class Kind>
Held<Kind> StateBack(const SavedState& saved, CGERenderer* renderer = nullptr, bool withSecond = true) {
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(state, saved.state, saved.state.size());
    testing_support::RecordKitFill(second, saved.second, saved.second.size());
    CGLevelObject* object =
        CGLevelObject::CreateFromStateFile(&state, withSecond ? &second : nullptr, renderer, nullptr, false);
    auto* kind = dynamic_cast<Kind*>(object);
    if (!kind && object) object->Release();
    return Held<Kind>(kind);
}

}  // namespace mechtest
}  // namespace KV3
