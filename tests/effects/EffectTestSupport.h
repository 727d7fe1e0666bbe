#pragma once
// Test-only effects and hosts for the effect base: a leaf and a small
// container that log what they execute, a host that records what reaches it,
// GUI services that know no fonts, and helpers that watch named events.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/CGEffect.h"
#include "effects/logic/CGEffectEvent.h"
#include "effects/logic/CGEffectEventArray.h"
#include "effects/logic/CGEffectEventHandler.h"
#include "effects/IGEffectExternalHandler.h"
#include "effects/IGEffectGUIServices.h"
#include "foundation/CGMemFile.h"
#include "foundation/CGRefArray.h"
#include "tests/support/Counted.h"
#include "tests/support/MemFileKit.h"

namespace KV3::effecttest {

using testing_support::kReadWrite;

// Every ExecuteEvent of a test effect, as "name:command id" (or "name:clone").
inline std::vector<std::u16string>& ExecutedLog() {
    static std::vector<std::u16string> log;
    return log;
}

// A leaf effect that logs the events it executes.
class CTestEffect : public CGEffect {
public:
    explicit CTestEffect(const char16_t* name = u"leaf") { SetName(name); }

    void OnCreateResources(int32_t) override {}
    void OnReleaseResources(int32_t) override {}
    void CreateVBs() override {}
    CGEffect* Clone() override {
        auto* copy = new CTestEffect();
        copy->CopyFrom(this);
        return copy;
    }
    bool IsAlive() override { return true; }
    void ExecuteEvent(CGEffectEvent* event, const EffectEventContext* context) override {
        std::u16string entry = GetName();
        entry += u":";
        auto* command = dynamic_cast<CGCmdEffectEvent*>(event);
        if (command) {
            for (char digit : std::to_string(command->GetCmdID())) entry += static_cast<char16_t>(digit);
        } else {
            entry += u"other";
        }
        ExecutedLog().push_back(entry);
        CGEffect::ExecuteEvent(event, context);
    }
};

// A container holding its children by reference; clearing it clears them
// first, which breaks the child-to-parent references.
class CTestContainer : public CTestEffect {
public:
    explicit CTestContainer(const char16_t* name = u"box") : CTestEffect(name) {}
    ~CTestContainer() override { CTestContainer::Clear(); }

    void Clear() override {
        for (CGEffect* child : m_arrChildren) child->Clear();
        m_arrChildren.Free();
        CGEffect::Clear();
    }
    CGEffect* Clone() override {
        auto* copy = new CTestContainer();
        copy->CopyFrom(this);
        return copy;
    }
    bool IsContainer() override { return true; }
    int32_t GetChildCount() override { return m_arrChildren.GetCount(); }
    CGEffect* GetChild(int32_t index) override { return m_arrChildren.GetAt(index); }
    bool AddChild(CGEffect* child) override {
        if (!child) return false;
        child->SetParent(this);
        return m_arrChildren.Add(child);
    }
    void UpdateFullID() override {
        CGEffect::UpdateFullID();
        for (CGEffect* child : m_arrChildren) child->UpdateFullID();
    }
    void SortChildren(bool ascending) override { sorted.push_back(ascending); }

    std::vector<bool> sorted;

private:
    CGRefArray<CGEffect> m_arrChildren{8};
};

// Adds a new child to the container and returns it (held by the container).
template <class T = CTestEffect>
T* AddNew(CGEffect* parent, const char16_t* name) {
    auto* child = new T(name);
    parent->AddChild(child);
    child->Release();
    return child;
}

// The root of a tree for one test: cleared, then released at the end.
using kv3test::Root;

// Releases a counted object at the end of a scope.
using kv3test::Held;

// A host that records what reaches it and takes the command "Complete".
class CTestHost : public IGEffectExternalHandler {
public:
    void OnDetach() override { ++detached; }
    void OnEffectEvent(CGEffect* source, CGEffectEvent* event) override {
        sources.push_back(source);
        auto* command = dynamic_cast<CGCmdEffectEvent*>(event);
        names.push_back(command ? command->GetArg1() : u"");
        if (command && command->GetCmdID() == CGCmdEffectEvent::kCmdComplete) {
            command->SetProcessed(true);
            completed = true;
        }
    }

    int detached = 0;
    bool completed = false;
    std::vector<CGEffect*> sources;
    std::vector<std::u16string> names;
};

// GUI services without fonts; keys localise to themselves.
class CTestGUIServices : public IGEffectGUIServices {
public:
    CGImgFontR* GetFont(const char16_t*) override { return nullptr; }
    const char16_t* Localize(const char16_t* key) override { return key; }
};

// A new command event with the routing given.
inline CGCmdEffectEvent* NewCommand(int32_t command, int32_t addrType = CGEffectEvent::kAddrToSelf,
                                    int32_t handler = CGEffectEvent::kHandlerToObject, const char16_t* arg = u"") {
    auto* event = new CGCmdEffectEvent();
    event->SetCmdID(command);
    event->SetAddrType(addrType);
    event->SetEventHandler(handler);
    event->SetArg1(arg);
    return event;
}

// Appends the event to the handler's event array.
inline void AddEvent(CGEffectEventHandler* handler, CGEffectEvent* event) {
    handler->PeekEvents()->Add(event);
    event->Release();
}

// Makes the named event of the effect visible to the host: a handler of that
// name sends a command carrying the name "To External Handler". The host
// must be set on the tree's root.
inline void Watch(CGEffect* effect, const char16_t* eventName) {
    Held<CGEffectEventHandler> handler(effect->GetOrAddEventHandler(eventName));
    handler->SetFieldMask(handler->GetFieldMask() | CGEffectEventHandler::kMaskSendEvents);
    AddEvent(handler.get(), NewCommand(CGCmdEffectEvent::kCmdNone, CGEffectEvent::kAddrToSelf,
                                       CGEffectEvent::kHandlerToExternal, eventName));
}

inline void Rewind(CGFile& file) { file.Seek(0, FILE_BEGIN); }

using testing_support::Bytes;

// A memory file holding the bytes, at its start.
inline void Fill(CGMemFile& file, const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    Rewind(file);
}

// The int32 at a byte offset, read and written in place.
inline int32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}
inline void SetWordAt(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

}  // namespace KV3::effecttest
