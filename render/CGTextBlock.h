#pragma once
#include <cstdint>
#include <string>

#include "foundation/CGRect.h"
#include "foundation/CGStringArray.h"
#include "render/IGFontMetrics.h"

namespace KV3 {

class CGERenderer;
class CGImgFontR;

// Where a block of lines sits in its box.
constexpr uint32_t kTextBlockCenterX = 0x1;  // x += ((right - left) - width) x 0.5
constexpr uint32_t kTextBlockCenterY = 0x2;  // y += ((bottom - top) - block height) x 0.5
constexpr uint32_t kTextBlockRight = 0x4;    // x := right - width instead of left
constexpr uint32_t kTextBlockBottom = 0x8;   // y := bottom - block height

// The word-wrapped lines of a text for one bitmap font, a value embedded in
// its owner. The owner sets the wrap width and may set the first line shown
// to scroll; layout lowers the first line when the lines below it would
// leave the box partly empty.
//
// Wrapping reads the text unit by unit with a pen in whole pixels: LF ends
// the line (also an empty one), CR is skipped, a TAB that fits becomes three
// spaces, and in plain wrapping (not paging) a backslash followed by the
// letter n ends the line like LF. A unit that would carry the pen past the
// width ends the line: a space or TAB there is dropped; a word with no space
// before it on the line is broken before that unit; otherwise the line is
// cut at its last space and the text after that space is read again onto
// the next line. Paging does the same until the next line no longer fits the
// height and drops the rest.
class CGTextBlock {
public:
    CGTextBlock() : m_arrLines(8) {}
    CGTextBlock(const CGTextBlock&) = delete;
    CGTextBlock& operator=(const CGTextBlock&) = delete;

    // First line 0; deletes the lines and the kept strings and frees their
    // arrays.
    void Reset();
    // Empties the block; its line strings are kept for the next wrap.
    void ClearLines();
    bool IsEmpty() const { return m_arrLines.GetCount() == 0; }
    // Width and widest line from the other block, and copies of its lines in
    // place of this block's.
    void CopyFrom(const CGTextBlock& other);
    // Line count x the font's line height; the line count without a font.
    int32_t GetHeight(const IGFontMetrics* font) const;

    // Appends the text's lines wrapped at the block's width; first line 0.
    // False for a null font or text or a width of 0.
    bool Wrap(const IGFontMetrics* font, const char16_t* text);
    bool SetText(const IGFontMetrics* font, const char16_t* text);
    // Appends as many wrapped lines as fit in the height less the block's
    // current height; first line 0. Returns the number of lines added (0 for
    // a null font or text, a width or height of 0 or less).
    int32_t WrapPage(const IGFontMetrics* font, const char16_t* text, float height);
    int32_t SetTextPage(const IGFontMetrics* font, const char16_t* text, float height);

    bool WrapText(const IGFontMetrics* font, const char16_t* text, float width);
    int32_t WrapTextPage(const IGFontMetrics* font, const char16_t* text, float width, float height);

    // Widest line := the widest text width of the lines (0 without lines).
    int32_t UpdateWidestLine(const IGFontMetrics* font);

    // Places the block in the box: the anchor of the first line (whole
    // pixels), the step from line to line and how many lines fit from the
    // anchor to the box's bottom; lowers the first line when fewer lines
    // than those after it fit. False without a font or lines.
    bool Layout(const IGFontMetrics* font, const CGRect& box, uint32_t blockFlags, uint32_t textFlags,
                float* anchorX, float* anchorY, int32_t* lineStep, int32_t* fitting);

    // Draws the lines from the first line on, from the layout's anchor down
    // by the line height, each in the colour after its stroke copies in the
    // stroke colour (text flag 0x400: four diagonal copies one pixel away,
    // 0x800: those and four straight ones), with the box's z and the text
    // flags. Stops once the next line would pass the box's bottom by more
    // than a pixel. False without renderer, font or lines.
    bool Draw(CGERenderer* renderer, const CGRect& box, uint32_t textFlags, uint32_t color, uint32_t strokeColor,
              uint32_t blockFlags, CGImgFontR* font);

    int32_t GetFirstLine() const { return m_nFirstLine; }
    void SetFirstLine(int32_t line) { m_nFirstLine = line; }
    float GetWidth() const { return m_fWidth; }
    void SetWidth(float width) { m_fWidth = width; }
    int32_t GetWidestLine() const { return m_nWidestLine; }
    int32_t GetLineCount() const { return m_arrLines.GetCount(); }
    // The line's text, null out of range.
    const char16_t* GetLine(int32_t index) const;

private:
    int32_t m_nFirstLine = 0;
    float m_fWidth = 32.0f;
    int32_t m_nWidestLine = 0;
    CGStringArray m_arrLines;
    // Strings of lines let go, the next one to reuse last.
    CGStringArray m_arrKept;
    // Where the wrapper builds a line before it is stored.
    std::u16string m_strWrapLine;
};

}  // namespace KV3
