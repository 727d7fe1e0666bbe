// The rune sudoku puzzle.
#include "minigames/tilegrids/CGGameSudokuLevelObject.h"

#include <algorithm>
#include <memory>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "scene/LevelObjectFlags.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MechanismGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "minigames/tilegrids/TTileGridGame.h"
#include "minigames/tilegrids/TileGridLookList.h"
#include "render/CGERenderer.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGLogicVM.h"

namespace KV3 {
namespace {

using Sudoku = CGGameSudokuLevelObject;

// The smallest marker number in the records.
constexpr uint32_t kMarkerBytes = 4;
// The class id of an event-array property.
constexpr int32_t kEventArrayClass = 0x438;

constexpr const char16_t* kGeometryNames[Sudoku::kGeometries] = {u"m_pGeomCellStatic", u"m_pGeomCellOver",
                                                                 u"m_pGeomCellSelected"};

// The property rows of the looks.
using Rows = TGameLookRows<Sudoku, &Sudoku::m_Geometry, kGeometryNames>;

bool NamesOneOf(const CGString& text, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) {
        if (!text.IsNotEmpty() || Str_ICompare(text.GetText(), name) == 0) return true;
    }
    return false;
}

int32_t SideOf(int32_t region) { return region == Sudoku::kBoard ? Sudoku::kSide : 3; }

}  // namespace

CGGameSudokuLevelObject::CGGameSudokuLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"sudoku_", kFlags, kAvailableFlags, kOriginPosition) {
    m_vPos = {512.0f, 334.0f, -100.0f};
    m_rcGame = {-512.0f, -334.0f, 512.0f, 334.0f, 0.0f};
    m_pOnCheckEventsOK.Adopt(new CGEventArray());
    m_pOnCheckEventsFAIL.Adopt(new CGEventArray());
}

CGGameSudokuLevelObject::~CGGameSudokuLevelObject() { CGGameSudokuLevelObject::CleanUp(); }

int32_t CGGameSudokuLevelObject::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* geometry : kGeometryNames) {
        if (Str_IsName(name, geometry)) return CGExpSimpleGeometryR::kClassID;
    }
    if (Str_IsName(name, u"m_pOnCheckEventsOK") || Str_IsName(name, u"m_pOnCheckEventsFAIL")) return kEventArrayClass;
    return CGLevelObject::GetPropertyClassID(name);
}

const char16_t* CGGameSudokuLevelObject::GetEditorKind(const char16_t* name) {
    if (FindElementArray(name)) return u"Array_Geometries";
    return CGLevelObject::GetEditorKind(name);
}

IElementArray* CGGameSudokuLevelObject::FindElementArray(const char16_t* name) {
    if (m_RunesArray.Names(name)) return &m_RunesArray;
    return m_MarkersArray.Names(name) ? &m_MarkersArray : nullptr;
}

bool CGGameSudokuLevelObject::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    CGRefArray<CGExpSimpleGeometryR>* array = m_RunesArray.Names(name)     ? &m_arrRunes
                                              : m_MarkersArray.Names(name) ? &m_arrMarkers
                                                                           : nullptr;
    if (!array) return CGLevelObject::SetArrayElement(name, index, value);
    CGCountedRef<CGExpSimpleGeometryR> geometry;
    if (value.m_nType != nEPT_Object || !GameFields_TakeGeometry(value, geometry) || !geometry) return true;
    if (index >= 0 && index < array->GetCount()) return array->ReplaceAt(index, geometry.Peek());
    if (array->GetCount() >= IElementArray::kMaxElements) return false;
    return array->Add(geometry.Peek());
}

void CGGameSudokuLevelObject::ExecuteEvent(CGEvent* event) {
    const CGString* command = TakeCommandText(event, true);
    if (!command) return;
    const CGString& text = *command;
    if (NamesOneOf(text, {u"skip", u"skip_btn", u"btn_skip"})) Skip();
    if (NamesOneOf(text, {u"reset", u"reset_btn", u"btn_reset"})) Init();
    if (NamesOneOf(text, {u"check_correct"})) Check();
}

void CGGameSudokuLevelObject::CleanUp() {
    m_blSolved = false;
    for (auto& geometry : m_Geometry) geometry.Release();
    if (m_pOnCheckEventsOK) m_pOnCheckEventsOK->RemoveAll();
    if (m_pOnCheckEventsFAIL) m_pOnCheckEventsFAIL->RemoveAll();
    m_pOnCheckEventsOK.Release();
    m_pOnCheckEventsFAIL.Release();
    DropSound(m_pClickSound);
    m_arrRunes.RemoveAll();
    m_arrMarkers.RemoveAll();
    m_Hover = {};
    m_nSelRow = m_nSelCol = -1;
    CleanUpKeepingFlags();
    DropContexts();
    m_nFlags = kCleanFlags;
    m_nAvailableFlags = kCleanAvailableFlags;
    m_pGeometryRenderer = nullptr;
}

void CGGameSudokuLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(nullptr, sound);
    ReloadSound();
}

void CGGameSudokuLevelObject::ReloadSound() { LoadSound(m_pClickSound, m_strSndFilename); }

// ---- Regions ----

const CGRect& CGGameSudokuLevelObject::RegionRect(int32_t region) const {
    if (region == kRunes) return m_rcRunesRect;
    return region == kMarkers ? m_rcMarkersRect : m_rcMainRect;
}

CGVector2 CGGameSudokuLevelObject::CellCentre(int32_t region, int32_t row, int32_t column) const {
    const CGRect& r = RegionRect(region);
    const float n = static_cast<float>(SideOf(region));
    const float cx = (r.left + r.right) * 0.5f;
    const float cy = (r.top + r.bottom) * 0.5f;
    return {(static_cast<float>(column) + 0.5f) * m_vCellSize.x - n * m_vCellSize.x * 0.5f + cx,
            (static_cast<float>(row) + 0.5f) * m_vCellSize.y - n * m_vCellSize.y * 0.5f + cy};
}

Sudoku::CHit CGGameSudokuLevelObject::HitAt(float x, float y) const {
    const float lx = x - m_vPos.x;
    const float ly = y - m_vPos.y;
    for (int32_t region : {kBoard, kRunes, kMarkers}) {
        const CGRect& r = RegionRect(region);
        if (!(r.left <= lx && lx <= r.right && r.top <= ly && ly <= r.bottom)) continue;
        const float n = static_cast<float>(SideOf(region));
        const float cx = (r.left + r.right) * 0.5f;
        const float cy = (r.top + r.bottom) * 0.5f;
        return {region, Math_TruncToInt((ly - cy + n * m_vCellSize.y * 0.5f) / m_vCellSize.y),
                Math_TruncToInt((lx - cx + n * m_vCellSize.x * 0.5f) / m_vCellSize.x)};
    }
    return {};
}

// ---- Game ----

void CGGameSudokuLevelObject::Init() {
    ClearCompletion();
    m_blSolved = false;
    for (CCell& cell : m_Cells) {
        if (cell.m_nValue != -1) cell.m_blFixed = true;
    }
}

void CGGameSudokuLevelObject::Skip() {
    for (CCell& cell : m_Cells) {
        cell.m_nValue = cell.m_nSolution;
        cell.m_arrMarkers.clear();
    }
    Solve();
}

void CGGameSudokuLevelObject::Check() { RunFrameEvents(m_pOnCheckEventsFAIL.Peek()); }

bool CGGameSudokuLevelObject::BoardSolved() {
    if ((m_nFlags & EGLevObjFlags_Visible) == 0) return true;
    return std::all_of(m_Cells.begin(), m_Cells.end(),
                       [](const CCell& cell) { return cell.m_nValue == cell.m_nSolution; });
}

// ---- Mouse ----

bool CGGameSudokuLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_Hover = {};
    return true;
}

bool CGGameSudokuLevelObject::OnMouseMove(float x, float y, uint32_t) {
    m_Hover = {};
    if (m_blSolved) return true;
    const CHit hit = HitAt(x, y);
    if (hit.region == kNone) return true;
    const int32_t n = SideOf(hit.region);
    if (hit.row < 0 || hit.row >= n || hit.column < 0 || hit.column >= n) return true;
    if (hit.region == kBoard && m_Cells[static_cast<size_t>(hit.row * kSide + hit.column)].m_blFixed) return true;
    m_Hover = hit;
    return true;
}

bool CGGameSudokuLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blSolved) {
        m_nSelRow = m_nSelCol = -1;
        return true;
    }
    if (HitAt(x, y).region == kNone) return true;
    PlaySound(m_pClickSound.Peek());
    Solve();
    return true;
}

// ---- Drawing ----

bool CGGameSudokuLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const float alpha = GetEffectiveAlpha();
    PushOrigin(renderer, m_vPos, false);
    auto drawAt = [&](CGExpSimpleGeometryR* geometry, int32_t region, int32_t row, int32_t column) {
        if (!geometry) return;
        geometry->SetAlpha(alpha);
        TileGrid_RenderAt(renderer, *geometry, CellCentre(region, row, column));
    };
    if (m_blDrawRects) {
        for (const CGRect* rect : {&m_rcGame, &m_rcMainRect, &m_rcRunesRect, &m_rcMarkersRect}) {
            renderer->DrawRectFrameOutlined(*rect, 0xFF000000u, 0xFFFFFFFFu);
        }
    }
    if (m_Hover.region >= 0 && m_Hover.row >= 0 && m_Hover.column >= 0) {
        drawAt(m_Geometry[kCellOver].Peek(), m_Hover.region, m_Hover.row, m_Hover.column);
    }
    if (m_nSelRow >= 0 && m_nSelCol >= 0) drawAt(m_Geometry[kCellSelected].Peek(), kBoard, m_nSelRow, m_nSelCol);
    const int32_t runes = m_arrRunes.GetCount();
    for (int32_t i = 0; i < 9 && i < runes; ++i) {
        drawAt(m_arrRunes.GetItems()[i], kRunes, i / 3, i % 3);
        drawAt(m_arrRunes.GetItems()[i], kMarkers, i / 3, i % 3);
    }
    const int32_t markers = m_arrMarkers.GetCount();
    for (int32_t i = 0; i < kCells; ++i) {
        const CCell& cell = m_Cells[static_cast<size_t>(i)];
        const int32_t row = i / kSide;
        const int32_t column = i % kSide;
        if (cell.m_blFixed) drawAt(m_Geometry[kCellStatic].Peek(), kBoard, row, column);
        if (cell.m_nValue >= 0 && cell.m_nValue < runes) {
            drawAt(m_arrRunes.GetItems()[cell.m_nValue], kBoard, row, column);
            continue;
        }
        for (int32_t marker : cell.m_arrMarkers) {
            if (marker >= 0 && marker < markers) drawAt(m_arrMarkers.GetItems()[marker], kBoard, row, column);
        }
    }
    PopOrigin(renderer);
    return true;
}

void CGGameSudokuLevelObject::ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type) {
    for (auto& geometry : m_Geometry) {
        if (geometry) pass(*geometry.Peek(), renderer, type);
    }
    for (CGExpSimpleGeometryR* geometry : m_arrRunes) {
        if (geometry) pass(*geometry, renderer, type);
    }
    for (CGExpSimpleGeometryR* geometry : m_arrMarkers) {
        if (geometry) pass(*geometry, renderer, type);
    }
}

// ---- Records ----

bool CGGameSudokuLevelObject::TransferSettings(CRecordTransfer& t, CGCountedRef<CGEventArray>& ok,
                                               CGCountedRef<CGEventArray>& fail) {
    t.String(m_strName);
    t.String(m_strSndFilename);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.Rect(m_rcMainRect);
    t.Rect(m_rcRunesRect);
    t.Rect(m_rcMarkersRect);
    t.Vector2(m_vCellSize);
    TransferSolved(t, m_blSolved);
    return t.Ok() && GameEvents_TransferArray(t, ok) && GameEvents_TransferArray(t, fail);
}

bool CGGameSudokuLevelObject::TransferCells(CRecordTransfer& t, std::array<CCell, kCells>& cells) {
    for (CCell& cell : cells) {
        int32_t version = kCellVersion;
        t.Int32(version);
        t.Bool(cell.m_blFixed);
        t.Int32(cell.m_nValue);
        t.Int32(cell.m_nSolution);
        const auto marker = [&](int32_t& value) { t.Int32(value); };
        if (!GameRecord_Vector(t, cell.m_arrMarkers, kMarkerBytes, IElementArray::kMaxElements, marker)) return false;
    }
    return true;
}

bool CGGameSudokuLevelObject::TransferLooks(CRecordTransfer& t,
                                            std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries>& looks,
                                            CGRefArray<CGExpSimpleGeometryR>& runes,
                                            CGRefArray<CGExpSimpleGeometryR>& markers, CGERenderer* renderer,
                                            bool loadResources) {
    GameFields_Geometries(t, looks, renderer, loadResources);
    return t.Ok() && TileGrid_TransferLookList(t, runes, renderer, loadResources) &&
           TileGrid_TransferLookList(t, markers, renderer, loadResources);
}

bool CGGameSudokuLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    return TransferSettings(t, m_pOnCheckEventsOK, m_pOnCheckEventsFAIL) &&
           TransferLooks(t, m_Geometry, m_arrRunes, m_arrMarkers, nullptr, false) && TransferCells(t, m_Cells);
}

CGGameSudokuLevelObject::SReadParts::SReadParts() {
    ok.Adopt(new CGEventArray());
    fail.Adopt(new CGEventArray());
}

bool CGGameSudokuLevelObject::TransferSettings(CRecordTransfer& t, SReadParts& parts) {
    return TransferSettings(t, parts.ok, parts.fail);
}

bool CGGameSudokuLevelObject::TransferLooks(CRecordTransfer& t, SReadParts& parts, CGERenderer* renderer,
                                            bool loadResources) {
    return TransferLooks(t, parts.looks, parts.runes, parts.markers, renderer, loadResources);
}

void CGGameSudokuLevelObject::TakeSettings(SReadParts& parts, std::array<CCell, kCells>& cells) {
    m_pOnCheckEventsOK = parts.ok;
    m_pOnCheckEventsFAIL = parts.fail;
    m_Cells = std::move(cells);
    ReloadSound();
}

void CGGameSudokuLevelObject::TakeLooks(SReadParts& parts) {
    m_Geometry = parts.looks;
    m_arrRunes.RemoveAll();
    m_arrRunes.CopyFrom(parts.runes);
    m_arrMarkers.RemoveAll();
    m_arrMarkers.CopyFrom(parts.markers);
}

bool CGGameSudokuLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    SReadParts parts;
    auto cells = std::make_unique<std::array<CCell, kCells>>();
    const bool read = t.Version() && TransferSettings(t, parts) && TransferLooks(t, parts, renderer, loadResources) &&
                      TransferCells(t, *cells);
    if (!ReadIntactOrCleanUp(read)) return false;
    TakeLooks(parts);
    TakeSettings(parts, *cells);
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

bool CGGameSudokuLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    bool written = true;
    if (IsOpen(state)) {
        CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
        t.Version();
        written = TransferSettings(t, m_pOnCheckEventsOK, m_pOnCheckEventsFAIL) &&
                  TransferCells(t, m_Cells);
    }
    if (!IsOpen(second)) return written;
    CRecordTransfer r = CRecordTransfer::Writer(*second, kStateVersion);
    r.Version();
    return TransferLooks(r, m_Geometry, m_arrRunes, m_arrMarkers, nullptr, false) && written;
}

bool CGGameSudokuLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    SReadParts parts;
    auto cells = std::make_unique<std::array<CCell, kCells>>();
    bool read = true;
    const bool withState = IsOpen(state);
    if (withState) {
        CRecordTransfer t = CRecordTransfer::Reader(*state);
        read = t.Version() && TransferSettings(t, parts) && TransferCells(t, *cells);
    }
    const bool withLooks = read && IsOpen(second);
    if (withLooks) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && TransferLooks(r, parts, renderer, loadResources);
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    if (withState) TakeSettings(parts, *cells);
    if (withLooks) TakeLooks(parts);
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameSudokuLevelObject::GetPropertyRows() {
    using O = CGGameSudokuLevelObject;
    using R = TMiniGameRows<O>;
    static constexpr SPropertyRow kOwnRows[] = {
        R::Field<nEPT_Rect, &O::m_rcMainRect>(u"m_rcMainRect", u"Main Rect"),
        R::Field<nEPT_Rect, &O::m_rcRunesRect>(u"m_rcRunesRect", u"Runes Rect"),
        R::Field<nEPT_Rect, &O::m_rcMarkersRect>(u"m_rcMarkersRect", u"Markers Rect"),
        R::Field<nEPT_Bool, &O::m_blDrawRects>(u"m_blDrawRects", u"Draw Rects"),
        R::Field<nEPT_Vector2, &O::m_vCellSize>(u"m_vCellSize", u"Cell size"),
        R::Custom<nEPT_Object, &TGameObjectRows<O>::GetObject<&O::m_pOnCheckEventsOK>>(u"m_pOnCheckEventsOK",
                                                                                      u"OnCheck TRUE"),
        R::Custom<nEPT_Object, &TGameObjectRows<O>::GetObject<&O::m_pOnCheckEventsFAIL>>(u"m_pOnCheckEventsFAIL",
                                                                                        u"OnCheck FALSE"),
        Rows::Look<kCellStatic>(u"Geometry Cell Static"),
        Rows::Look<kCellOver>(u"Geometry Cell Over"),
        Rows::Look<kCellSelected>(u"Geometry Cell Selected"),
        R::Plain(u"m_arrRunes", nEPT_Array, u"Runes array"),
        R::Plain(u"m_arrMarkers", nEPT_Array, u"Markers array"),
        R::SoundFile<&O::m_strSndFilename, &O::ReloadSound>(u"m_strSndFilename", u"Snd Filename"),
        R::Button<&O::Check>(u"m_btnCheck", u"Check"),
    };
    static constexpr auto kRows = PropertyRows_Join(PuzzleRows_Head<O>(u"GameSudoku Level Object"), kOwnRows,
                                                    PuzzleRows_Tail<O>(u"__GameSudoku Level Object"));
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
