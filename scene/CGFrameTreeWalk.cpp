/*
 * Collects the frames of a tree into a list up front, then hands them out one at a time. The
 * public Start variants differ only in the test they pass on, and changes to the tree after that
 * do not alter the list.
 */
#include "scene/CGFrameTreeWalk.h"

#include "scene/CGLevelFrame.h"
#include "scene/FrameFlags.h"

namespace KV3 {
namespace {

constexpr size_t kInitialCapacity = 1024;

bool Has(const CGLevelFrame& frame, uint32_t flag) { return (frame.m_nFlags & flag) != 0; }

bool Always(const CGLevelFrame&) { return true; }

bool Open(const CGLevelFrame& frame) { return !Has(frame, EGFrameFlags_LockDiscover); }

bool Discovered(const CGLevelFrame& frame) { return Open(frame) && Has(frame, EGFrameFlags_Discovered); }

bool UndiscoveredHub(const CGLevelFrame& frame) {
    return Open(frame) && !Has(frame, EGFrameFlags_Discovered) && frame.m_nFrameType == EGFrameType_Hub;
}

}  // namespace

void CGFrameTreeWalk::Start(CGLevelFrame* frame, Test test) {
    m_Frames.clear();
    m_Frames.reserve(kInitialCapacity);
    m_nCursor = 0;
    if (!frame) return;
    // The start frame is listed without being tested, even if it would fail.
    m_Frames.emplace_back(frame);
    // The list is also the work queue: its size is read again on each pass, so children appended
    // below are expanded in turn.
    for (size_t i = 0; i < m_Frames.size(); ++i) {
        // A plain pointer is taken because push_back may move the list's elements; the list's
        // reference keeps the frame itself alive.
        CGLevelFrame* listed = m_Frames[i].Peek();
        for (int32_t c = 0; c < listed->GetChildFrameCount(); ++c) {
            CGCountedRef<CGLevelFrame> child;
            child.Adopt(listed->GetChildFrame(c));
            if (test(*child.Peek())) m_Frames.push_back(child);
        }
    }
}

void CGFrameTreeWalk::StartAll(CGLevelFrame* frame) { Start(frame, Always); }

void CGFrameTreeWalk::StartOpen(CGLevelFrame* frame) { Start(frame, Open); }

void CGFrameTreeWalk::StartDiscovered(CGLevelFrame* frame) { Start(frame, Discovered); }

void CGFrameTreeWalk::StartUndiscoveredHubs(CGLevelFrame* frame) { Start(frame, UndiscoveredHub); }

CGLevelFrame* CGFrameTreeWalk::Next() {
    if (m_nCursor >= GetCount()) return nullptr;
    return m_Frames[m_nCursor++].Get();
}

}  // namespace KV3
