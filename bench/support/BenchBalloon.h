#pragma once
// The speech balloon of the text benchmarks: the locked-door message in the
// benchmark font, 300 units wide, tiled, in a row along y = 200.
#include <string>

#include "bench/BenchTextFont.h"
#include "objects/CGBalonMsgLevelObject.h"
#include "render/CGERenderer.h"

// The `index`-th balloon of the row in the font frame, showing the string
// `id` (set to the message) with 16-unit tiles of `texture`; the caller
// owns the reference.
inline KV3::CGBalonMsgLevelObject* BenchBalloon(bench_text::FontFrame& text, KV3::CGERenderer* renderer,
                                                const std::u16string& id, const char16_t* texture, int index) {
    text.holder->strings[id] = u"The door is locked. Perhaps a key lies somewhere in the hall.";
    auto* b = new KV3::CGBalonMsgLevelObject();
    b->SetFrame(text.frame);
    b->SetResourceContext(renderer, nullptr);
    b->m_strFontName.Assign(u"Font_main");
    b->m_strLocID.Assign(id.c_str());
    b->m_fTextWidth = 300.0f;
    b->m_fBorderMarginH = 10.0f;
    b->m_fBorderMarginV = 8.0f;
    b->m_nTileSize = 16;
    b->m_strTexName.Assign(texture);
    b->m_nAppendixType = KV3::CGBalonMsgLevelObject::kAppendixBottomLeft;
    b->m_vPos = {250.0f + 400.0f * static_cast<float>(index), 200.0f, 0.0f};
    b->LoadTileTexture();
    return b;
}
