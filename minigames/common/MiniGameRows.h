#pragma once
#include <cstdint>
#include <functional>

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/PropertyRowBuilder.h"
#include "minigames/common/CGMiniGameLevelObject.h"

namespace KV3 {

// Row makers the mini-games share on top of TPropertyRows: file names with
// the image or sound filter whose write stores the name and reloads,
// unsigned counts, ints written through a setter that may refuse, buttons,
// rectangles of fixed arrays, and colours kept as one packed ARGB word.
template <class Owner>
struct TMiniGameRows : TPropertyRows<Owner> {
    using Base = TPropertyRows<Owner>;

    template <CGString Owner::*Field, const char16_t* Filter, int32_t FilterBytes>
    static bool GetFile(Owner& owner, CEditParamValue& value) {
        value.SetFileName((owner.*Field).GetText(), Filter, FilterBytes);
        return true;
    }
    template <CGString Owner::*Field, auto Reload>
    static bool SetFile(Owner& owner, const CEditParamValue& value) {
        (owner.*Field).Assign(value.m_strValue);
        std::invoke(Reload, owner);
        return true;
    }
    // A texture file name: stores the name, then runs Reload.
    template <CGString Owner::*Field, auto Reload>
    static constexpr SPropertyRow ImageFile(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<nEPT_FileName,
                                     &GetFile<Field, CGMiniGameLevelObject::kImageFilter,
                                              sizeof(CGMiniGameLevelObject::kImageFilter)>,
                                     &SetFile<Field, Reload>>(name, caption);
    }
    // A sound file name: stores the name, then runs Reload.
    template <CGString Owner::*Field, auto Reload>
    static constexpr SPropertyRow SoundFile(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<nEPT_FileName,
                                     &GetFile<Field, CGMiniGameLevelObject::kSoundFilter,
                                              sizeof(CGMiniGameLevelObject::kSoundFilter)>,
                                     &SetFile<Field, Reload>>(name, caption);
    }

    template <uint32_t Owner::*Field>
    static bool GetUInt(Owner& owner, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(owner.*Field));
        return true;
    }
    template <uint32_t Owner::*Field>
    static bool SetUInt(Owner& owner, const CEditParamValue& value) {
        owner.*Field = static_cast<uint32_t>(value.m_nValue);
        return true;
    }
    // A texture file name whose read first runs Load (the texture follows
    // the name) and whose write only stores the name.
    template <CGString Owner::*Field, auto Load>
    static bool GetLoadedImage(Owner& owner, CEditParamValue& value) {
        std::invoke(Load, owner);
        return GetFile<Field, CGMiniGameLevelObject::kImageFilter, sizeof(CGMiniGameLevelObject::kImageFilter)>(owner,
                                                                                                             value);
    }
    template <CGString Owner::*Field>
    static bool StoreFile(Owner& owner, const CEditParamValue& value) {
        (owner.*Field).Assign(value.m_strValue);
        return true;
    }
    template <CGString Owner::*Field, auto Load>
    static constexpr SPropertyRow ImageLoadedOnRead(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<nEPT_FileName, &GetLoadedImage<Field, Load>, &StoreFile<Field>>(name, caption);
    }

    // An unsigned count exchanged as an int.
    template <uint32_t Owner::*Field>
    static constexpr SPropertyRow UInt(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<nEPT_Int, &GetUInt<Field>, &SetUInt<Field>>(name, caption);
    }
    template <auto Get>
    static bool GetCheckedInt(Owner& owner, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(std::invoke(Get, owner)));
        return true;
    }
    template <auto Set>
    static bool SetCheckedInt(Owner& owner, const CEditParamValue& value) {
        return std::invoke(Set, owner, value.m_nValue);
    }
    // An int read through Get (a member or a getter) and written through
    // Set(int32_t), whose answer (false: refused) the write gives.
    template <auto Get, auto Set>
    static constexpr SPropertyRow CheckedInt(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<nEPT_Int, &GetCheckedInt<Get>, &SetCheckedInt<Set>>(name, caption);
    }
    // A command running the member function Fn (its answer ignored).
    template <auto Fn>
    static bool Invoke(Owner& owner) {
        std::invoke(Fn, owner);
        return true;
    }
    template <auto Fn>
    static constexpr SPropertyRow Button(const char16_t* name, const char16_t* caption) {
        return Base::template Command<&Invoke<Fn>>(name, caption);
    }

    template <auto Array, int32_t Index>
    static bool GetRectAt(Owner& owner, CEditParamValue& value) {
        value.SetRect((owner.*Array)[Index]);
        return true;
    }
    template <auto Array, int32_t Index>
    static bool SetRectAt(Owner& owner, const CEditParamValue& value) {
        (owner.*Array)[Index] = value.m_rcRect;
        return true;
    }
    // One rectangle of a fixed array of rectangles.
    template <auto Array, int32_t Index>
    static constexpr SPropertyRow RectAt(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<nEPT_Rect, &GetRectAt<Array, Index>, &SetRectAt<Array, Index>>(name, caption);
    }

    template <const char16_t* Key>
    static bool GetHelpText(Owner&, CEditParamValue& value) {
        value.SetText(Key);
        return true;
    }
    // The editor's help row: the key of the game's help text, read only.
    template <const char16_t* Key>
    static constexpr SPropertyRow HelpText(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<nEPT_HelpText, &GetHelpText<Key>>(name, caption);
    }

    template <uint32_t Owner::*Field>
    static bool GetColor(Owner& owner, CEditParamValue& value) {
        CGColor color;
        value.SetColor(CGColor::FromARGB(color, owner.*Field));
        return true;
    }
    template <uint32_t Owner::*Field>
    static bool SetColor(Owner& owner, const CEditParamValue& value) {
        owner.*Field = value.m_Color.ToARGB();
        return true;
    }
    // A colour stored as one 32-bit ARGB value, exchanged as four floats.
    template <uint32_t Owner::*Field>
    static constexpr SPropertyRow PackedColor(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<nEPT_Color, &GetColor<Field>, &SetColor<Field>>(name, caption);
    }

    // A bool member in a row of its own functions (no controller link); a
    // flag whose writes keep rules of their own pairs GetFlag with its setter.
    template <auto Field>
    static bool GetFlag(Owner& owner, CEditParamValue& value) {
        value.SetBool(owner.*Field);
        return true;
    }
    template <auto Field>
    static bool SetFlag(Owner& owner, const CEditParamValue& value) {
        owner.*Field = value.m_blValue;
        return true;
    }
    template <auto Field>
    static constexpr SPropertyRow Flag(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<nEPT_Bool, &GetFlag<Field>, &SetFlag<Field>>(name, caption);
    }
    // One element of a fixed array member, exchanged as Tag.
    template <int32_t Tag, auto Array, int32_t Index>
    static bool GetElement(Owner& owner, CEditParamValue& value) {
        TPropertyCodec<Tag>::Get((owner.*Array)[Index], value);
        return true;
    }
    template <int32_t Tag, auto Array, int32_t Index>
    static bool SetElement(Owner& owner, const CEditParamValue& value) {
        TPropertyCodec<Tag>::Set((owner.*Array)[Index], value);
        return true;
    }
    template <int32_t Tag, auto Array, int32_t Index>
    static constexpr SPropertyRow ElementAt(const char16_t* name, const char16_t* caption) {
        return Base::template Custom<Tag, &GetElement<Tag, Array, Index>, &SetElement<Tag, Array, Index>>(name,
                                                                                                          caption);
    }
};

}  // namespace KV3
