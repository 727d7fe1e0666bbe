#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGArray.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CEditParamValue;
class CGFile;

// An editable object that takes part in parameter links: a controller drives
// one named parameter of a target every frame. A controller keeps a link per
// driven parameter, with the parameter's direct address and setter cached
// when the link is made; a target keeps a dependent record per controller
// that drives it. Links and dependents are made and broken in pairs, and
// both hold counted references, so a controller and its target keep each
// other alive until their links are broken or cleared.
//
// Saved form of the links (names only): int32 version 1, int32 count, then
// per link int32 version 1, the target name and the parameter name in the
// string file form, int32 parameter type.
class CGControlable : public CEditParams {
public:
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kGrowStep = 8;

    // Applies a new value to a target, given the target's CEditParams view.
    using ParamSetter = void (*)(CEditParams* target, const void* value);

    // One driven parameter. A record read from a file has names and a type
    // but no target and no cached pointers until its owner binds it.
    class CLink {
    public:
        CLink() = default;
        CLink(const CLink&) = delete;
        CLink& operator=(const CLink&) = delete;
        ~CLink() { Reset(); }

        // Releases the target and zeroes the type and both pointers.
        void Reset();
        bool Write(CGFile* file);
        bool Read(CGFile* file);
        // Delivers a value: `size` bytes written to the parameter's address
        // when there is one, else `data` handed to the setter, else `value`
        // passed to the target's SetProperty. False when the link is unbound
        // or SetProperty refuses the value.
        bool Deliver(const void* data, uint32_t size, const CEditParamValue& value);

        CGCountedRef<CGControlable> m_Target;
        CGString m_strTargetName;
        CGString m_strParamName;
        int32_t m_nParamType = nEPT_None;
        void* m_pParamAddress = nullptr;
        ParamSetter m_pParamSetter = nullptr;
    };

    // One controller of this object.
    class CDependentLink {
    public:
        CDependentLink() = default;
        CDependentLink(const CDependentLink&) = delete;
        CDependentLink& operator=(const CDependentLink&) = delete;
        ~CDependentLink() { Reset(); }

        // Releases the controller.
        void Reset() { m_Controller.Release(); }

        CGCountedRef<CGControlable> m_Controller;
        CGString m_strParamName;
    };

    CGControlable() = default;
    ~CGControlable() override;

    // Answers the interface ids 0 and 1.
    CEditParams* QueryInterface(int32_t id) override;

    // Resets and deletes every link and dependent record.
    virtual void Clear();
    // The links' saved form; false when the file is not open.
    virtual bool Write(CGFile* file);
    // Appends the links read after the existing ones. False, with a log line,
    // when the file is not open or the record is damaged; links read before
    // the damage are then dropped.
    virtual bool Read(CGFile* file);
    // Passes the call to every controller in the dependent list, in order.
    // A chain of dependents that leads back to an object still passing the
    // call on is cut there with a log line.
    virtual void NotifyDependents();
    // The name links copy as their target name; null by default.
    virtual const char16_t* GetName();
    // Whether a named parameter may be driven; false by default.
    virtual bool IsControllableParam(const char16_t* name);
    // Whether this object, as a controller, drives parameters of that value
    // tag; false by default (objects that are only targets).
    virtual bool AcceptsType(int32_t type);
    // True when a link has this target and the name or no parameter name.
    virtual bool IsLinked(CGControlable* target, const char16_t* name);
    virtual int32_t GetLinkCount();
    // The link's target with its count raised (and its parameter name in
    // `name` when given), or null when out of range or unbound.
    virtual CGControlable* GetLink(int32_t index, CGString* name);
    virtual bool Link(CGControlable* target, const char16_t* name);
    // Removes every link to the target whose parameter is the name or that
    // has no parameter name, with the target's matching dependents.
    virtual bool Unlink(CGControlable* target, const char16_t* name);
    // Removes every link to the target, with the target's dependents.
    virtual bool UnlinkAll(CGControlable* target);
    // Appends a dependent record (no duplicate test).
    virtual bool AddDependent(CGControlable* controller, const char16_t* name);
    // Deletes every record of the controller whose name is the name or that
    // has no name.
    virtual bool RemoveDependent(CGControlable* controller, const char16_t* name);
    virtual int32_t GetDependentCount();
    virtual CGControlable* GetDependent(int32_t index, CGString* name);
    // The address of the parameter's storage when it can be written there
    // directly; null by default.
    virtual void* GetParamAddress(const char16_t* name);
    // A function that applies a new value of the parameter; null by default.
    virtual ParamSetter GetParamSetter(const char16_t* name);
    // False when the stamp is the stored one; otherwise stores it, passes the
    // call to every controller in the dependent list and returns true.
    virtual bool SetState(int32_t stamp, float dt);

    int32_t GetPassStamp() const { return m_nPassStamp; }
    // The link record, or null (for owners binding links read from a file).
    CLink* GetLinkRecord(int32_t index) { return m_arrLinks.GetAt(index); }

protected:
    // Removes the record at the index from a list, deleting it when asked.
    template <class Record>
    static bool RemoveLinkAt(CGArray<Record*>& list, int32_t index, bool deleteRecord);

    CGArray<CLink*> m_arrLinks{kGrowStep};
    CGArray<CDependentLink*> m_arrDependents{kGrowStep};

private:
    int32_t m_nPassStamp = -1;
    // Set while NotifyDependents passes the call on.
    bool m_blNotifying = false;
};

template <class Record>
bool CGControlable::RemoveLinkAt(CGArray<Record*>& list, int32_t index, bool deleteRecord) {
    Record* record = list.GetAt(index);
    if (!record || !list.RemoveAt(index)) return false;
    if (deleteRecord) delete record;
    return true;
}

}  // namespace KV3
