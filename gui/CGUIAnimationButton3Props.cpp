// The animation button's reflected properties: its rows, the state rows
// among the shared button rows.
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CAnimBtnState.h"
#include "gui/CGUIAnimationButton3.h"
#include "gui/GUIButtonRows.h"

namespace KV3 {

// Nested in the button so that its functions can reach the private m_pStates. The slot is a
// template argument, which gives each row its own pair of functions without any stored index.
struct CGUIAnimationButton3::Rows {
    using C = CGUIAnimationButton3;

    template <int32_t Index>
    static bool State(C& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pStates[Index].Peek());
        return true;
    }
    template <int32_t Index>
    static bool SetState(C& c, const CEditParamValue& value) {
        auto* state = dynamic_cast<CAnimBtnState*>(value.m_Object.Peek());
        // An object of another type is refused and the slot keeps its state. A null object passes
        // this test and empties the slot.
        if (value.m_Object && !state) return false;
        c.m_pStates[Index].Assign(state);
        return true;
    }
};

const CPropertyRowTable& CGUIAnimationButton3::GetPropertyRows() {
    using R = TPropertyRows<CGUIAnimationButton3>;
    using K = TGUIButtonRows<CGUIAnimationButton3>;
    static constexpr SPropertyRow kLooks[] = {
        R::Custom<nEPT_Object, Rows::State<kNormal>, Rows::SetState<kNormal>>(u"m_pNormalState", u"Normal State"),
        R::Custom<nEPT_Object, Rows::State<kOver>, Rows::SetState<kOver>>(u"m_pOverState", u"Over State"),
        R::Custom<nEPT_Object, Rows::State<kPressed>, Rows::SetState<kPressed>>(u"m_pPressState", u"Click State"),
        R::Custom<nEPT_Object, Rows::State<kDisabled>, Rows::SetState<kDisabled>>(u"m_pDisableState",
                                                                                  u"Disable State"),
    };
    // The order of the joined parts is the order of the rows. The tables are static because a
    // reference to one is returned and must outlive the call.
    static constexpr auto kRows = PropertyRows_Join(K::Head(), K::CommandIDs(), kLooks, K::Tail());
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
