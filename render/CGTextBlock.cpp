#include "render/CGTextBlock.h"

#include <algorithm>
#include <string>

#include "foundation/MathConvert.h"
#include "render/FontDraw.h"

namespace KV3 {
namespace {

int32_t ClampToInt(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// One run of wrapping (or paging) of a text into a line list.
class LineWrapper {
public:
    // `kept` holds line strings to reuse; `line` is the block's kept room
    // for the line being read.
    LineWrapper(const IGFontMetrics& font, CGStringArray& lines, CGStringArray& kept, std::u16string& line,
                float width, bool paging, float height)
        : m_font(font), m_lines(lines), m_kept(kept), m_line(line), m_fWidth(width), m_blPaging(paging),
          m_fRemaining(height), m_nLineHeight(font.GetLineHeight()), m_nSpacing(font.GetLetterSpacing()) {
        m_line.clear();
    }

    // Returns the number of lines added.
    int32_t Run(const char16_t* text);

private:
    bool LineFits() const { return !m_blPaging || static_cast<float>(m_nLineHeight) <= m_fRemaining; }
    void AppendLine();
    void EndLine();
    // Handles the unit at `i` and returns the position of the next unit.
    int64_t Step(const char16_t* text, int64_t i);
    int64_t Overflow(char16_t unit, int64_t i, int64_t glyphWidth);

    const IGFontMetrics& m_font;
    CGStringArray& m_lines;
    CGStringArray& m_kept;
    std::u16string& m_line;
    const float m_fWidth;
    const bool m_blPaging;
    float m_fRemaining;
    const int32_t m_nLineHeight;
    const int32_t m_nSpacing;

    int64_t m_nPen = 0;  // 64 bits: glyph widths come from files
    // Text position of the unit that gave the line its last space (a space
    // or a TAB); -1 when the line holds none.
    int64_t m_nLastSpace = -1;
    int32_t m_nAdded = 0;
};

// Appends a heap string that the list owns from then on (deleted when the
// list cannot take it).
bool PushLine(CGStringArray& lines, CGString* line) {
    if (lines.Push(line)) return true;
    CGString::Destroy(line);
    return false;
}

// Appends a line of the text: the last kept string takes it when there is
// one (its buffer is reused while it has room), else a new string.
bool PushLine(CGStringArray& lines, CGStringArray& kept, const char16_t* text) {
    const int32_t last = kept.GetCount() - 1;
    if (last < 0) return PushLine(lines, new CGString(text));
    CGString* line = kept.GetAt(last);
    kept.RemoveAt(last, false);
    line->Assign(text);  // like a new string: empty when no room can be had
    return PushLine(lines, line);
}

void LineWrapper::AppendLine() {
    if (PushLine(m_lines, m_kept, m_line.c_str())) ++m_nAdded;
}

void LineWrapper::EndLine() {
    AppendLine();
    m_line.clear();
    m_nPen = 0;
    m_nLastSpace = -1;
    if (m_blPaging) m_fRemaining -= static_cast<float>(m_nLineHeight);
}

int32_t LineWrapper::Run(const char16_t* text) {
    int64_t i = 0;
    while (text[i] != 0) {
        if (!LineFits()) break;
        i = Step(text, i);
    }
    if (!m_line.empty() && LineFits()) AppendLine();
    return m_nAdded;
}

int64_t LineWrapper::Step(const char16_t* text, int64_t i) {
    const char16_t unit = text[i];
    // Line breaks and CR take no room, so they are handled before measuring.
    if (unit == u'\n') {
        EndLine();
        return i + 1;
    }
    if (unit == u'\r') return i + 1;
    if (!m_blPaging && unit == u'\\' && text[i + 1] == u'n') {
        EndLine();
        return i + 2;
    }
    const int64_t glyphWidth = m_font.GetGlyphWidth(unit);
    const int64_t next = m_nPen + glyphWidth + m_nSpacing;
    if (static_cast<float>(next) > m_fWidth) return Overflow(unit, i, glyphWidth);
    if (unit == u'\t') {
        m_line.append(3, u' ');
        m_nPen += 3 * (int64_t{m_font.GetGlyphWidth(u' ')} + m_nSpacing);
        m_nLastSpace = i;
        return i + 1;
    }
    m_line.push_back(unit);
    m_nPen = next;
    if (unit == u' ') m_nLastSpace = i;
    return i + 1;
}

int64_t LineWrapper::Overflow(char16_t unit, int64_t i, int64_t glyphWidth) {
    if (unit == u' ' || unit == u'\t') {
        EndLine();  // the space is dropped
        return i + 1;
    }
    const size_t cut = m_line.rfind(u' ');
    if (cut == std::u16string::npos) {
        EndLine();  // a word wider than the line breaks before this unit
        m_line.push_back(unit);
        m_nPen = glyphWidth + m_nSpacing;
        return i + 1;
    }
    // Cut at the last space; the text after it is read again onto the next
    // line. Restarts only move forward: the space lies after the last one.
    const int64_t lastSpace = m_nLastSpace;
    m_line.resize(cut);
    EndLine();
    return lastSpace >= 0 ? lastSpace + 1 : i + 1;
}

}  // namespace

void CGTextBlock::Reset() {
    m_nFirstLine = 0;
    m_arrLines.Clear();
    m_arrKept.Clear();
    m_strWrapLine = std::u16string();
}

void CGTextBlock::ClearLines() {
    // The last line goes on top, so the next wrap takes the strings in their
    // old order: a line usually gets the room of a line of similar length.
    for (int32_t i = m_arrLines.GetCount() - 1; i >= 0; --i) {
        CGString* line = m_arrLines.GetAt(i);
        if (!m_arrKept.Push(line)) CGString::Destroy(line);
    }
    m_arrLines.Reset();
}

void CGTextBlock::CopyFrom(const CGTextBlock& other) {
    m_fWidth = other.m_fWidth;
    m_nWidestLine = other.m_nWidestLine;
    ClearLines();
    for (const CGString* line : other.m_arrLines) PushLine(m_arrLines, m_arrKept, line->GetText());
}

int32_t CGTextBlock::GetHeight(const IGFontMetrics* font) const {
    const int32_t count = m_arrLines.GetCount();
    if (!font) return count;
    return ClampToInt(int64_t{count} * font->GetLineHeight());
}

const char16_t* CGTextBlock::GetLine(int32_t index) const {
    const CGString* line = m_arrLines.GetAt(index);
    return line ? line->GetText() : nullptr;
}

bool CGTextBlock::Wrap(const IGFontMetrics* font, const char16_t* text) {
    if (!font || !text) return false;
    m_nFirstLine = 0;
    return WrapText(font, text, m_fWidth);
}

bool CGTextBlock::SetText(const IGFontMetrics* font, const char16_t* text) {
    ClearLines();
    return Wrap(font, text);
}

int32_t CGTextBlock::WrapPage(const IGFontMetrics* font, const char16_t* text, float height) {
    if (!font || !text) return 0;
    m_nFirstLine = 0;
    return WrapTextPage(font, text, m_fWidth, height - static_cast<float>(GetHeight(font)));
}

int32_t CGTextBlock::SetTextPage(const IGFontMetrics* font, const char16_t* text, float height) {
    ClearLines();
    return WrapPage(font, text, height);
}

bool CGTextBlock::WrapText(const IGFontMetrics* font, const char16_t* text, float width) {
    if (!font || !text || width == 0.0f) return false;
    LineWrapper(*font, m_arrLines, m_arrKept, m_strWrapLine, width, false, 0.0f).Run(text);
    UpdateWidestLine(font);
    return true;
}

int32_t CGTextBlock::WrapTextPage(const IGFontMetrics* font, const char16_t* text, float width, float height) {
    if (!font || !text || !(width > 0.0f) || !(height > 0.0f)) return 0;
    const int32_t added =
        LineWrapper(*font, m_arrLines, m_arrKept, m_strWrapLine, width, true, height).Run(text);
    UpdateWidestLine(font);
    return added;
}

int32_t CGTextBlock::UpdateWidestLine(const IGFontMetrics* font) {
    int32_t widest = 0;
    for (const CGString* line : m_arrLines) {
        if (font) widest = std::max(widest, font->GetTextWidth(line->GetText(), 0));
    }
    m_nWidestLine = widest;
    return widest;
}

bool CGTextBlock::Layout(const IGFontMetrics* font, const CGRect& box, uint32_t blockFlags, uint32_t textFlags,
                         float* anchorX, float* anchorY, int32_t* lineStep, int32_t* fitting) {
    const int32_t count = m_arrLines.GetCount();
    if (!font || count == 0) return false;
    const int32_t lineHeight = font->GetLineHeight();
    const int64_t height = int64_t{count} * lineHeight;
    float x = (blockFlags & kTextBlockRight) ? box.right - m_fWidth : box.left;
    if (blockFlags & kTextBlockCenterX) x += ((box.right - box.left) - m_fWidth) * 0.5f;
    float y = box.top;
    if (blockFlags & kTextBlockCenterY) y += ((box.bottom - box.top) - static_cast<float>(height)) * 0.5f;
    if (blockFlags & kTextBlockBottom) y = box.bottom - static_cast<float>(height);

    float ax = x;
    float ay = y;
    int32_t step = lineHeight;
    if (textFlags & kFontDrawRightX) ax = x + m_fWidth;
    if (textFlags & kFontDrawCenterX) ax = x + m_fWidth * 0.5f;
    if (textFlags & kFontDrawMiddleY) {
        step = lineHeight / 2;
        ay = (y + static_cast<float>(height / 2)) - static_cast<float>(height - lineHeight) * 0.5f;
    }
    if (textFlags & kFontDrawBottomY)
        ay = (y + static_cast<float>(height / 2)) - static_cast<float>(height - lineHeight);
    ax = static_cast<float>(Math_TruncToInt(ax));
    ay = static_cast<float>(Math_TruncToInt(ay));

    // A font without a positive line height fits every line (no division by it).
    const int32_t fit = lineHeight > 0 ? Math_TruncToInt((box.bottom - ay) / static_cast<float>(lineHeight)) : count;
    const int64_t below = int64_t{count} - fit;
    if (below < m_nFirstLine) m_nFirstLine = static_cast<int32_t>(std::max<int64_t>(below, 0));

    if (anchorX) *anchorX = ax;
    if (anchorY) *anchorY = ay;
    if (lineStep) *lineStep = step;
    if (fitting) *fitting = fit;
    return true;
}

}  // namespace KV3
