#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "gui/CGUIControl3.h"
#include "movie/CGMovie.h"

namespace KV3 {

// Kind 14: one cut-scene movie played inside a rect of a window. The movie
// named in the window file starts as soon as the record is read, advances
// while the control is visible, is drawn into the play rect (letterboxed to
// the aspect with "KeepAspect" once aligned) and posts the end message (9)
// once per play; with "Loop" it starts again.
//
// Record after the common one: int32 version 2 (any version reads), the
// file name, the area (five floats), uint32 flags, float aspect (version 2
// and above).
class CGUIMovie3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x705;
    static constexpr int32_t kOwnVersion = 2;
    static constexpr uint32_t kLoop = 1;
    static constexpr uint32_t kKeepAspect = 2;
    static constexpr float kDefaultAspect = 1366.0f / 768.0f;

    CGUIMovie3();
    ~CGUIMovie3() override;

    KV3_CONTROL_KIND_SLOTS(CGUIMovie3)
    KV3_CONTROL_FLAG_SLOTS

    // Loads and starts a movie in place of the held one, through the
    // manager's renderer, sound manager, fonts and strings. False (and no
    // movie) without a name, manager or renderer, or when the load fails.
    bool LoadMovie(const char16_t* fileName, LoadProgressCallback progress, int32_t context);
    // The held movie's design size to 1366 x 768.
    void SetDefaultMovieSize();
    // Moves on to the next chunk; in the last one the end counts as
    // reached. False only without a movie.
    bool AdvanceChunk();
    // The movie's StepForward; false without a movie or when nothing is
    // left to play.
    bool Skip();
    CGMovie* PeekMovie() const { return m_pMovie.Peek(); }
    const CGRect& GetPlayRect() const { return m_rcPlay; }
    bool IsEndPosted() const { return m_blEndPosted; }
    // Sets the area and the play rect.
    void SetArea(const CGRect& area);

    // Read fails only with the common record; a movie that does not load
    // leaves an empty control.
    KV3_CONTROL_RECORD_SLOTS
    // The area aligned in place; with "KeepAspect" the play rect keeps the
    // full width and is centred vertically at the aspect.
    bool Realign() override;
    // Update advances a visible control's movie and posts the end once per
    // play.
    KV3_CONTROL_FRAME_SLOTS
    // The area becomes the geometry's bounds.
    void SetPart(int32_t part, CEditParams* object) override;
    // HitTest: inside the area through the local transform; never without
    // a movie.
    KV3_CONTROL_SHAPE_SLOTS
    // Shares the other movie control's movie.
    void CopyFrom(CGUIControl3* other) override;

    CGString m_strFilename;
    uint32_t m_dwMovieFlags = 0;
    float m_fAspect = kDefaultAspect;
    CGRect m_rcArea{};

private:
    struct Rows;
    void ReleaseMovie();
    // Posts the end message unless this play posted it; with "Loop" starts
    // the movie again.
    void ReachEnd();

    CGCountedRef<CGMovie> m_pMovie;
    CGRect m_rcPlay{};
    bool m_blEndPosted = false;
};

}  // namespace KV3
