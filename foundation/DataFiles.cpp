/*
 * Keeps the shared state behind data-file access: the scramble key and signature, and the map of
 * extension disguises. A header is written in the clear as version word, then signature; the
 * reader checks both in that order and rewinds on a mismatch, so a plain file is read from where
 * it stood. The key XOR is a separate step that remembers nothing between calls. Until the
 * signature is set up, no header is recognised or reported as written, and shutdown returns key,
 * signature and map to that unset state.
 */
#include "foundation/DataFiles.h"

#include <cstring>
#include <utility>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGFile.h"
#include "foundation/CGString.h"
#include "foundation/CStrLocTable.h"
#include "foundation/DataFileConstants.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

struct ScrambleState {
    int32_t version = 1;
    CGByteBuffer key;
    CGByteBuffer signature;
};

ScrambleState& Scramble() {
    static ScrambleState state;
    return state;
}

struct NameMapState {
    // Real extension -> disguised extension; counted, released at shutdown.
    CStrLocTable* map = nullptr;
    // The last disguised name built.
    CGString scratch;
};

NameMapState& NameMap() {
    static NameMapState state;
    return state;
}

// Clear empties the table even if another reference outlives this one. The null pointer makes a
// second call harmless and lets FileNameMap_Add start a new map.
void ReleaseNameMap() {
    NameMapState& state = NameMap();
    if (!state.map) return;
    state.map->Clear();
    state.map->Release();
    state.map = nullptr;
}

// Overwrites the old bytes with zeros before freeing them, over the full capacity rather than just
// the used size. A failed allocation leaves the buffer freed.
bool CopyBlock(CGByteBuffer& buffer, const uint8_t* block) {
    if (buffer.GetData()) std::memset(buffer.GetData(), 0, buffer.GetCapacity());
    buffer.Free();
    if (!buffer.Alloc(kScrambleBlockSize)) return false;
    return buffer.Assign(kScrambleBlockSize, block) == kScrambleBlockSize;
}

// Lowest byte first, whatever the host's byte order: version 1 becomes 1, 0, 0, 0. LoadInt32 must
// mirror this.
void StoreInt32(uint8_t* bytes, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t LoadInt32(const uint8_t* bytes) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

// Checks the signature at the file's position; adds the bytes read to consumed.
bool SignatureFollows(CGFile& file, uint32_t& consumed) {
    const CGByteBuffer& signature = Scramble().signature;
    const uint32_t length = signature.GetSize();
    if (length == 0) return false;
    CGByteBuffer block;
    if (!block.Alloc(length)) return false;
    const uint32_t read = file.Read(block.GetData(), length);
    // Counted before the comparison, so a short read is also rewound by the caller.
    consumed += read;
    return read == length && FileScramble_CompareSignature(length, block.GetData()) == 0;
}

}  // namespace

void FileScramble_SetVersion() { Scramble().version = 1; }

bool FileScramble_InitKey() { return CopyBlock(Scramble().key, kScrambleKey); }

bool FileScramble_InitSignature() {
    return CopyBlock(Scramble().signature, kScrambleSignature);
}

uint32_t FileScramble_GetHeaderSize() { return Scramble().signature.GetSize() + 4; }

bool FileScramble_ReadHeader(CGFile& file) {
    if (!file.IsOpen()) return false;
    uint8_t version[4];
    uint32_t consumed = file.Read(version, sizeof version);
    if (consumed == sizeof version && LoadInt32(version) == Scramble().version &&
        SignatureFollows(file, consumed)) {
        return true;
    }
    // Steps back by the bytes really read, not by the header size: a file with 3 bytes left moves
    // back 3.
    if (consumed) file.Seek(-static_cast<int32_t>(consumed), FILE_CURRENT);
    return false;
}

bool FileScramble_WriteHeader(CGFile& file) {
    const bool scrambled = file.IsScrambled();
    // The header must reach the file unscrambled, because it is what tells a reader that
    // scrambling follows. The caller's setting is restored below.
    file.SetScrambled(false);
    uint8_t version[4];
    StoreInt32(version, Scramble().version);
    file.Write(version, sizeof version);
    const CGByteBuffer& signature = Scramble().signature;
    const uint32_t length = signature.GetSize();
    const bool written = length && file.Write(signature.GetData(), length) == length;
    file.SetScrambled(scrambled);
    return written;
}

int32_t FileScramble_CompareSignature(uint32_t length, const void* block) {
    const CGByteBuffer& signature = Scramble().signature;
    const uint32_t stored = signature.GetSize();
    if (!signature.GetData() || stored == 0 || !block || length == 0) return 0;
    if (length < stored) return 1;
    if (length > stored) return -1;
    const int difference = std::memcmp(block, signature.GetData(), stored);
    if (difference == 0) return 0;
    return difference < 0 ? -1 : 1;
}

// XOR is its own inverse, so the same call scrambles and unscrambles. Each call starts at key byte
// 0, so data split across calls matches only when the pieces are cut at multiples of the key
// length. With a 132-byte key, buffer byte 132 uses key byte 0 again.
void FileScramble_Apply(void* buffer, uint32_t length) {
    if (!buffer) return;
    auto* bytes = static_cast<uint8_t*>(buffer);
    const CGByteBuffer& key = Scramble().key;
    const uint32_t keyLength = key.GetData() ? key.GetSize() : 0;
    if (keyLength == 0) {
        for (uint32_t i = 0; i < length; ++i) bytes[i] ^= kZeroKeyByteReplacement;
        return;
    }
    const uint8_t* keyBytes = key.GetData();
    uint32_t k = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t value = keyBytes[k];
        // XOR with zero would leave the data byte unchanged, hence the replacement.
        bytes[i] ^= value ? value : kZeroKeyByteReplacement;
        if (++k == keyLength) k = 0;
    }
}

bool FileNameMap_Init() {
    NameMapState& state = NameMap();
    if (state.map) {
        state.map->Clear();
    } else {
        state.map = new CStrLocTable;
    }
    bool added = true;
    for (const DisguisePair& pair : kDisguiseTable) {
        // The call stands before "&& added" so that one failed pair does not keep the later ones
        // from being added.
        added = FileNameMap_Add(pair.disguised, pair.real) && added;
    }
    return added;
}

bool FileNameMap_Add(const char16_t* disguised, const char16_t* real) {
    if (!disguised || !real) return false;
    NameMapState& state = NameMap();
    if (!state.map) state.map = new CStrLocTable;
    // The real extension is the key, so the arguments swap places here; adding it again replaces
    // its disguise.
    return state.map->SetString(real, disguised);
}

const char16_t* FileNameMap_Lookup(const char16_t* extension) {
    const CStrLocTable* map = NameMap().map;
    return map ? map->GetString(extension) : extension;
}

const char16_t* FileNameMap_GetDisguisedName(const char16_t* name) {
    if (!name) return nullptr;
    const char16_t* dot = Str_RChr(name, u'.');
    if (!dot) return name;
    const char16_t* mapped = FileNameMap_Lookup(dot + 1);
    if (!mapped) return name;
    // The mapped text may live in the scratch string's own buffer (a map
    // lookup without a map returns the extension passed in): copy it first.
    CGString disguised;
    // The + 1 keeps the dot: for "a.b.txt" the last dot is at 3, so 4 units, "a.b.", are copied
    // before the mapped text.
    if (!disguised.AssignN(name, static_cast<int32_t>(dot - name) + 1) ||
        !disguised.Append(mapped)) {
        return name;
    }
    CGString& scratch = NameMap().scratch;
    scratch = std::move(disguised);
    return scratch.GetText();
}

void DataFiles_Shutdown() {
    Scramble().key.Free();
    Scramble().signature.Free();
    ReleaseNameMap();
}

}  // namespace KV3
