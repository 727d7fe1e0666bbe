#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"

namespace KV3 {

template <class Base, class... Args>
class TKindTable;

class CGERenderer;
class CGFile;

// What a composite particle system draws each particle with: a whole object
// (a nested particle system, a sprite animation or a geometry) instead of a
// textured square. The system keeps a palette of prototype sources; each
// birth clones one, restarts the clone and, while the particle lives,
// updates it and draws it under the particle's transform, alpha and colour.
//
// Record: int32 kind, int32 version (1), float angle, then the kind's part.
// State: first stream int32 kind, int32 version (1), float angle; second
// stream int32 version (1); then the kind's parts.
class CGParticleSource : public CEditParams {
public:
    static constexpr int32_t kKindPS = 0;
    static constexpr int32_t kKindAnim = 1;
    static constexpr int32_t kKindSimple = 2;
    static constexpr int32_t kKindCount = 3;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr int32_t kStateVersion = 1;
    // The least a source's record takes (kind, version and angle) and the
    // least its first state stream takes (the same and the kind's version):
    // palette counts are checked against the bytes left with these.
    static constexpr uint32_t kMinRecordBytes = 12;
    static constexpr uint32_t kMinStateBytes = 16;

    static int32_t GetKindCount() { return kKindCount; }
    // Indices 0..2 stand for themselves; anything else gives -1.
    static int32_t KindFromIndex(int32_t index);
    // "PS ParticleSource", "Anim ParticleSource", "Simple ParticleSource";
    // null otherwise.
    static const char16_t* GetKindName(int32_t kind);
    // The kinds, filled by Effects_RegisterKinds.
    static TKindTable<CGParticleSource>& Kinds();
    // A new empty source (count 1) of the kind; null for any other kind.
    static CGParticleSource* CreateByKind(int32_t kind);
    // The kind word, then the source's record. Null (logged) for a closed
    // file, a kind that cannot be read or is unknown, or a record that
    // does not load.
    static CGParticleSource* ReadFromStream(CGFile* file, CGERenderer* renderer, bool createResources);
    // The same for the two-stream state, the kind read from the first
    // stream; null without a first stream.
    static CGParticleSource* ReadStateFromStreams(CGFile* first, CGFile* second, CGERenderer* renderer,
                                                  bool createResources);
    static void CopyAngle(const CGParticleSource* source, CGParticleSource* target);

    // Drops the content.
    virtual void Clear() {}
    // A new source of the same kind (count 1) with the angle and its own
    // copy of the content (a shared one for geometry, which has no state).
    CGParticleSource* Clone() override = 0;
    // A Clone whose content, when it is a particle system, is made as one
    // of `copies` (CParticleSystem::CloneAsOneOf); the other kinds clone.
    virtual CGParticleSource* CloneAsOneOf(int32_t) { return Clone(); }
    // Makes this source what prototype.Clone() would make, reusing this
    // object and its content's storage where it can, with the same random
    // draws. False, with nothing changed, when the kinds differ or the kind
    // always clones.
    virtual bool BecomeCloneOf(CGParticleSource&) { return false; }
    // Advances the content; false when there is none to advance.
    virtual bool Update(float) { return true; }
    // Draws the content in the renderer's world matrix; false when there is
    // no renderer or nothing to draw.
    virtual bool Render(CGERenderer*) { return true; }
    virtual void SetAlpha(float) {}
    // The colour as a packed 0xAARRGGBB.
    virtual void SetColor(uint32_t) {}
    virtual void CreateVBs(CGERenderer*) {}
    virtual void OnCreateResources(CGERenderer*, int32_t) {}
    virtual void OnReleaseResources(CGERenderer*, int32_t) {}
    // Writes the record (kind word included); false for a closed file.
    virtual bool Save(CGFile* file);
    // Reads the record after the kind word; false for a closed file or a
    // record cut short or damaged.
    virtual bool Load(CGFile* file, CGERenderer* renderer, bool createResources);
    // Either stream may be missing; true when at least one was written.
    virtual bool SaveState(CGFile* first, CGFile* second);
    // Reads what SaveState wrote, the kind word already read; false when
    // neither stream is there or a stream is cut short or damaged.
    virtual bool LoadState(CGFile* first, CGFile* second, CGERenderer* renderer, bool createResources);
    // Starts the content from its beginning.
    virtual void Restart() {}

    int32_t GetKind() const { return m_nKind; }
    // Radians; only the animation kind turns its content by it.
    float GetAngle() const { return m_fAngleZ; }
    void SetAngle(float radians) { m_fAngleZ = radians; }

    int32_t GetClassID() override { return kClassID; }
    // The base row "m_fAngleZ" (shown in degrees), then the kind's rows.
    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

protected:
    explicit CGParticleSource(int32_t kind) : m_nKind(kind) {}

    // The kind's own rows, after the base row; none by default.
    virtual const CEditPropertyBlock* KindRows() const { return nullptr; }

    // A stream that is there and open.
    static bool IsUsable(CGFile* file);
    // Logs that the kind's record could not be read and answers false.
    bool LoadFailed(const char16_t* operation) const;

private:
    int32_t m_nKind;
    float m_fAngleZ = 0.0f;
};

}  // namespace KV3
