#pragma once
#include <cstddef>
#include <cstdint>

#include "foundation/CRefCounter.h"

namespace KV3 {

class CEditParamValue;

// Value tags: what GetPropertyType answers and what a CEditParamValue holds.
enum EEditParamType : int32_t {
    nEPT_None = 0,             // not a property
    nEPT_GroupBegin = 1,       // opening marker of a class's block
    nEPT_GroupEnd = 2,         // closing "__" marker
    nEPT_Int = 3,              // int32; also enumeration values and flag masks
    nEPT_Float = 4,
    nEPT_Color = 5,            // CGColor
    nEPT_Vector2 = 6,
    nEPT_Vector3 = 7,
    nEPT_Matrix = 8,
    nEPT_Rect = 9,
    nEPT_String = 10,
    nEPT_Object = 11,          // counted CEditParams reference
    nEPT_Enum = 12,            // exchanged as nEPT_Int
    nEPT_Flags = 13,           // exchanged as nEPT_Int or nEPT_Flags
    nEPT_Bool = 14,
    nEPT_FileName = 15,        // text plus a filter multi-string
    nEPT_Command = 16,         // reads as a true bool; any write runs it
    nEPT_PixelRect = 17,       // four int32
    nEPT_StringList = 18,      // borrowed pointer to the object's CGStringArray
    nEPT_Array = 19,           // elements through the array operations
    nEPT_Face = 21,            // geometry face record, 18 words
    nEPT_EmbeddedObject = 22,  // exchanged as nEPT_Object
    nEPT_Range = 23,           // {min, max}
    nEPT_KeyTrack = 24,        // CGKeyTrack copy
    nEPT_HelpText = 25,        // read-only explanation text
};

// Interface ids answered by QueryInterface.
enum EEditParamsInterface : int32_t {
    nEPIID_EditParams = 0,
    nEPIID_Controlable = 1,
    nEPIID_VectorFunction = 2,
    nEPIID_ScalarFunction = 3,
};

// Angles are stored in radians and shown in degrees on the property
// interface: a read multiplies by kEditDegreesPerRadian, a write by
// kEditRadiansPerDegree.
constexpr float kEditDegreesPerRadian = 57.29578f;
constexpr float kEditRadiansPerDegree = 0.017453292f;

// An optional sub-object appears as two properties: kEditPresencePrefix
// followed by the field name, a boolean telling whether the sub-object
// exists (writing true makes a new empty one and fails when one exists,
// writing false destroys it), and the field itself as an object property.
constexpr const char16_t* kEditPresencePrefix = u"bool_";

// The property-reflection interface of every editable engine class. A class
// lists its base class's properties first (indices 0 .. base count - 1), then
// its own block, opened by a group-begin marker naming the class and closed by
// the same text with "__" in front. Every operation that takes a name compares
// it with the class's own names (ordinal, case-sensitive); on no match it
// passes the call to its base class, and this root answers with the failure
// value (0, null, false or -1). A null name always gets the failure value.
//
// The operations without a base behaviour (GetClassID, the counts, names,
// types, captions and the value exchange) are pure; the latter still have
// bodies here, the root's failure answers, which implementations reach as the
// end of their base chain.
class CEditParams : public CRefCounter {
public:
    virtual int32_t GetClassID() = 0;
    // The CEditParams view of an object whose class has several bases.
    virtual CEditParams* GetEditParams();
    // A short text shown after the object in a list; null by default.
    virtual const char16_t* GetDisplaySuffix();
    // A copy with count 1; null when the class cannot copy itself.
    virtual CEditParams* Clone();
    virtual int32_t GetPropertyCount() = 0;
    // Null past the end.
    virtual const char16_t* GetPropertyName(int32_t index) = 0;
    // For an object property, the class id of the object it holds; else 0.
    virtual int32_t GetPropertyClassID(const char16_t* name);
    // How a tool picks the value ("CGString_ObjectName", ...); null by default.
    virtual const char16_t* GetEditorKind(const char16_t* name);
    // A tag of EEditParamType; 0 for an unrecognised name.
    virtual int32_t GetPropertyType(const char16_t* name) = 0;
    virtual const char16_t* GetPropertyCaption(const char16_t* name) = 0;
    // False for an unrecognised name, a read-only property or a value of the
    // wrong tag (then nothing changes).
    virtual bool SetProperty(const char16_t* name, const CEditParamValue& value) = 0;
    // Writes the tag and the payload.
    virtual bool GetProperty(const char16_t* name, CEditParamValue& value) = 0;

    virtual int32_t GetEnumCount(const char16_t* name);
    virtual int32_t GetEnumValueType(const char16_t* name);
    // Static tables of entry names and values, parallel to each other.
    virtual const char16_t* const* GetEnumNames(const char16_t* name);
    virtual const int32_t* GetEnumValues(const char16_t* name);
    virtual int32_t GetFlagCount(const char16_t* name);
    virtual const char16_t* const* GetFlagNames(const char16_t* name);
    virtual const int32_t* GetFlagValues(const char16_t* name);

    // The kinds an object property can be created as.
    virtual int32_t GetObjectKindCount(const char16_t* name);
    virtual int32_t GetObjectKindByIndex(const char16_t* name, int32_t index);
    virtual const char16_t* GetObjectKindName(const char16_t* name, int32_t kind);
    // Stores a new object of that kind in the property, releasing the old one.
    virtual bool CreatePropertyObject(const char16_t* name, int32_t kind);
    // The object itself with its count raised when it answers the id; else null.
    virtual CEditParams* QueryInterface(int32_t id);

    // Array properties.
    virtual int32_t GetArrayElementType(const char16_t* name);
    // Below 1 means no elements (also for names that are not arrays).
    virtual int32_t GetArraySize(const char16_t* name);
    virtual bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value);
    virtual bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value);
    // Adds a plain value and returns where it went, or -1.
    virtual int32_t AddArrayValue(const char16_t* name, const CEditParamValue& value);
    // Appends a new default element and returns its index, or -1.
    virtual int32_t AddNewArrayElement(const char16_t* name);
    virtual bool InsertNewArrayElement(const char16_t* name, int32_t index);
    virtual bool RemoveArrayElement(const char16_t* name, int32_t index);
    virtual bool ClearArray(const char16_t* name);
    virtual bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j);

    virtual void OnPropertyEdited(const char16_t* name);
    // Re-derives cached state after a batch of edits.
    virtual void OnPropertiesChanged();

    // Polymorphic arrays: the element kinds they accept.
    virtual int32_t GetArrayElementKindCount(const char16_t* name);
    virtual int32_t GetArrayElementKindByIndex(const char16_t* name, int32_t index);
    virtual const char16_t* GetArrayElementKindName(const char16_t* name, int32_t kind);
    // Appends a new element of that kind; by default a new default element.
    virtual bool AddArrayElementOfKind(const char16_t* name, int32_t kind);

protected:
    // QueryInterface of a class answering the common id 0 and its own id.
    CEditParams* AnswerInterface(int32_t id, int32_t ownId);
};

// One property of a class's own block.
struct SEditPropertyInfo {
    const char16_t* name;
    int32_t type;
    // Null: the name serves as the caption.
    const char16_t* caption;
};

// A read-only view of a class's own block of properties, markers included,
// held in a static table.
class CEditPropertyBlock {
public:
    template <size_t N>
    constexpr CEditPropertyBlock(const SEditPropertyInfo (&rows)[N])
        : m_pRows(rows), m_nCount(static_cast<int32_t>(N)) {}

    int32_t GetCount() const { return m_nCount; }
    // The name at an index of the block; null outside it.
    const char16_t* GetName(int32_t index) const;
    // Index of the name in the block; -1 for a null or unknown name.
    int32_t Find(const char16_t* name) const;
    // The row of the name, or null.
    const SEditPropertyInfo* Lookup(const char16_t* name) const;
    // The property's tag, or 0.
    int32_t GetType(const char16_t* name) const;
    // The caption, the name itself when the row has none; null when unknown.
    const char16_t* GetCaption(const char16_t* name) const;

private:
    const SEditPropertyInfo* m_pRows;
    int32_t m_nCount;
};

}  // namespace KV3
