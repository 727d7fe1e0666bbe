#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/KindTable.h"
#include "foundation/PropertyRows.h"
#include "movie/IGMovieLayerCAPI.h"

namespace KV3 {

class CGERenderer;
class CGFile;
class CGImgFontR;
class CGMovie;
class CGMovieChunk;
class CGSndManager;
class CRecordTransfer;
struct CGRect;

// Layer kind ids, as the layer record begins with them.
enum EMovieLayerKind : int32_t {
    MovieLayer_Simple = 0,
    MovieLayer_Text = 1,
    MovieLayer_Sound = 2,
    MovieLayer_PS = 3,
    MovieLayer_Anim = 4,
    MovieLayer_Parallax = 5,
    MovieLayer_Container = 6,
    MovieLayer_Video = 7,
    MovieLayer_Subtitles = 8,
};

// The base of everything a movie chunk shows or plays. It holds the kind
// id, the name, its place in the layer tree (chunk and parent, both
// counted: Detach breaks the cycle), a static offset, the viewport-space
// switch and the common part of the layer record. A layer is the target of
// controller links, never their owner: its dependent list records the
// controllers that drive it.
//
// Common record: int32 kind id (read by ReadFromStream), int32 version 3,
// the ID string, then int32 viewport space (version 2 and above, any
// non-zero value true) and the static position as three floats (version 3
// and above). The kind's own record follows. A ".mdat" side file holds one
// layer record, kind id first.
class CGMovieLayer : public IGMovieLayerCAPI {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    static constexpr int32_t kVersion = 3;
    // Version, empty ID (the kind id is read apart).
    static constexpr uint32_t kMinRecordBytes = 8;

    // The kinds registered by the movie library (Movie_RegisterKinds).
    static TKindTable<CGMovieLayer>& Kinds();
    // The name of kinds 0-8 ("Sound_Movie_Layer"...), null for any other.
    static const char16_t* GetKindName(int32_t kind);
    // A new layer (count 1) of a registered kind, or null.
    static CGMovieLayer* CreateByKind(int32_t kind);
    // Reads the kind id and the layer's record. Null, with a log line, when
    // the file is not open, the kind is not registered or the record fails.
    static CGMovieLayer* ReadFromStream(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer,
                                        CGSndManager* soundManager);
    // The local matrix of a drawable layer: scale, then rotation about z,
    // then translation to pos + staticPos (row vectors).
    static void BuildMatrix(CGMatrix& out, const CGVector3& scale, float angle, const CGVector3& pos,
                            const CGVector3& staticPos);

    explicit CGMovieLayer(int32_t kind);
    ~CGMovieLayer() override;

    // ---- CGControlable: a layer owns no links ----
    // The path: the parent's path, "\" and the ID when the parent has a
    // name; otherwise the ID.
    const char16_t* GetName() override;
    bool IsLinked(CGControlable* target, const char16_t* name) override;
    int32_t GetLinkCount() override;
    CGControlable* GetLink(int32_t index, CGString* name) override;
    bool Link(CGControlable* target, const char16_t* name) override;
    bool Unlink(CGControlable* target, const char16_t* name) override;
    bool UnlinkAll(CGControlable* target) override;

    // ---- IGMovieLayerCAPI ----
    IGMovieLayerCAPI* GetOwner() override;
    // The owner's world matrix; identity without one.
    void GetWorldMatrix(CGMatrix& out) override;
    // Releases the parent and the chunk, then every controller on the
    // dependent list unlinks itself from this layer.
    void Detach() override;

    // ---- the layer's own operations ----
    // Counted; false for null.
    virtual bool SetChunk(CGMovieChunk* chunk);
    // The layer's chunk, else the one its parent reaches (children read
    // inside a container get none of their own).
    CGMovieChunk* GetChunk() const;
    virtual bool SetParentLayer(CGMovieLayer* parent);
    CGMovieLayer* GetParentLayer() const;
    // Lets go of the chunk and the parent layer (a container taking the
    // layer out of its list); the controllers stay linked.
    void LeaveOwner();
    virtual void SetPosition(const CGVector3& position);
    // The static position plus the parent's world position.
    virtual CGVector3 GetWorldPosition();
    virtual void SetAngle(float radians);
    virtual float GetAngle();
    virtual float GetEffectiveAlpha();
    // Layers that show text fetch their fonts and texts here.
    virtual void Localize();
    virtual void SetHostAlpha(float alpha);
    virtual void SetHostColor(uint32_t color);
    virtual bool SeekTime(float t);
    // Draws nothing here; true.
    virtual bool Render(CGERenderer* renderer);
    // Render, here.
    virtual bool RenderInRect(CGERenderer* renderer, const CGRect& target);
    virtual void Update(float dt);
    // Writes the layer into a plain file in the data folder; false for a
    // null name or a file that cannot be created.
    virtual bool SaveToFile(const char16_t* fileName);
    // Takes the content of the side file's layer, keeping this layer's ID,
    // chunk, parent and controllers. False for a null name, a name leaving
    // its folder, a file that does not open or holds another kind.
    virtual bool LoadFromFile(const char16_t* fileName);
    // The whole record, kind id first; false when the file is not open.
    bool Write(CGFile* file) override;
    // The record after the kind id; false when the file is not open or the
    // record is short. The base ignores chunk, renderer and sound manager.
    virtual bool Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager);
    using CGControlable::Read;
    void SetID(const char16_t* name) { m_strID.Assign(name); }
    virtual bool HitTest(float x, float y, float* depth);
    virtual bool GetBoundRect(CGRect& out);
    virtual bool LoadResources(CGERenderer* renderer);
    virtual void OnCreateResources(CGERenderer* renderer, int32_t type);
    virtual void OnReleaseResources(CGERenderer* renderer, int32_t type);

    // ---- the movie's services (nothing without a chunk or movie) ----
    // Count raised.
    CGMovie* GetMovie();
    CGERenderer* GetRenderer();
    CGSndManager* GetSoundManager();
    CGImgFontR* GetFont(const char16_t* name);
    // The movie's text for the key, or the key itself without a movie.
    const char16_t* LocalizeText(const char16_t* key);
    // Target height / the movie's viewport height; 0 without a movie.
    float GetHeightRatio(const CGRect& target);
    // The viewport space, ID, parent, chunk and static position of another.
    void CopyBaseFrom(CGMovieLayer* other);
    // "<kind name>.mdat", the kind's side-file template.
    bool GetSideFileName(CGString& out) const;

    int32_t m_nClassID;
    CGString m_strID;
    CGVector3 m_vStaticPos{};
    bool m_blViewportSpace = false;

protected:
    // The common record after the kind id.
    bool TransferCommon(CRecordTransfer& t);
    // What a kind lets go of before the side file's content replaces it
    // (its resources); nothing here.
    virtual void ClearContent();

private:
    bool SaveSideFile();
    // The movie of the chunk the layer reaches, without a reference.
    CGMovie* PeekMovie() const;
    bool LoadSideFile();

    CGCountedRef<CGMovieChunk> m_Chunk;
    CGCountedRef<CGMovieLayer> m_ParentLayer;
    // The last path GetName built.
    CGString m_strPath;
};

}  // namespace KV3
