/*
 * Creates, stores and links the layers of a movie, and supplies neutral defaults for what a
 * concrete kind may override. Reading starts with a kind id, which picks the factory entry; the
 * new layer then reads the rest of its own record. Placement, names and the movie's services are
 * found by walking up the parent layers to a chunk and from there to the movie. Since parent and
 * chunk are counted references, Detach has to run before the last Release for a layer tree to come
 * apart.
 */
#include "movie/CGMovieLayer.h"

#include <iterator>

#include "audio/CGSndManager.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/DataFileName.h"
#include "foundation/DataFileOpen.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

// The index is the kind id, so the order must follow EMovieLayerKind. GetSideFileName builds file
// names from these strings, so renaming one also changes which side file that kind saves and
// loads.
constexpr const char16_t* kKindNames[] = {
    u"Simple_Movie_Layer",   u"Text_Movie_Layer",      u"Sound_Movie_Layer",
    u"PS_Movie_Layer",       u"Anim_Movie_Layer",      u"Parallax_Movie_Layer",
    u"Container_Movie_Layer", u"Video_Movie_Layer",    u"Subtitles_Movie_Layer",
};

bool GetKindNameValue(CGMovieLayer& layer, CEditParamValue& value) {
    const char16_t* name = CGMovieLayer::GetKindName(layer.m_nClassID);
    value.SetString(name ? name : u"");
    return true;
}

}  // namespace

TKindTable<CGMovieLayer>& CGMovieLayer::Kinds() {
    // A function-local static is built on the first call, so kinds can be registered without
    // depending on the order of static initialisation.
    static TKindTable<CGMovieLayer> table(u"CGMovieLayer");
    return table;
}

const char16_t* CGMovieLayer::GetKindName(int32_t kind) {
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(kKindNames))) return nullptr;
    return kKindNames[kind];
}

CGMovieLayer* CGMovieLayer::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

CGMovieLayer* CGMovieLayer::ReadFromStream(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer,
                                           CGSndManager* soundManager) {
    if (!file || !file->IsOpen()) return nullptr;
    int32_t kind = -1;
    if (!Record_ReadInt32(*file, kind)) {
        GLog_Write(nullptr, u"CGMovieLayer::ReadFromStream: the kind id is missing");
        return nullptr;
    }
    CGMovieLayer* layer = CreateByKind(kind);
    if (!layer) {
        GLog_Write(nullptr, u"CGMovieLayer::ReadFromStream: unknown layer kind %d", kind);
        return nullptr;
    }
    if (!layer->Read(file, chunk, renderer, soundManager)) {
        GLog_Write(nullptr, u"CGMovieLayer::ReadFromStream: the record of a layer of kind %d is damaged", kind);
        // A record that fails halfway may already have left references or links in the layer.
        // Detach drops them first, so that Release can give up the reference held here without a
        // cycle keeping the layer alive.
        layer->Detach();
        layer->Release();
        return nullptr;
    }
    return layer;
}

void CGMovieLayer::BuildMatrix(CGMatrix& out, const CGVector3& scale, float angle, const CGVector3& pos,
                               const CGVector3& staticPos) {
    out.SetScaleRotateZTranslate(scale, angle, pos + staticPos);
}

CGMovieLayer::CGMovieLayer(int32_t kind) : m_nClassID(kind) {}

CGMovieLayer::~CGMovieLayer() = default;

const CPropertyRowTable& CGMovieLayer::GetPropertyRows() {
    using R = TPropertyRows<CGMovieLayer>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Common MovieLayer properties"),
        R::Custom<nEPT_String, GetKindNameValue>(u"m_nClassID", u"ClassID"),
        R::Command<&CGMovieLayer::SaveSideFile>(u"Save_to_file", nullptr),
        R::Command<&CGMovieLayer::LoadSideFile>(u"Load_from_file", nullptr),
        R::Field<nEPT_String, &CGMovieLayer::m_strID>(u"m_strID", u"ObjectID"),
        R::Field<nEPT_Bool, &CGMovieLayer::m_blViewportSpace>(u"m_blViewportSpace", u"Draw in Viewport space"),
        R::Field<nEPT_Vector3, &CGMovieLayer::m_vStaticPos>(u"m_vStaticPos", u"Static Pos"),
        R::End(u"__Common MovieLayer properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

const char16_t* CGMovieLayer::GetName() {
    CGMovieLayer* parent = m_ParentLayer.Peek();
    // The parent builds its own path first, so the names gather from the root down: "Logo" in
    // "Menu" in "Root" becomes Root\Menu\Logo. The text returned belongs to a member of this
    // layer, so a later GetName or a change of ID can invalidate it.
    const char16_t* parentPath = parent ? parent->GetName() : nullptr;
    if (!parentPath || !*parentPath) return m_strID.GetText();
    m_strPath.Assign(parentPath);
    m_strPath.AppendChar(u'\\');
    m_strPath.Append(m_strID.GetText());
    return m_strPath.GetText();
}

bool CGMovieLayer::IsLinked(CGControlable*, const char16_t*) { return false; }

int32_t CGMovieLayer::GetLinkCount() { return 0; }

CGControlable* CGMovieLayer::GetLink(int32_t, CGString*) { return nullptr; }

bool CGMovieLayer::Link(CGControlable*, const char16_t*) { return false; }

bool CGMovieLayer::Unlink(CGControlable*, const char16_t*) { return false; }

bool CGMovieLayer::UnlinkAll(CGControlable*) { return false; }

IGMovieLayerCAPI* CGMovieLayer::GetOwner() {
    // The parent wins over the chunk when both are set. The reference returned is counted, and the
    // caller must release it, as GetWorldMatrix does.
    if (m_ParentLayer) return m_ParentLayer.Get();
    return m_Chunk ? m_Chunk.Get() : nullptr;
}

void CGMovieLayer::GetWorldMatrix(CGMatrix& out) {
    IGMovieLayerCAPI* owner = GetOwner();
    if (!owner) {
        out.SetIdentity();
        return;
    }
    owner->GetWorldMatrix(out);
    owner->Release();
}

void CGMovieLayer::Detach() {
    // Dropping the parent, the chunk or a controller may release the last outside reference to
    // this layer; this one keeps it alive until the loop has ended.
    const CGCountedRef<CGMovieLayer> keep(this);
    m_ParentLayer.Release();
    m_Chunk.Release();
    // Each unlink removes the controller's dependent record, so the list
    // shortens until it is empty.
    while (GetDependentCount() > 0) {
        CGControlable* controller = GetDependent(0, nullptr);
        // An entry without a controller has nobody to unlink it, so it is removed directly.
        if (!controller) {
            RemoveLinkAt(m_arrDependents, 0, true);
            continue;
        }
        const int32_t before = GetDependentCount();
        controller->UnlinkAll(this);
        // If UnlinkAll left the count as it was, the entry is removed by hand. Each pass therefore
        // has a way to shorten the list, and the loop cannot spin on the same entry.
        if (GetDependentCount() == before) RemoveLinkAt(m_arrDependents, 0, true);
        controller->Release();
    }
}

bool CGMovieLayer::SetChunk(CGMovieChunk* chunk) {
    if (!chunk) return false;
    m_Chunk.Assign(chunk);
    return true;
}

CGMovieChunk* CGMovieLayer::GetChunk() const {
    // Peek adds no reference, so the caller must not release the result. Without a chunk of its
    // own the layer asks its parent, which repeats the search upwards.
    if (m_Chunk) return m_Chunk.Peek();
    return m_ParentLayer ? m_ParentLayer->GetChunk() : nullptr;
}

bool CGMovieLayer::SetParentLayer(CGMovieLayer* parent) {
    if (!parent) return false;
    m_ParentLayer.Assign(parent);
    return true;
}

CGMovieLayer* CGMovieLayer::GetParentLayer() const { return m_ParentLayer.Peek(); }

void CGMovieLayer::LeaveOwner() {
    m_ParentLayer.Release();
    m_Chunk.Release();
}

// The base has no position, angle or alpha of its own to change: the setters here do nothing, the
// angle reads 0 and the alpha 1.
void CGMovieLayer::SetPosition(const CGVector3&) {}

CGVector3 CGMovieLayer::GetWorldPosition() {
    CGVector3 position = m_vStaticPos;
    // Only static positions add up here: a layer at (1, 0, 0) under a parent at (10, 5, 0) gives
    // (11, 5, 0). A kind with a moving position has to add it in an override.
    if (m_ParentLayer) position = position + m_ParentLayer->GetWorldPosition();
    return position;
}

void CGMovieLayer::SetAngle(float) {}

float CGMovieLayer::GetAngle() { return 0.0f; }

float CGMovieLayer::GetEffectiveAlpha() { return 1.0f; }

void CGMovieLayer::Localize() {}

void CGMovieLayer::SetHostAlpha(float) {}

void CGMovieLayer::SetHostColor(uint32_t) {}

bool CGMovieLayer::SeekTime(float) { return false; }

bool CGMovieLayer::Render(CGERenderer*) { return true; }

bool CGMovieLayer::RenderInRect(CGERenderer* renderer, const CGRect&) { return Render(renderer); }

void CGMovieLayer::Update(float) {}

bool CGMovieLayer::GetSideFileName(CGString& out) const {
    const char16_t* kindName = GetKindName(m_nClassID);
    if (!kindName) return false;
    out.Assign(kindName);
    out.Append(u".mdat");
    return true;
}

bool CGMovieLayer::SaveSideFile() {
    CGString name;
    return GetSideFileName(name) && SaveToFile(name.GetText());
}

bool CGMovieLayer::LoadSideFile() {
    CGString name;
    return GetSideFileName(name) && LoadFromFile(name.GetText());
}

bool CGMovieLayer::SaveToFile(const char16_t* fileName) {
    if (!fileName) return false;
    // The name is checked before the folder changes or a file is created, so a refused name has no
    // side effects.
    if (!DataFileName_IsConfined(fileName, u"CGMovieLayer::SaveToFile")) return false;
    // GetRenderer hands over a counted reference, released right after use. Without a renderer the
    // current folder stays as it is.
    if (CGERenderer* renderer = GetRenderer()) {
        renderer->ChangeToDataFolder();
        renderer->Release();
    }
    CGDiskFile file;
    if (!file.Create(fileName, GENERIC_WRITE)) {
        GLog_Write(nullptr, u"CGMovieLayer::SaveToFile: cannot create \"%s\"", fileName);
        return false;
    }
    return Write(&file);
}

bool CGMovieLayer::LoadFromFile(const char16_t* fileName) {
    if (!fileName) return false;
    // Both references are held until the end because Read needs them; the exits below this point
    // all pass through the releases at the bottom.
    CGERenderer* renderer = GetRenderer();
    CGSndManager* soundManager = GetSoundManager();
    if (renderer) renderer->ChangeToDataFolder();
    CGDiskFile file;
    DataFileOpenOptions options;
    options.logFailure = true;
    bool loaded = DataFile_Open(file, u"CGMovieLayer::LoadFromFile", fileName, options);
    int32_t kind = -1;
    // Read expects the stream just after the kind id, so the id is consumed here. A mismatch is
    // caught before ClearContent, which leaves this layer's content untouched.
    if (loaded && (!Record_ReadInt32(file, kind) || kind != m_nClassID)) {
        GLog_Write(nullptr, u"CGMovieLayer::LoadFromFile: \"%s\" holds no layer of kind %d", fileName, m_nClassID);
        loaded = false;
    }
    if (loaded) {
        // The template's content, under this layer's own name and place.
        const CGString id(m_strID);
        // From here on the old content is given up. Read also overwrites the ID, which is why it
        // was copied above and is put back even when the read fails.
        ClearContent();
        loaded = Read(&file, GetChunk(), renderer, soundManager);
        m_strID.Assign(id);
        if (!loaded) GLog_Write(nullptr, u"CGMovieLayer::LoadFromFile: the layer in \"%s\" is damaged", fileName);
    }
    if (renderer) renderer->Release();
    if (soundManager) soundManager->Release();
    return loaded;
}

void CGMovieLayer::ClearContent() {}

bool CGMovieLayer::TransferCommon(CRecordTransfer& t) {
    // A field is transferred only if the record's version has it. A version 1 record ends after
    // the ID, and a version 2 record also carries the viewport switch; fields left out keep their
    // current values. A new field belongs at the end, behind its own version test.
    return t.Version() && t.String(m_strID) && (!t.From(2) || t.Bool32(m_blViewportSpace)) &&
           (!t.From(3) || t.Components(m_vStaticPos));
}

bool CGMovieLayer::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    // The kind id stays outside TransferCommon because readers consume it before calling Read.
    // Sharing TransferCommon between both directions keeps the written and the read layout in
    // step.
    return t.Int32(m_nClassID) && TransferCommon(t);
}

bool CGMovieLayer::Read(CGFile* file, CGMovieChunk*, CGERenderer*, CGSndManager*) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return TransferCommon(t);
}

bool CGMovieLayer::HitTest(float, float, float*) { return false; }

bool CGMovieLayer::GetBoundRect(CGRect&) { return false; }

bool CGMovieLayer::LoadResources(CGERenderer*) { return true; }

void CGMovieLayer::OnCreateResources(CGERenderer*, int32_t) {}

void CGMovieLayer::OnReleaseResources(CGERenderer*, int32_t) {}

CGMovie* CGMovieLayer::PeekMovie() const {
    CGMovieChunk* chunk = GetChunk();
    return chunk ? chunk->GetMovie() : nullptr;
}

CGMovie* CGMovieLayer::GetMovie() {
    CGMovie* movie = PeekMovie();
    // PeekMovie returns a borrowed pointer, so the count is raised here for the caller to release.
    if (movie) movie->AddRef();
    return movie;
}

CGERenderer* CGMovieLayer::GetRenderer() {
    CGMovie* movie = PeekMovie();
    return movie ? movie->GetRenderer() : nullptr;
}

CGSndManager* CGMovieLayer::GetSoundManager() {
    CGMovie* movie = PeekMovie();
    return movie ? movie->GetSoundOwner() : nullptr;
}

CGImgFontR* CGMovieLayer::GetFont(const char16_t* name) {
    CGMovie* movie = PeekMovie();
    return movie ? movie->GetFont(name) : nullptr;
}

const char16_t* CGMovieLayer::LocalizeText(const char16_t* key) {
    CGMovie* movie = PeekMovie();
    return movie ? movie->Localize(key) : key;
}

float CGMovieLayer::GetHeightRatio(const CGRect& target) {
    CGMovie* movie = PeekMovie();
    // The height is tested before it becomes a divisor. A target 540 high in a viewport of 1080
    // gives 0.5.
    if (!movie || movie->m_ivViewportHeight == 0) return 0.0f;
    return (target.bottom - target.top) / static_cast<float>(movie->m_ivViewportHeight);
}

// The kind id and the dependent list are not copied, so controllers driving the other layer do not
// start driving this one. Parent and chunk are taken as counted references, but nothing here adds
// this layer to their lists.
void CGMovieLayer::CopyBaseFrom(CGMovieLayer* other) {
    if (!other) return;
    m_blViewportSpace = other->m_blViewportSpace;
    m_strID.Assign(other->m_strID);
    m_ParentLayer.Assign(other->m_ParentLayer.Peek());
    m_Chunk.Assign(other->m_Chunk.Peek());
    m_vStaticPos = other->m_vStaticPos;
}

}  // namespace KV3
