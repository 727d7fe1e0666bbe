#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CGString.h"

namespace KV3 {

class CGEvent;
class CGFile;
class CGLetter;
class CGLogicVM;

// One rule of a scene: the letters of its left part must hold, firing makes
// the letters of its right part true and sends its events in order. Frames
// and namespaces own their productions.
//
// Record: int32 version 3, the name, from version 2 int32 flags, then the
// left part, the right part (each an int32 count and letter records) and
// the events (an int32 count and event records).
class CGProduction {
public:
    // Flag bits.
    static constexpr int32_t kHint = 0x1;
    static constexpr int32_t kEnable = 0x2;
    static constexpr int32_t kOneTime = 0x4;
    // Every production search passes the production over.
    static constexpr int32_t kSkipped = 0x8;
    static constexpr int32_t kVersion = 3;
    // Version, empty name, flags and three empty counts.
    static constexpr uint32_t kMinRecordBytes = 24;

    CGProduction();
    CGProduction(const CGProduction&) = delete;
    CGProduction& operator=(const CGProduction&) = delete;
    ~CGProduction();

    void UnbindLetters();
    // The first left-part letter that Matches the name; null for null.
    CGLetter* FindLeftLetter(const char16_t* name) const;
    // The first left-part letter whose name is present and equal.
    CGLetter* FindLeftLetterByName(const char16_t* name) const;
    // The first right-part letter whose name compares equal (a letter
    // without name compares equal to any); null for null.
    CGLetter* FindRightLetterByName(const char16_t* name) const;
    // Left-part letters with the hint mark that are bound to an object.
    int32_t CountHintTargets() const;

    // flags := (flags | set) & ~clear; answers the new flags.
    int32_t SetFlags(int32_t set, int32_t clear);
    void SetEnabled(bool on) { SetFlags(on ? kEnable : 0, on ? 0 : kEnable); }
    void SetHint(bool on) { SetFlags(on ? kHint : 0, on ? 0 : kHint); }
    int32_t GetFlags() const { return m_nFlags; }

    // Passes the event to every left-part, then right-part letter; false
    // when either argument is missing.
    bool OnEvent(CGLogicVM* vm, CGEvent* event);

    // The production's record; false for a closed file.
    bool Write(CGFile* file);
    // Appends what the record holds to the lists. False for a closed file
    // or a damaged record (an unknown letter or event kind included), which
    // leaves the production as it was.
    bool Read(CGFile* file);

    // Take ownership of the letter (the production deletes it); false for
    // null.
    bool AddLeftLetter(CGLetter* letter);
    bool AddRightLetter(CGLetter* letter);
    // Holds the event with a reference of its own; false for null.
    bool AddEvent(CGEvent* event);

    int32_t GetLeftCount() const { return static_cast<int32_t>(m_Left.size()); }
    int32_t GetRightCount() const { return static_cast<int32_t>(m_Right.size()); }
    int32_t GetEventCount() const { return static_cast<int32_t>(m_Events.size()); }
    CGLetter* GetLeftLetter(int32_t index) const;
    CGLetter* GetRightLetter(int32_t index) const;
    CGEvent* GetEvent(int32_t index) const;

    CGString m_strName;
    // Written and cleared by the automatic hint; not stored.
    int32_t m_nHintPass = -1;

private:
    struct SEventRelease {
        void operator()(CGEvent* event) const;
    };
    using Letters = std::vector<std::unique_ptr<CGLetter>>;
    using Events = std::vector<std::unique_ptr<CGEvent, SEventRelease>>;

    static bool WriteLetters(CGFile& file, const Letters& letters);
    static bool ReadLetters(CGFile& file, Letters& letters);

    int32_t m_nFlags = kEnable;
    Letters m_Left;
    Letters m_Right;
    Events m_Events;
};

}  // namespace KV3
