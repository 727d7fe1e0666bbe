#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "foundation/CRefCounter.h"
#include "render/IGERCursorAnimation.h"
#include "render/IGERCursorOverlay.h"

namespace plat {
class Cursor;
}

namespace KV3 {

class CGERMouseCursor;
class CGERenderer;
class CStrLocTable;

// The game's cursors by name, as the cursor table "MCT.loc" lists them, and
// the current one. A cursor is a system cursor read from a cursor file
// (".cur" or ".ani"), a cursor made from a PNG image (CGERMouseCursor), or
// an animation drawn by the renderer at the mouse position on top of each
// frame; a cursor file may also carry an animation (the file name with
// ".sat", else ".fa", appended) that replaces the system cursor when the
// player chose the custom cursor.
//
// The list plugs into the renderer as its cursor list: attach it with
// CGERenderer::SetCursorList and the renderer passes its cursor requests on,
// advances and draws the animated cursor and passes device releases and
// re-creations on.
// Window thread only.
class CGERCursorList : public IGERCursorOverlay {
public:
    // A cursor file's picture shown as the system cursor: the cursor made
    // from it (null without a display) and the picture's size.
    struct SystemCursor {
        std::unique_ptr<plat::Cursor> cursor;
        uint32_t width = 0;
        uint32_t height = 0;
    };

    struct Record {
        std::unique_ptr<SystemCursor> system;
        CGCountedRef<CGERMouseCursor> image;
        CGCountedRef<IGERCursorAnimation> animation;
        bool IsEmpty() const { return !system && !image && !animation; }
    };

    struct Entry {
        CGString name;
        Record record;
    };

    // The custom-cursor flag starts from the renderer's settings.
    explicit CGERCursorList(CGERenderer* renderer);
    ~CGERCursorList() override;
    CGERCursorList(const CGERCursorList&) = delete;
    CGERCursorList& operator=(const CGERCursorList&) = delete;

    // How cursor animation files are loaded; without a loader cursors have
    // no animations.
    void SetAnimationLoader(CursorAnimationLoader loader) { m_pAnimationLoader = loader; }

    // Builds the list from "MCT.loc" in the data folder (plain, then
    // disguised name); a missing table gives an empty list.
    bool LoadCursorTable();
    // Drops every cursor, then makes one per table line (key: the cursor
    // name, value: the file); a line whose file gives nothing makes none,
    // nor does a line whose file name is absolute or leaves its folder
    // (logged, nothing opened).
    void LoadCursors(const CStrLocTable* table);

    // Only while the renderer lets cursors switch. Null: no cursor at all.
    // A name of the list: that cursor becomes current. Any other name
    // changes nothing.
    void SetCursor(const char16_t* name);
    // An empty text counts as null.
    void SetCursorByString(const CGString& name);
    // Puts the system in step with the current cursor (the application
    // calls it whenever the window asks for its cursor).
    void UpdateCursor();
    void SetCustomCursor(uint8_t on);
    bool IsCustomCursor() const { return m_blCustomCursor != 0; }

    // The mouse moved to client pixel (x, y): the cursor is drawn again.
    void OnMouseMove(int32_t x, int32_t y);
    // The mouse left the window: the drawn cursor is hidden until it moves.
    void OnMouseLeave();
    // The last mouse position mapped to the game area; true.
    bool GetMousePos(CGVector2* out) const;
    // The current cursor's picture size; (0, 0) without a current cursor.
    void GetCursorSize(CGVector2* out) const;

    // IGERCursorOverlay.
    void Advance(float frameStep) override;
    void Draw(CGERenderer* renderer) override;
    void OnCreateResources(int32_t resourceType) override;
    void OnReleaseResources(int32_t resourceType) override;

    int32_t GetCount() const { return static_cast<int32_t>(m_arrEntries.size()); }
    // The entry at that place in name order, or null.
    const Entry* GetEntry(int32_t index) const;
    const Entry* FindEntry(const char16_t* name) const;
    // The current cursor's record, or null.
    const Record* GetCurrent() const;
    // The current cursor's animation is the one shown: it has one, and the
    // custom cursor is chosen or it has no system cursor.
    bool IsAnimationShown() const;

private:
    Record LoadRecord(const char16_t* name, const char16_t* fileName);
    std::unique_ptr<SystemCursor> LoadSystemCursor(const char16_t* name, const char16_t* fileName);
    IGERCursorAnimation* LoadAnimation(const char16_t* fileName);
    void ClearEntries();
    CGVector2 MapToGame(float x, float y) const;

    CGERenderer* m_pRenderer;
    CursorAnimationLoader m_pAnimationLoader = nullptr;
    std::vector<Entry> m_arrEntries;
    // Index of the current entry, -1 for none.
    int32_t m_nCurrent = -1;
    uint8_t m_blCustomCursor = 0;
    // The last mouse position in client pixels, and relative to the viewport.
    CGVector2 m_vMouseClient;
};

}  // namespace KV3
