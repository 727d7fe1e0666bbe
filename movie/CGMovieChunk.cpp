/*
 * Runs one timed section of a movie: it owns layers, controllers, a viewport and sorted time
 * markers, and moves them all by one clock. Read fills the arrays from a record but leaves the
 * controllers' links as stored names; BindLinks must follow, since it turns the names into objects
 * and works out the duration without which Update does not advance. After that, SetTime seeks,
 * Update steps the layers and then the controllers, and Render draws the layers. Functions named
 * Peek return a pointer without a reference, while the Find functions and GetChild return one that
 * the caller must release.
 */
#include "movie/CGMovieChunk.h"

#include <algorithm>

#include "foundation/CEditParamValue.h"
#include "foundation/CGRect.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"
#include "movie/CGMovieLayer.h"
#include "movie/CGMovieParamController.h"
#include "movie/CGMovieViewport.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

constexpr const char16_t* kChunkName = u"GMovieChunk";
constexpr const char16_t* kMarkersName = u"m_arrTimeMarkers";
constexpr const char16_t* kViewportName = u"m_pMovieViewport";
// A layer record: kind, version, empty ID; a controller record: kind,
// version, empty ID, two times, link list version and count.
constexpr uint32_t kMinLayerBytes = 4 + CGMovieLayer::kMinRecordBytes;
constexpr uint32_t kMinControllerBytes = 4 + CGMovieParamController::kMinRecordBytes;

// Reads a slot without raising the count, unlike GetAt. The cast is needed because GetItemAddress
// is not const; nothing is written through it. An index without a slot gives null.
template <class T>
T* PeekAt(const CGRefArray<T>& array, int32_t index) {
    T* const* slot = const_cast<CGRefArray<T>&>(array).GetItemAddress(index);
    return slot ? *slot : nullptr;
}

bool IsMarkers(const char16_t* name) { return name && Str_Compare(name, kMarkersName) == 0; }

bool GetViewportRef(CGMovieChunk& chunk, CEditParamValue& value) {
    value.SetObjectRef(chunk.PeekViewport());
    return true;
}

// A name built from a container's path, "\" and a part of a path.
CGString JoinPath(const CGString& head, const char16_t* part, int32_t length) {
    CGString joined(head);
    joined.AppendChar(u'\\');
    CGString tail;
    tail.AssignN(part, length);
    joined.Append(tail.GetText());
    return joined;
}

// Index of the first backslash, or -1 when the text has none.
int32_t FindSeparator(const char16_t* text) {
    for (int32_t i = 0; text[i]; ++i) {
        if (text[i] == u'\\') return i;
    }
    return -1;
}

// The layer below `container` that the path names, count raised, or null.
CGMovieLayer* FindInContainer(CGMovieLayer* container, const char16_t* path) {
    // Children carry their full path as their name, so a child is matched against the container's
    // name plus the next part of the path. For container "Box" and path "Btn\Icon", the child
    // wanted is "Box\Btn", and the search goes on inside it with "Icon".
    const CGString containerName(container->GetName());
    // The search starts at the second character, so a leading backslash counts as part of the
    // name; hence the + 1 on the next line. For "Btn\Icon" the separator is 2 and the head length
    // 3. The path[0] test keeps an empty path from being read beyond its terminator.
    const int32_t separator = path[0] ? FindSeparator(path + 1) : -1;
    const int32_t headLength = separator < 0 ? Str_Len(path) : separator + 1;
    const CGString wanted = JoinPath(containerName, path, headLength);
    for (int32_t i = 0; i < container->GetChildCount(); ++i) {
        CGMovieLayer* child = container->GetChild(i);
        if (!child) continue;
        if (Str_Compare(child->GetName(), wanted.GetText()) == 0) {
            // The reference from GetChild passes to the caller here; on the other ways out of this
            // loop body it is released.
            if (separator < 0) return child;
            if (child->IsContainer()) {
                // A miss inside this child does not end the search, as a later sibling may bear
                // the same name.
                CGMovieLayer* found = FindInContainer(child, path + headLength + 1);
                if (found) {
                    child->Release();
                    return found;
                }
            }
        }
        child->Release();
    }
    return nullptr;
}

}  // namespace

// The sign gives the order and 0 means equal. 1.00005 against 1.0 gives 0.5, truncated to 0, so
// they are equal; 1.0005 against 1.0 gives about 5, so the first is later.
int32_t MovieChunk_CompareMarkers(float a, float b) { return Math_TruncToInt((a - b) * 10000.0f); }

CGMovieChunk::CGMovieChunk() { m_Viewport.Adopt(new CGMovieViewport()); }

// Calls ReleaseAll and not Detach, because Detach takes a counted reference to the chunk, which
// must not happen once its destruction has begun.
CGMovieChunk::~CGMovieChunk() { ReleaseAll(); }

const CPropertyRowTable& CGMovieChunk::GetPropertyRows() {
    using R = TPropertyRows<CGMovieChunk>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Movie chunk"),
        R::Plain(kMarkersName, nEPT_Array, u"Time markers"),
        R::Custom<nEPT_EmbeddedObject, GetViewportRef>(kViewportName, u"Viewport"),
        R::End(u"__Movie chunk"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

const char16_t* CGMovieChunk::GetName() { return kChunkName; }

bool CGMovieChunk::IsControllableParam(const char16_t* name) {
    return name && Str_Compare(name, kViewportName) == 0;
}

CGControlable::ParamSetter CGMovieChunk::GetParamSetter(const char16_t* name) {
    return IsControllableParam(name) ? &CGMovieChunk::ApplyViewport : nullptr;
}

// The value arrives untyped, so the caller must really pass a CGMovieViewport. The view is copied
// into the viewport the chunk already has, so pointers and links to that object stay good.
void CGMovieChunk::ApplyViewport(CEditParams* target, const void* value) {
    auto* chunk = dynamic_cast<CGMovieChunk*>(target);
    const auto* source = static_cast<const CGMovieViewport*>(value);
    if (!chunk || !source || !chunk->m_Viewport) return;
    chunk->m_Viewport->CopyViewFrom(*source);
}

// ---- children ----

int32_t CGMovieChunk::GetChildCount() { return m_arrLayers.GetCount(); }

CGMovieLayer* CGMovieChunk::GetChild(int32_t index) { return m_arrLayers.GetAt(index); }

CGMovieLayer* CGMovieChunk::PeekLayer(int32_t index) const { return PeekAt(m_arrLayers, index); }

bool CGMovieChunk::AddChild(CGMovieLayer* layer) {
    if (!layer) return false;
    // The layer learns its chunk before it is stored. The array takes a reference of its own, so
    // the caller still has to release the one it holds.
    layer->SetChunk(this);
    return m_arrLayers.Add(layer);
}

bool CGMovieChunk::RemoveChildAt(int32_t index) { return m_arrLayers.RemoveAt(index); }

bool CGMovieChunk::RemoveChild(CGMovieLayer* layer) {
    const int32_t index = IndexOfChild(layer);
    return index >= 0 && m_arrLayers.RemoveAt(index);
}

int32_t CGMovieChunk::IndexOfChild(CGMovieLayer* layer) {
    // Layers are compared by identity, not by name. A null layer stops the loop at once and gives
    // -1.
    for (int32_t i = 0; layer && i < m_arrLayers.GetCount(); ++i) {
        if (PeekLayer(i) == layer) return i;
    }
    return -1;
}

bool CGMovieChunk::SwapChildren(int32_t i, int32_t j) { return m_arrLayers.Swap(i, j); }

CGMovieLayer* CGMovieChunk::FindChildAt(float x, float y, float* depth) {
    CGMovieLayer* best = nullptr;
    float bestDepth = 1e38f;
    for (int32_t i = 0; i < m_arrLayers.GetCount(); ++i) {
        CGMovieLayer* layer = PeekLayer(i);
        float hitDepth = 1e38f;
        // The smallest depth wins. The comparison is strict, so at equal depth the layer with the
        // lower index is kept, and a depth that is not a number is passed over.
        if (!layer || !layer->HitTest(x, y, &hitDepth) || !(hitDepth < bestDepth)) continue;
        best = layer;
        bestDepth = hitDepth;
    }
    // Without a hit the caller gets null and a depth of 1e38.
    if (depth) *depth = bestDepth;
    if (best) best->AddRef();
    return best;
}

CGMovieViewport* CGMovieChunk::PeekViewport() const { return m_Viewport.Peek(); }

void CGMovieChunk::SetViewport(CGMovieViewport* viewport) { m_Viewport.Assign(viewport); }

CGMovieParamController* CGMovieChunk::PeekController(int32_t index) const {
    return PeekAt(m_arrControllers, index);
}

bool CGMovieChunk::AddController(CGMovieParamController* controller) { return m_arrControllers.Add(controller); }

void CGMovieChunk::Detach() {
    // Breaking the cycles may drop the last references to this chunk.
    const CGCountedRef<CGControlable> keep(this);
    ReleaseAll();
}

// Takes apart what may hold references in a circle before the arrays go. The start index holds
// counted objects, and controllers hold the objects they are linked to, so the index is emptied
// and each controller reset and each layer detached while the arrays can still reach them. Freeing
// the arrays first would leave no way to get at a controller that something else keeps alive.
void CGMovieChunk::ReleaseAll() {
    m_ParamStarts.clear();
    m_arrTimeMarkers.Free();
    for (int32_t i = 0; i < m_arrControllers.GetCount(); ++i) PeekController(i)->Reset();
    for (int32_t i = 0; i < m_arrLayers.GetCount(); ++i) PeekLayer(i)->Detach();
    m_arrControllers.Free();
    m_arrLayers.Free();
    if (m_Viewport) m_Viewport->Clear();
    m_Viewport.Release();
    // Controllers that drove the chunk itself.
    Clear();
    m_pMovie = nullptr;
    m_fDuration = 0.0f;
    m_nWarmUpFrames = 0;
    m_fTime = 0.0f;
}

// ---- markers ----

int32_t CGMovieChunk::MarkerPosition(float t) const {
    const int32_t count = m_arrTimeMarkers.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        // Needs the markers in ascending order. With markers 1, 2 and 3, a time of 2 gives index
        // 1, 2.5 gives 2, and 4 gives the count, 3.
        if (MovieChunk_CompareMarkers(t, m_arrTimeMarkers.GetAt(i)) <= 0) return i;
    }
    return count;
}

void CGMovieChunk::SortMarkers() {
    float* first = m_arrTimeMarkers.GetItemAddress(0);
    // An empty list has no first item, so there is nothing to sort.
    if (!first) return;
    std::stable_sort(first, first + m_arrTimeMarkers.GetCount(),
                     [](float a, float b) { return MovieChunk_CompareMarkers(a, b) < 0; });
}

int32_t CGMovieChunk::AddMarker(float t) {
    // Inserting at this position keeps the list sorted: 2 put into 1 and 3 goes to index 1. A time
    // of 1.00005 counts as the marker 1 and returns index 0 without inserting. -1 means the
    // insertion failed.
    const int32_t position = MarkerPosition(t);
    if (position < m_arrTimeMarkers.GetCount() && MovieChunk_CompareMarkers(t, GetMarker(position)) == 0) {
        return position;
    }
    return m_arrTimeMarkers.InsertValueAt(position, t) ? position : -1;
}

bool CGMovieChunk::NextMarker() {
    const int32_t count = m_arrTimeMarkers.GetCount();
    const int32_t p = MarkerPosition(m_fTime);
    if (count == 0 || p == 0 || p == count) return false;
    float m = GetMarker(p);
    if (m_fTime > m && p + 1 < count) m = GetMarker(p + 1);
    if (!(m_fTime < m)) return false;
    SetTime(m);
    return true;
}

bool CGMovieChunk::PrevMarker() {
    const int32_t count = m_arrTimeMarkers.GetCount();
    const int32_t p = MarkerPosition(m_fTime);
    if (count == 0 || p == 0 || p == count) return false;
    float m = GetMarker(p);
    if (m_fTime > m) m = GetMarker(p - 1);
    if (!(m_fTime > m)) return false;
    SetTime(m);
    return true;
}

int32_t CGMovieChunk::GetArrayElementType(const char16_t* name) {
    return IsMarkers(name) ? nEPT_Float : CEditParams::GetArrayElementType(name);
}

int32_t CGMovieChunk::GetArraySize(const char16_t* name) {
    return IsMarkers(name) ? m_arrTimeMarkers.GetCount() : CEditParams::GetArraySize(name);
}

bool CGMovieChunk::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsMarkers(name)) return CEditParams::SetArrayElement(name, index, value);
    // The value is written in place and the list is not sorted here, so indexes hold still during
    // an edit. OnPropertiesChanged restores the order that MarkerPosition needs, so it has to run
    // after such edits.
    float* slot = m_arrTimeMarkers.GetItemAddress(index);
    if (!slot || value.m_nType != nEPT_Float) return false;
    *slot = value.m_fValue;
    return true;
}

bool CGMovieChunk::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsMarkers(name)) return CEditParams::GetArrayElement(name, index, value);
    const float* slot = m_arrTimeMarkers.GetItemAddress(index);
    if (!slot) return false;
    value.SetFloat(*slot);
    return true;
}

int32_t CGMovieChunk::AddArrayValue(const char16_t* name, const CEditParamValue& value) {
    if (!IsMarkers(name)) return CEditParams::AddArrayValue(name, value);
    if (value.m_nType != nEPT_Float) return -1;
    const int32_t position = MarkerPosition(value.m_fValue);
    if (position < m_arrTimeMarkers.GetCount() && MovieChunk_CompareMarkers(value.m_fValue, GetMarker(position)) == 0) {
        return position;
    }
    return -1;
}

int32_t CGMovieChunk::AddNewArrayElement(const char16_t* name) {
    return IsMarkers(name) ? AddMarker(0.0f) : CEditParams::AddNewArrayElement(name);
}

bool CGMovieChunk::RemoveArrayElement(const char16_t* name, int32_t index) {
    return IsMarkers(name) ? m_arrTimeMarkers.RemoveAt(index) : CEditParams::RemoveArrayElement(name, index);
}

bool CGMovieChunk::ClearArray(const char16_t* name) {
    if (!IsMarkers(name)) return CEditParams::ClearArray(name);
    m_arrTimeMarkers.Free();
    return true;
}

void CGMovieChunk::OnPropertiesChanged() { SortMarkers(); }

// ---- resources, time and drawing ----

void CGMovieChunk::OnCreateResources(CGERenderer* renderer, int32_t type) {
    for (int32_t i = 0; i < m_arrLayers.GetCount(); ++i) PeekLayer(i)->OnCreateResources(renderer, type);
    // The next four calls of Update only count this down and leave the clock where it is.
    m_nWarmUpFrames = kWarmUpFrames;
}

void CGMovieChunk::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    for (int32_t i = 0; i < m_arrLayers.GetCount(); ++i) PeekLayer(i)->OnReleaseResources(renderer, type);
}

bool CGMovieChunk::LoadResources(CGERenderer* renderer) {
    if (!renderer) return false;
    for (int32_t i = 0; i < m_arrLayers.GetCount(); ++i) PeekLayer(i)->LoadResources(renderer);
    m_nWarmUpFrames = kWarmUpFrames;
    return true;
}

// Matches both the object's identity and the parameter's name. The pointer returned points into
// m_ParamStarts, so it is good only until an entry is added.
CGMovieChunk::SParamStart* CGMovieChunk::FindParamStart(CGControlable* object, const char16_t* param) {
    for (SParamStart& entry : m_ParamStarts) {
        if (entry.object.Peek() == object && entry.param.CompareText(param) == 0) return &entry;
    }
    return nullptr;
}

void CGMovieChunk::SetTime(float t) {
    // Calls into controllers and layers may drop the last outside reference to the chunk, so it is
    // held until the seek is done.
    const CGCountedRef<CGControlable> keep(this);
    m_fTime = t;
    // Entries are kept from one seek to the next and only their start is set back. As 1e38 is
    // above any practical delay, the first controller met on a parameter takes the entry over
    // again.
    for (SParamStart& entry : m_ParamStarts) entry.start = 1e38f;
    for (int32_t i = 0; i < m_arrControllers.GetCount(); ++i) {
        const CGCountedRef<CGMovieParamController> controller(PeekController(i));
        const float delay = controller->GetStartDelay();
        for (int32_t j = 0; j < controller->GetLinkCount(); ++j) {
            CGString param;
            CGCountedRef<CGControlable> object;
            // GetLink returns the object with its count raised, and Adopt takes that reference
            // over. A link without an object is skipped.
            object.Adopt(controller->GetLink(j, &param));
            if (!object) continue;
            SParamStart* entry = FindParamStart(object.Peek(), param.GetText());
            // A controller is notified when it is the first on a parameter or starts earlier than
            // those before it. With delays 2 and then 0.5 on one parameter, both are notified and
            // the 0.5 one comes last, so it has the final word; in the reverse order only the 0.5
            // one is. At equal delays the first in the array keeps the entry.
            if (!entry) {
                controller->NotifyDependents();
                SParamStart added;
                added.object.Assign(object.Peek());
                added.param.Assign(param);
                added.start = delay;
                m_ParamStarts.push_back(added);
            } else if (delay < entry->start) {
                entry->start = delay;
                controller->NotifyDependents();
            }
        }
        controller->SetTime(t);
    }
    // A step of 0 brings the layers and controllers up to date without moving the clock. It uses
    // up a warm-up frame if one is left, and does nothing when t is at or past the duration.
    Update(0.0f);
}

int32_t CGMovieChunk::Update(float dt) {
    // A warm-up frame reports 1, so the caller takes the chunk as still running, but dt is dropped
    // and nothing moves.
    if (m_nWarmUpFrames > 0) {
        --m_nWarmUpFrames;
        return 1;
    }
    // The duration is 0 until ComputeDuration finds a controller that lasts, so a chunk without
    // controllers ends here at once.
    if (!(m_fDuration > m_fTime)) return 0;
    const CGCountedRef<CGControlable> keep(this);
    for (int32_t i = 0; i < m_arrLayers.GetCount(); ++i) PeekLayer(i)->Update(dt);
    // All controllers in one step get the same frame number, and the next step gets a new one.
    ++m_nFrameCounter;
    for (int32_t i = 0; i < m_arrControllers.GetCount(); ++i) PeekController(i)->SetState(m_nFrameCounter, dt);
    // The clock moves last and is not clamped. With a duration of 2 and a time of 1.9, a step of
    // 0.2 still runs and leaves 2.1; the call after that returns 0.
    m_fTime += dt;
    return 1;
}

bool CGMovieChunk::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // The push and pop enclose the layers, so a change they make to the world matrix does not
    // reach what is drawn after the chunk. Layers are drawn in array order, which makes
    // SwapChildren a change of drawing order too.
    renderer->PushWorldMatrix();
    for (int32_t i = 0; i < m_arrLayers.GetCount(); ++i) PeekLayer(i)->Render(renderer);
    renderer->PopWorldMatrix();
    return true;
}

bool CGMovieChunk::RenderInRect(CGERenderer* renderer, const CGRect& target) {
    if (!renderer) return false;
    renderer->PushWorldMatrix();
    for (int32_t i = 0; i < m_arrLayers.GetCount(); ++i) PeekLayer(i)->RenderInRect(renderer, target);
    renderer->PopWorldMatrix();
    return true;
}

void CGMovieChunk::SetHostAlpha(float alpha) {
    for (int32_t i = 0; i < m_arrLayers.GetCount(); ++i) PeekLayer(i)->SetHostAlpha(alpha);
}

void CGMovieChunk::SetHostColor(uint32_t color) {
    for (int32_t i = 0; i < m_arrLayers.GetCount(); ++i) PeekLayer(i)->SetHostColor(color);
}

float CGMovieChunk::ComputeDuration() {
    m_fDuration = 0.0f;
    for (int32_t i = 0; i < m_arrControllers.GetCount(); ++i) {
        const CGMovieParamController* controller = PeekController(i);
        // The latest end counts, not the sum: a delay of 0 with 3 seconds of action and a delay of
        // 2 with 2.5 seconds give 4.5.
        m_fDuration = std::max(m_fDuration, controller->GetStartDelay() + controller->GetActionTime());
    }
    return m_fDuration;
}

// ---- names and links ----

CGMovieLayer* CGMovieChunk::FindLayer(const char16_t* name) {
    for (int32_t i = 0; name && i < m_arrLayers.GetCount(); ++i) {
        // The comparison uses a plain pointer, and only the match is fetched with GetAt, which
        // raises the count for the caller.
        if (Str_Compare(PeekLayer(i)->GetName(), name) == 0) return m_arrLayers.GetAt(i);
    }
    return nullptr;
}

CGMovieLayer* CGMovieChunk::FindSubtitlesLayer() {
    for (int32_t i = 0; i < m_arrLayers.GetCount(); ++i) {
        if (PeekLayer(i)->m_nClassID == MovieLayer_Subtitles) return m_arrLayers.GetAt(i);
    }
    return nullptr;
}

// Tries whole names first, in the order chunk, layers, controllers, viewport, and splits the name
// only when none fits. An earlier group therefore hides a later one with the same name.
CGControlable* CGMovieChunk::FindByPath(const char16_t* name) {
    if (!name) return nullptr;
    if (Str_Compare(name, kChunkName) == 0) {
        AddRef();
        return this;
    }
    if (CGMovieLayer* layer = FindLayer(name)) return layer;
    for (int32_t i = 0; i < m_arrControllers.GetCount(); ++i) {
        if (Str_Compare(PeekController(i)->GetName(), name) == 0) return m_arrControllers.GetAt(i);
    }
    if (m_Viewport && m_Viewport->m_strID.CompareText(name) == 0) return m_Viewport.Get();
    const int32_t separator = FindSeparator(name);
    // Neither a name without a backslash nor one that begins with it has a container part to look
    // for.
    if (separator <= 0) return nullptr;
    CGString head;
    head.AssignN(name, separator);
    for (int32_t i = 0; i < m_arrLayers.GetCount(); ++i) {
        CGMovieLayer* layer = PeekLayer(i);
        if (!layer->IsContainer() || Str_Compare(layer->GetName(), head.GetText()) != 0) continue;
        // For "Box\Btn" the head is "Box" and "Btn" is passed on. If this container lacks it, the
        // loop goes on to other containers of the same name.
        if (CGMovieLayer* found = FindInContainer(layer, name + separator + 1)) return found;
    }
    return nullptr;
}

void CGMovieChunk::BindLinks() {
    // A link may point to the chunk itself, so taking links off could drop its last reference.
    const CGCountedRef<CGControlable> keep(this);
    for (int32_t i = 0; i < m_arrControllers.GetCount(); ++i) {
        CGMovieParamController* controller = PeekController(i);
        // The count is fixed before the loop because Link puts links back while TakeFirstLink
        // removes them; reading it afresh would keep the loop going over links already bound. With
        // stored links A, B and C and no object for B, three turns leave A and C.
        const int32_t stored = controller->GetLinkCount();
        for (int32_t j = 0; j < stored; ++j) {
            CGString target;
            CGString param;
            if (!controller->TakeFirstLink(target, param)) break;
            CGControlable* object = FindByPath(target.GetText());
            if (!object) continue;
            controller->Link(object, param.GetText());
            // Gives back the reference that FindByPath raised.
            object->Release();
        }
    }
    ComputeDuration();
}

// ---- record ----

bool CGMovieChunk::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    // Puts the controlled parameters at their values for time 0, so that the record does not keep
    // values from the middle of playback. The chunk stays at time 0 afterwards.
    SetTime(0.0f);
    CGMovieViewport* viewport = m_Viewport.Peek();
    // The order of writing from here on must match ReadBody, which has no field names or tags to
    // find its way by.
    if (!Record_WriteInt32(*file, kVersion)) return false;
    if (!Record_WriteOptional(*file, viewport, [](CGMovieViewport* v, CGFile& f) { return v->Write(&f); })) {
        return false;
    }
    if (!Record_WriteInt32(*file, m_arrLayers.GetCount())) return false;
    for (int32_t i = 0; i < m_arrLayers.GetCount(); ++i) {
        if (!PeekLayer(i)->Write(file)) return false;
    }
    if (!Record_WriteInt32(*file, m_arrControllers.GetCount())) return false;
    for (int32_t i = 0; i < m_arrControllers.GetCount(); ++i) {
        if (!PeekController(i)->Write(file)) return false;
    }
    return Record_WriteValueList(*file, m_arrTimeMarkers);
}

bool CGMovieChunk::Report(CGFile& file, LoadProgressCallback progress, int32_t context) const {
    // Without a movie or a callback there is nobody to ask, so loading simply goes on.
    if (!m_pMovie || !progress) return true;
    return Record_ReportLoadProgress(file, progress, context) != kLoadProgressAbort;
}

bool CGMovieChunk::Read(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager, CGMovie* movie,
                        LoadProgressCallback progress, int32_t context) {
    // The movie is set before anything can fail, as Report asks for it and the layers are given
    // this chunk while they are read.
    SetMovie(movie);
    if (!file || !file->IsOpen()) return false;
    int32_t version = kVersion;
    if (!Record_ReadInt32(*file, version)) {
        GLog_Write(nullptr, u"CGMovieChunk::Read: the record is cut short");
        return false;
    }
    return ReadBody(*file, version, renderer, soundManager, progress, context);
}

bool CGMovieChunk::ReadBody(CGFile& file, int32_t version, CGERenderer* renderer, CGSndManager* soundManager,
                            LoadProgressCallback progress, int32_t context) {
    bool present = false;
    const bool viewportRead = Record_ReadOptional(file, present, [this](CGFile& f) {
        CGCountedRef<CGMovieViewport> viewport;
        viewport.Adopt(new CGMovieViewport());
        // The new viewport replaces the current one only after its whole record has been read; a
        // failed read leaves the current one in place.
        if (!viewport->Read(&f)) return false;
        m_Viewport.Assign(viewport.Peek());
        return true;
    });
    if (!viewportRead) {
        GLog_Write(nullptr, u"CGMovieChunk::Read: the viewport record is cut short or has no view");
        return false;
    }
    if (!Report(file, progress, context)) return false;
    int32_t count = 0;
    // The count is checked against the smallest possible layer record, so a damaged count is
    // refused before the loop starts creating layers.
    if (!Record_ReadCount(file, count, kMinLayerBytes)) {
        GLog_Write(nullptr, u"CGMovieChunk::Read: the layer count is missing or does not fit the file");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        CGMovieLayer* layer = CGMovieLayer::ReadFromStream(&file, this, renderer, soundManager);
        if (!layer) return false;
        layer->SetChunk(this);
        // Layers are added to those already held, since nothing empties the chunk first. The array
        // takes its own reference, and the one from ReadFromStream is released below.
        m_arrLayers.Add(layer);
        layer->Release();
        if (!Report(file, progress, context)) return false;
    }
    if (!Record_ReadCount(file, count, kMinControllerBytes)) {
        GLog_Write(nullptr, u"CGMovieChunk::Read: the controller count is missing or does not fit the file");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        CGMovieParamController* controller = CGMovieParamController::ReadFromStream(&file);
        if (!controller) return false;
        m_arrControllers.Add(controller);
        controller->Release();
        if (!Report(file, progress, context)) return false;
    }
    // Version 1 records end after the controllers, so reading a marker list there would take bytes
    // that belong to whatever follows.
    if (version >= 2) {
        CGArray<float> markers(16);
        if (!Record_ReadValueList(file, markers)) {
            GLog_Write(nullptr, u"CGMovieChunk::Read: the marker list is damaged");
            return false;
        }
        // The list is read into a local array, so a damaged one leaves the present markers alone;
        // an empty one does not replace them either.
        if (markers.GetCount() > 0) m_arrTimeMarkers = std::move(markers);
    }
    if (!Report(file, progress, context)) return false;
    m_nWarmUpFrames = kWarmUpFrames;
    return true;
}

}  // namespace KV3
