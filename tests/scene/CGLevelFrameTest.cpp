// Frames: defaults and properties, the object list with inventory orders and
// listeners, namespaces, child frames and paths, variable and production
// searches (by the list walk and by the name indexes of a query pass),
// letter binding against a frame, and the clean-up.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGEventArray.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGNameIndex.h"
#include "scene/CGNamespace.h"
#include "scene/CGProduction.h"
#include "scene/FrameFlags.h"
#include "scene/IGCmdListener.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/scene/LevelObjectTestSupport.h"

namespace KV3 {
namespace {

using objtest::Held;
using objtest::NamedObject;

// The default order -1 means no inventory order: adding the object to a frame leaves it at -1,
// while an order that is set gets lowered.
Held<NamedObject> LevelFrameNamed(const char16_t* name, int32_t order = -1) {
    Held<NamedObject> object(new NamedObject(name));
    object->m_nInventoryOrder = order;
    return object;
}

Held<CGBasicLogicVariable> Variable(const char16_t* name, bool value) {
    Held<CGBasicLogicVariable> variable(CGBasicLogicVariable::CreateByKind(CGBasicLogicVariable::kPlain));
    variable->m_strName.Assign(name);
    variable->SetValue(value);
    return variable;
}

// The enabled state decides whether the frame's searches by name look into the namespace.
Held<CGNamespace> LevelFrameNamespace(const char16_t* name, bool enabled) {
    Held<CGNamespace> ns(new CGNamespace());
    ns->m_strID.Assign(name);
    ns->SetEnabled(enabled);
    return ns;
}

// A frame on the heap cleaned before it is released, so its children (which
// hold it) let go of it.
struct Tree {
    explicit Tree(const char16_t* name) : root(new CGLevelFrame()) { root->SetName(name); }
    ~Tree() { root->CleanUp(); }
    // The returned pointer is kept alive by the parent, not by the caller. A test that removes the
    // child from the tree has to take its own reference first.
    CGLevelFrame* Child(CGLevelFrame* parent, const char16_t* name) {
        Held<CGLevelFrame> child(new CGLevelFrame());
        child->SetName(name);
        parent->AddChildFrame(child.get());
        return child.get();
    }
    Held<CGLevelFrame> root;
};

// Keeps the command codes in the order they arrive, so a test can check both how many were sent
// and which.
class CountingListener final : public IGCmdListener {
public:
    void OnCmd(int32_t command, void*) override { commands.push_back(command); }
    std::vector<int32_t> commands;
};

TEST(CGLevelFrameTest, DefaultsAndPropertyTable) {
    // Nothing is added to this frame, so it can leave the stack without a clean-up.
    CGLevelFrame frame;
    EXPECT_EQ(frame.GetClassID(), 0x400);
    EXPECT_EQ(frame.m_nFlags, 0x28u);
    EXPECT_EQ(frame.m_blVisible, 1);
    EXPECT_EQ(frame.m_blOnDemandLoading, 1);
    EXPECT_EQ(frame.m_blDrawWithParent, 0);
    EXPECT_FLOAT_EQ(frame.m_fFadeInAlphaSpeed, 0.8f);
    EXPECT_FLOAT_EQ(frame.m_fFadeOutAlphaSpeed, 2.5f);
    EXPECT_FLOAT_EQ(frame.m_fCloseTimer, -1.0f);
    EXPECT_FLOAT_EQ(frame.m_fLockBalloonTimer, -1.0f);
    EXPECT_EQ(frame.m_nFrameType, EGFrameType_Hub);
    EXPECT_FLOAT_EQ(frame.GetEffectiveAlpha(), 1.0f);
    EXPECT_EQ(frame.GetLogicVMRef(), nullptr);

    struct Row {
        const char16_t* name;
        int32_t type;
        const char16_t* caption;
    };
    // The rows stand in index order: the name is asked for by index, then type and caption by that
    // name. The "Acive" spelling is part of the property keys, and PropertyWrites asks for the
    // same one, so the table has to match it letter for letter.
    const Row rows[] = {
        {u"Common properties", nEPT_GroupBegin, u"Common properties"},
        {u"m_strName", nEPT_String, u"Frame Name"},
        {u"m_strDescription", nEPT_String, u"Description"},
        {u"m_nFrameType", nEPT_Enum, u"Frame Type"},
        {u"m_strBorderID", nEPT_String, u"Border ID"},
        {u"m_blVisible", nEPT_Bool, u"Visible"},
        {u"m_blDrawWithParent", nEPT_Bool, u"Draw with Parent"},
        {u"m_blOnDemandLoading", nEPT_Bool, u"OnDemand Loading"},
        {u"m_nFlags", nEPT_Flags, u"Flags"},
        {u"m_fFadeInAlphaSpeed", nEPT_Float, u"FadeInAlphaSpeed"},
        {u"m_fFadeOutAlphaSpeed", nEPT_Float, u"FadeOutAlphaSpeed"},
        {u"m_strLockedDialogId", nEPT_String, u"Locked Dialog Name"},
        {u"m_strLockedDialogText", nEPT_String, u"Locked Dialog Text"},
        {u"m_strOnCloseSetActiveFramePath", nEPT_String, u"OnClose SetActiveFramePath"},
        {u"bl_OnActiveEvents", nEPT_Bool, u"Enable OnActiveEvents"},
        {u"m_pOnAciveEvents", nEPT_Object, u"m_pOnAciveEvents"},
        {u"bl_OnCloseEvents", nEPT_Bool, u"Enable OnCloseEvents"},
        {u"m_pOnCloseEvents", nEPT_Object, u"m_pOnCloseEvents"},
        {u"bl_RuntimeOnActiveEvents", nEPT_Bool, u"Enable RuntimeOnActiveEvents"},
        {u"m_pRuntimeOnAciveEvents", nEPT_Object, u"RuntimeOnAciveEvents"},
        {u"bl_RuntimeOnCloseEvents", nEPT_Bool, u"Enable RuntimeOnCloseEvents"},
        {u"m_pRuntimeOnCloseEvents", nEPT_Object, u"RuntimeOnCloseEvents"},
        {u"m_strAmbientSndFrameID", nEPT_String, u"Ambient Snd File"},
        {u"str_frame_path", nEPT_String, u"Frame Path [Read Only]"},
        {u"__Common properties", nEPT_GroupEnd, u"__Common properties"},
    };
    // A wrong count stops the test here, before the loop pairs rows with the wrong properties.
    ASSERT_EQ(frame.GetPropertyCount(), 25);
    for (int32_t i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::u16string(frame.GetPropertyName(i)), rows[i].name);
        EXPECT_EQ(frame.GetPropertyType(rows[i].name), rows[i].type);
        EXPECT_EQ(std::u16string(frame.GetPropertyCaption(rows[i].name)), rows[i].caption);
    }
    EXPECT_EQ(frame.GetEnumCount(u"m_nFrameType"), 11);
    EXPECT_EQ(frame.GetFlagCount(u"m_nFlags"), 10);
    EXPECT_EQ(std::u16string(frame.GetEditorKind(u"m_strOnCloseSetActiveFramePath")), u"CGString_FramePath");
    EXPECT_EQ(std::u16string(frame.GetEditorKind(u"m_strLockedDialogId")), u"CGString_TemplateObjectName");
    EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    ExpectEditParamsConformance(frame, options);
}

TEST(CGLevelFrameTest, PropertyWrites) {
    Tree tree(u"Root");
    CGLevelFrame* hall = tree.Child(tree.root.get(), u"Hall");
    CEditParamValue value;
    // The combined flags are 0x80000004, which uses the top bit, so the value passes through a
    // signed int and comes back unchanged in the unsigned field.
    value.SetInt(static_cast<int32_t>(EGFrameFlags_Discovered | EGFrameFlags_Locked));
    ASSERT_TRUE(hall->SetProperty(u"m_nFlags", value));
    EXPECT_EQ(hall->m_nFlags, 0x80000004u);
    value.SetInt(EGFrameType_MiniZoom);
    ASSERT_TRUE(hall->SetProperty(u"m_nFrameType", value));
    EXPECT_EQ(hall->m_nFrameType, EGFrameType_MiniZoom);
    // SetFloat changes the type the value carries, and an enum property refuses a float even
    // though 1 could be a valid number for it.
    value.SetFloat(1.0f);
    EXPECT_FALSE(hall->SetProperty(u"m_nFrameType", value));
    EXPECT_FALSE(hall->SetProperty(u"m_nUnknown", value));

    // The path is put together from the names of the frame and its parents and has no field behind
    // it, so it can be read but the write below is refused.
    ASSERT_TRUE(hall->GetProperty(u"str_frame_path", value));
    EXPECT_EQ(std::u16string(value.m_strValue.GetText()), u"Root\\Hall\\");
    value.SetString(u"x");
    EXPECT_FALSE(hall->SetProperty(u"str_frame_path", value));

    // Switching an existing array on replaces it with an empty one.
    hall->m_pOnActiveEvents.Adopt(new CGEventArray());
    // Two references now exist, the one held here and the one of the array. The count is used
    // below to see whether the old array is really gone.
    Held<CGEvent> event(CGEvent::CreateByKind(EGLEID_CmdEvent));
    hall->m_pOnActiveEvents->Add(event.get());
    EXPECT_EQ(event->GetRefCount(), 2);
    value.SetBool(true);
    // Writing true builds a new array even when one is there, so whoever sets this property again
    // loses the events already in it.
    ASSERT_TRUE(hall->SetProperty(u"bl_OnActiveEvents", value));
    ASSERT_TRUE(hall->m_pOnActiveEvents);
    EXPECT_EQ(hall->m_pOnActiveEvents->GetCount(), 0);
    EXPECT_EQ(event->GetRefCount(), 1) << "the old array let its events go";
    // The property hands out the frame's own array and not a copy, so changes made through it
    // reach the frame.
    ASSERT_TRUE(hall->GetProperty(u"m_pOnAciveEvents", value));
    EXPECT_EQ(value.m_Object.Peek(), hall->m_pOnActiveEvents.Peek());
    // Writing false drops the array, and the property then reads as false: it reports whether an
    // array exists.
    value.SetBool(false);
    ASSERT_TRUE(hall->SetProperty(u"bl_OnActiveEvents", value));
    EXPECT_FALSE(hall->m_pOnActiveEvents);
    ASSERT_TRUE(hall->GetProperty(u"bl_OnActiveEvents", value));
    EXPECT_FALSE(value.m_blValue);
}

TEST(CGLevelFrameTest, ObjectListOrdersAndListeners) {
    CGLevelFrame frame;
    CountingListener listener;
    frame.AddCmdListener(&listener);
    // The same listener is added twice on purpose. The five additions below reach it five times,
    // not ten, so a second registration has no effect.
    frame.AddCmdListener(&listener);
    struct Case {
        int32_t order;
        int32_t insertAt;  // -1: AddChild
        int32_t expected;
    };
    // In these cases AddChild lowers a set order by 1 (300 to 299) and InsertChild lowers it by
    // 101 (300 to 199, 500 to 399), while -1 stays -1. Inserting at 2 and at 4 uses an index equal
    // to the list's length at that moment, which is allowed.
    const Case cases[] = {{300, -1, 299}, {-1, -1, -1}, {300, 2, 199}, {-1, 0, -1}, {500, 4, 399}};
    std::vector<Held<NamedObject>> objects;
    for (const Case& c : cases) {
        objects.push_back(LevelFrameNamed(u"o", c.order));
        NamedObject* object = objects.back().get();
        ASSERT_TRUE(c.insertAt < 0 ? frame.AddChild(object) : frame.InsertChild(c.insertAt, object));
        EXPECT_EQ(object->m_nInventoryOrder, c.expected) << c.order << " at " << c.insertAt;
        EXPECT_EQ(Held<CGLevelFrame>(object->GetFrameRef()).get(), &frame);
    }
    // Command 0 arrives once for each object added, through AddChild and InsertChild alike.
    EXPECT_EQ(listener.commands, std::vector<int32_t>(5, 0));
    EXPECT_FALSE(frame.AddChild(nullptr));
    // The list has five objects here, so 7 lies past the end for an insertion, and 5 is one past
    // the last object for a removal.
    EXPECT_FALSE(frame.InsertChild(7, objects[0].get()));
    EXPECT_FALSE(frame.RemoveChildAt(5));

    // With listeners off the removal still happens and still clears the object's link to the
    // frame; just the notice is left out, so the count stays at 5.
    frame.EnableCmdListeners(false);
    ASSERT_TRUE(frame.RemoveChild(objects[0].get()));
    EXPECT_EQ(Held<CGLevelFrame>(objects[0]->GetFrameRef()).get(), nullptr);
    EXPECT_EQ(listener.commands.size(), 5u);
    frame.EnableCmdListeners(true);
    // This removes the object that was inserted at 0. With the first object already gone, the list
    // now holds the second, third and fifth objects of the table.
    ASSERT_TRUE(frame.RemoveChildAt(0));
    EXPECT_EQ(listener.commands.size(), 6u);

    // Swapping exchanges the inventory orders too.
    ASSERT_EQ(frame.GetChildCount(), 3);
    Held<CGLevelObject> first(frame.GetChild(0));
    Held<CGLevelObject> second(frame.GetChild(1));
    const int32_t firstOrder = first->m_nInventoryOrder;
    const int32_t secondOrder = second->m_nInventoryOrder;
    // The first object has the order -1 and the second 199. After the swap they have changed
    // places and carry 199 and -1, so each place in the list keeps the order it had.
    ASSERT_TRUE(frame.SwapChildren(0, 1));
    EXPECT_EQ(frame.IndexOfChild(first.get()), 1);
    EXPECT_EQ(first->m_nInventoryOrder, secondOrder);
    EXPECT_EQ(second->m_nInventoryOrder, firstOrder);
    EXPECT_FALSE(frame.SwapChildren(0, 9));
    // The objects left in the list hold the frame, so it has to be cleaned by hand before it
    // leaves the stack.
    frame.CleanUp();
}

TEST(CGLevelFrameTest, NamespacesTakeRemovalsAndReturnedObjects) {
    CGLevelFrame frame;
    Held<CGNamespace> off = LevelFrameNamespace(u"off", false);
    Held<CGNamespace> on = LevelFrameNamespace(u"on", true);
    // The disabled namespace goes in first, so a search that failed to skip it would find the
    // hidden cup before the shown one.
    ASSERT_TRUE(frame.AddNamespace(off.get()));
    ASSERT_TRUE(frame.AddNamespace(on.get()));
    EXPECT_EQ(off->PeekOwnerFrame(), &frame);
    Held<NamedObject> hidden = LevelFrameNamed(u"cup");
    Held<NamedObject> shown = LevelFrameNamed(u"cup");
    off->AddChild(hidden.get());
    on->AddChild(shown.get());
    EXPECT_EQ(Held<CGLevelObject>(frame.FindChildByName(u"cup")).get(), shown.get());
    // Looking up a namespace by its own name does not depend on whether it is enabled.
    EXPECT_EQ(Held<CGNamespace>(frame.FindNamespace(u"off")).get(), off.get());

    // An object of a disabled namespace still leaves it through the frame.
    ASSERT_TRUE(frame.RemoveChild(hidden.get()));
    EXPECT_EQ(off->GetChildCount(), 0);
    // The first call took the object out of its namespace, so a second finds it nowhere and fails.
    EXPECT_FALSE(frame.RemoveChild(hidden.get()));

    struct Case {
        const char16_t* remembered;
        bool ok;
        CGNamespace* into;  // null: the frame's own list
    };
    // ReturnObject goes by the namespace name the object remembers. A disabled namespace still
    // takes it back, an empty name means the frame's own list, and an unknown name fails without
    // falling back to that list.
    const Case cases[] = {{u"off", true, off.get()}, {u"", true, nullptr}, {u"gone", false, nullptr}};
    for (const Case& c : cases) {
        Held<NamedObject> object = LevelFrameNamed(u"key", 100);
        object->m_strNamespaceID.Assign(c.remembered);
        EXPECT_EQ(frame.ReturnObject(object.get()), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(object->m_nInventoryOrder, 99);
        // A returned object goes to the end of the list that takes it, whatever place it had
        // before.
        EXPECT_EQ(c.into ? c.into->IndexOfChild(object.get()) : frame.IndexOfChild(object.get()),
                  c.into ? c.into->GetChildCount() - 1 : frame.GetChildCount() - 1);
    }
    // Just the key with the empty name came here: the first went to its namespace and the third
    // was refused.
    EXPECT_EQ(frame.GetChildCount(), 1);

    // InsertChild through a namespace does not remember it: the object comes
    // back to the frame's own list.
    Held<NamedObject> inserted = LevelFrameNamed(u"ring");
    on->InsertChild(0, inserted.get());
    on->RemoveChild(inserted.get());
    ASSERT_TRUE(frame.ReturnObject(inserted.get()));
    // The key returned above has index 0, so the ring is placed after it.
    EXPECT_EQ(frame.IndexOfChild(inserted.get()), 1);

    // The order is now on, off. Removing off leaves one namespace at index 0, so the removal at
    // index 1 below is refused.
    ASSERT_TRUE(frame.SwapNamespaces(0, 1));
    EXPECT_EQ(frame.IndexOfNamespace(on.get()), 0);
    ASSERT_TRUE(frame.RemoveNamespace(off.get()));
    EXPECT_FALSE(frame.RemoveNamespaceAt(1));
    EXPECT_EQ(frame.GetNamespaceCount(), 1);
    frame.CleanUp();
    // A namespace still points to its frame after the frame's clean-up, so both are cleaned here
    // while the frame exists. The clean-up of the frame cannot reach off in any case, since it was
    // removed above.
    on->CleanUp();
    off->CleanUp();
}

TEST(CGLevelFrameTest, ChildFramesPathsAndCounts) {
    Tree tree(u"Root");
    CGLevelFrame* root = tree.root.get();
    EXPECT_EQ(root->CountFramesRecursive(), 1);
    CGLevelFrame* hall = tree.Child(root, u"Hall");
    CGLevelFrame* desk = tree.Child(hall, u"Desk");
    // FindConstructFrame is checked against this name below: it finds a direct child called "c".
    CGLevelFrame* construct = tree.Child(hall, u"c");
    CGLevelFrame* attic = tree.Child(root, u"Attic");
    // The count includes the frame it is asked of: Root, Hall, Desk, c and Attic make 5, and a
    // frame without children counts 1.
    EXPECT_EQ(root->CountFramesRecursive(), 5);
    EXPECT_EQ(desk->CountFramesRecursive(), 1);

    struct Case {
        const char16_t* path;
        CGLevelFrame* expected;
    };
    // The final backslash may be left out, but the path has to begin with the name of the frame
    // that is searched: "Hall" asked of Root finds nothing although Root has such a child. A null
    // path gives null.
    const Case cases[] = {
        {u"Root\\", root},          {u"Root", root},         {u"Root\\Hall\\", hall},
        {u"Root\\Hall", hall},      {u"Hall", nullptr},      {u"Root\\Hall\\Desk", desk},
        {u"Root\\Hall\\Desk\\", desk}, {u"Root\\Attic\\", attic}, {u"Root\\Cellar\\", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Held<CGLevelFrame> found(root->FindFrame(c.path));
        EXPECT_EQ(found.get(), c.expected) << (c.path ? std::u16string(c.path).size() : 0);
    }
    CGString path;
    ASSERT_TRUE(desk->GetPath(path, u"\\"));
    EXPECT_EQ(std::u16string(path.GetText()), u"Root\\Hall\\Desk\\");
    EXPECT_TRUE(desk->IsDescendantOf(root));
    // A frame does not count as its own descendant.
    EXPECT_FALSE(desk->IsDescendantOf(desk));
    EXPECT_FALSE(attic->IsDescendantOf(hall));
    EXPECT_EQ(Held<CGLevelFrame>(hall->FindConstructFrame()).get(), construct);
    // The frame "c" sits one level further down, under Hall, and the search from Root does not go
    // that deep.
    EXPECT_EQ(Held<CGLevelFrame>(root->FindConstructFrame()).get(), nullptr);
    // GetParent returns a counted reference, which is held to release it again; GetLetterParent
    // returns a plain pointer that needs no release.
    EXPECT_EQ(Held<IGLVCAPI>(desk->GetParent()).get(), hall);
    EXPECT_EQ(desk->GetLetterParent(), hall);

    ASSERT_TRUE(hall->SwapChildFrames(0, 1));
    EXPECT_EQ(hall->IndexOfChildFrame(construct), 0);
    // Root may hold the last reference to Attic, so one is taken here before the removal; without
    // it the checks below could use a released frame.
    Held<CGLevelFrame> removed(root->GetChildFrame(root->IndexOfChildFrame(attic)));
    ASSERT_TRUE(root->RemoveChildFrame(attic));
    // Removal takes the frame out of the list but leaves its parent pointer as it was. The tree's
    // clean-up no longer reaches this frame, so it is cleaned separately.
    EXPECT_EQ(removed->PeekParent(), root);
    removed->CleanUp();
    // Hall is the single child left, at index 0. The count below is then 4: Root, Hall, Desk and
    // c.
    EXPECT_FALSE(root->RemoveChildFrameAt(1));
    EXPECT_EQ(root->CountFramesRecursive(), 4);
}

TEST(CGLevelFrameTest, VariablesAndProductionsAskEnabledNamespacesFirst) {
    CGLevelFrame frame;
    Held<CGNamespace> off = LevelFrameNamespace(u"off", false);
    Held<CGNamespace> on = LevelFrameNamespace(u"on", true);
    frame.AddNamespace(off.get());
    frame.AddNamespace(on.get());
    Held<CGBasicLogicVariable> own = Variable(u"lit", false);
    // The same name as the frame's own variable but the other value, so the results show which of
    // the two lists was asked.
    Held<CGBasicLogicVariable> inOn = Variable(u"lit", true);
    Held<CGBasicLogicVariable> inOff = Variable(u"door", true);
    frame.AddVariable(own.get());
    on->AddVariable(inOn.get());
    off->AddVariable(inOff.get());
    struct Case {
        const char16_t* name;
        EGVarWant want;
        CGBasicLogicVariable* expected;
    };
    // For "lit" the enabled namespace answers first. When a false value is wanted its true
    // variable does not suit, so the search goes on to the frame's own list. "door" exists only in
    // the disabled namespace and is not found.
    const Case cases[] = {
        {u"lit", EGVarWant::Any, inOn.get()},   {u"lit", EGVarWant::True, inOn.get()},
        {u"lit", EGVarWant::False, own.get()},  {u"door", EGVarWant::Any, nullptr},
    };
    for (const Case& c : cases) {
        Held<CGBasicLogicVariable> found(frame.FindLetterVariable(c.name, c.want));
        EXPECT_EQ(found.get(), c.expected);
    }
    EXPECT_EQ(Held<CGBasicLogicVariable>(frame.FindFalseVariable(u"lit")).get(), own.get());

    auto* ownRule = new CGProduction();
    ownRule->m_strName.Assign(u"rule");
    auto* offRule = new CGProduction();
    offRule->m_strName.Assign(u"hidden");
    frame.AddProduction(ownRule);
    off->AddProduction(offRule);
    EXPECT_EQ(frame.FindProduction(u"rule"), ownRule);
    // The production is in the disabled namespace, so the frame does not find it, just as with the
    // variable "door".
    EXPECT_EQ(frame.FindProduction(u"hidden"), nullptr);
    EXPECT_EQ(frame.GetProduction(0), ownRule);
    EXPECT_FALSE(frame.AddProduction(nullptr));

    struct Op {
        int32_t code;
        bool value;
        bool before;
        bool after;
    };
    // Each row sets its own starting value, so the rows do not depend on one another. With false,
    // code 1 leaves a true variable true, while codes 2 and 4 turn it false; with true, codes 0
    // and 3 turn a false variable true.
    const Op ops[] = {{0, true, false, true}, {1, false, true, true}, {2, false, true, false},
                      {3, true, false, true}, {4, false, true, false}};
    // While this namespace is in the frame, "lit" is found there first. It has to go so that the
    // operations reach the frame's own variable, which is the one checked.
    frame.RemoveNamespace(on.get());
    for (const Op& op : ops) {
        own->SetValue(op.before);
        ASSERT_TRUE(frame.ApplyVariableOperation(u"lit", op.code, op.value));
        EXPECT_EQ(own->GetValue(), op.after) << op.code;
    }
    // The frame finds no variable of this name, so there is nothing to change and the call reports
    // false.
    EXPECT_FALSE(frame.ApplyVariableOperation(u"door", 0, true));
    frame.CleanUp();
    on->CleanUp();
    off->CleanUp();
}

TEST(CGLevelFrameTest, LettersBindThroughTheFrameAndItsParents) {
    Tree tree(u"Root");
    CGLevelFrame* hall = tree.Child(tree.root.get(), u"Hall");
    Held<NamedObject> rootDoor = LevelFrameNamed(u"door");
    rootDoor->m_nFlags = EGLevObjFlags_Enable;
    tree.root->AddChild(rootDoor.get());
    Held<NamedObject> hallKey = LevelFrameNamed(u"key");
    hallKey->m_nFlags = EGLevObjFlags_Enable;
    hall->AddChild(hallKey.get());

    CGSimpleLetter door;
    door.m_strName.Assign(u"door");
    // Hall has no door, so the letter goes up to the parent frame and binds the object there.
    ASSERT_TRUE(door.Bind(hall, 0, false));
    EXPECT_EQ(door.GetBoundObject(), rootDoor.get());
    CGSimpleLetter key;
    key.m_strName.Assign(u"key");
    ASSERT_TRUE(key.Bind(hall, 0, false));
    EXPECT_EQ(key.GetBoundObject(), hallKey.get());
    CGSimpleLetter lamp;
    lamp.m_strName.Assign(u"lamp");
    // Neither Hall nor Root has a lamp, and a failed bind leaves the letter unbound.
    EXPECT_FALSE(lamp.Bind(hall, 0, false));
    EXPECT_FALSE(lamp.IsBound());

    // A letter without a name binds the nearest frame's first named object
    // that suits the mask, before any variable; nameless objects are never
    // found.
    Held<NamedObject> nameless = LevelFrameNamed(u"");
    nameless->m_nFlags = EGLevObjFlags_Enable;
    // The nameless object has the wanted flag and stands first in the list, so it would be bound
    // if objects without a name were not passed over.
    hall->InsertChild(0, nameless.get());
    // The temporary holder ends with this statement; from then on the frame keeps the variable.
    hall->AddVariable(Variable(u"lit", true).get());
    CGSimpleLetter any;
    ASSERT_TRUE(any.Bind(hall, EGLevObjFlags_Enable, true));
    EXPECT_EQ(any.GetBoundObject(), hallKey.get());
    // The named objects in Hall and Root have the Enable flag and not Visible, so none suits this
    // mask and the variable is bound in their place. The same letter is used again, so the new
    // binding takes over from the old one.
    ASSERT_TRUE(any.Bind(hall, EGLevObjFlags_Visible, true));
    EXPECT_TRUE(any.GetBoundVariable() != nullptr);
}

// Searches by name inside a query pass, served by the frame's and the
// namespaces' name indexes, answer what the list walk outside a pass
// answers, through additions, removals, moves and renames between passes,
// with equal names taken in list order.
constexpr uint32_t kEnable = EGLevObjFlags_Enable;
constexpr uint32_t kVisible = EGLevObjFlags_Visible;

// Sets the whole flag word, so the object has exactly the flags given and the mask searches depend
// on nothing else.
Held<NamedObject> Flagged(const char16_t* name, uint32_t flags) {
    Held<NamedObject> object = LevelFrameNamed(name);
    object->m_nFlags = flags;
    return object;
}

// Own objects cup (Enable), lamp (Visible), cup (Enable, Visible), a
// nameless one; namespace "room" with key (Enable) and cup (Visible);
// variables lit (false), open (true), lit (true).
class NameSearchTest : public testing::Test {
protected:
    // The order of these additions fixes the labels in the expected lines: own0 to own3, room0 and
    // room1, var0 to var2.
    void SetUp() override {
        for (Held<NamedObject>& object : m_Own) m_Frame.AddChild(object.get());
        m_Room->m_strID.Assign(u"room");
        m_Frame.AddNamespace(m_Room.get());
        for (Held<NamedObject>& object : m_InRoom) m_Room->AddChild(object.get());
        for (Held<CGBasicLogicVariable>& variable : m_Variables) m_Frame.AddVariable(variable.get());
    }
    // Runs before the members are destroyed, so the frame lets go of its lists while the objects,
    // the variables and the room still exist. The room is cleaned by itself because the fixture
    // holds it too.
    void TearDown() override {
        m_Frame.CleanUp();
        m_Room->CleanUp();
    }

    // Every search inside a pass answers as the walk outside one; the
    // search results, inside the pass, in one line for the expectations.
    std::string Searches() {
        // A null name stands for any name: as built it finds own0, though not the nameless own3.
        // An empty name finds no object at all, not even the nameless one.
        const char16_t* names[] = {u"cup", u"lamp", u"key", u"lit", u"open", u"", nullptr, u"none"};
        // Each pair gives the flags an object must have and those it must not have. For cup as
        // built, Visible gives own2, because own0 has Enable alone, and Enable without Visible
        // gives own0.
        const uint32_t masks[][2] = {{0, 0}, {kEnable, 0}, {kVisible, 0}, {kEnable, kVisible}};
        const EGVarWant wants[] = {EGVarWant::Any, EGVarWant::True, EGVarWant::False};
        // Plain pointers are enough here: the lists keep the items alive, and nothing is added or
        // removed until both rounds of searches are done.
        std::vector<CGLevelObject*> walked;
        std::vector<CGBasicLogicVariable*> walkedVariables;
        for (const char16_t* name : names) {
            for (const auto& mask : masks)
                walked.push_back(Held<CGLevelObject>(m_Frame.FindChild(name, mask[0], mask[1])).get());
            for (const EGVarWant want : wants) {
                walkedVariables.push_back(Held<CGBasicLogicVariable>(m_Frame.FindLetterVariable(name, want)).get());
            }
        }
        // The pass lasts until the function returns. The searches above have to be finished before
        // it starts, as they supply the answers of the plain walk, and the next step changes the
        // lists after it has ended.
        const CGNameQueryPass pass;
        std::string line;
        // The two counters pair results by position, so these loops must visit names, masks and
        // wanted values in the same order as the ones above: 8 names give 32 object results and 24
        // variable results.
        size_t at = 0;
        size_t variableAt = 0;
        for (const char16_t* name : names) {
            for (const auto& mask : masks) {
                CGLevelObject* found = Held<CGLevelObject>(m_Frame.FindChild(name, mask[0], mask[1])).get();
                EXPECT_EQ(found, walked[at++]) << Label(found);
                line += Label(found) + " ";
            }
            for (const EGVarWant want : wants) {
                CGBasicLogicVariable* found = Held<CGBasicLogicVariable>(m_Frame.FindLetterVariable(name, want)).get();
                EXPECT_EQ(found, walkedVariables[variableAt++]);
                line += Label(found) + " ";
            }
            line += "| ";
        }
        return line;
    }

    // "own2", "room1", "var0" or "-".
    std::string Label(CEditParams* item) {
        // Labels follow the current place in the list and not the object: after a swap, own0 names
        // a different object than before.
        for (int32_t i = 0; i < m_Frame.GetChildCount(); ++i) {
            if (Held<CGLevelObject>(m_Frame.GetChild(i)).get() == item) return "own" + std::to_string(i);
        }
        for (int32_t i = 0; i < m_Room->GetChildCount(); ++i) {
            if (Held<CGLevelObject>(m_Room->GetChild(i)).get() == item) return "room" + std::to_string(i);
        }
        for (int32_t i = 0; i < m_Frame.GetVariableCount(); ++i) {
            if (Held<CGBasicLogicVariable>(m_Frame.GetVariable(i)).get() == item) return "var" + std::to_string(i);
        }
        // A "?" means an item was found that is in none of the three lists. No expected line
        // contains one, so such a result fails the test.
        return item ? "?" : "-";
    }

    // Declared first and so destroyed last, after the held objects, the room and the variables,
    // which may still refer to it.
    CGLevelFrame m_Frame;
    Held<CGNamespace> m_Room{new CGNamespace()};
    Held<NamedObject> m_Own[4] = {Flagged(u"cup", kEnable), Flagged(u"lamp", kVisible),
                                  Flagged(u"cup", kEnable | kVisible), Flagged(u"", kEnable | kVisible)};
    Held<NamedObject> m_InRoom[2] = {Flagged(u"key", kEnable), Flagged(u"cup", kVisible)};
    Held<CGBasicLogicVariable> m_Variables[3] = {Variable(u"lit", false), Variable(u"open", true),
                                                 Variable(u"lit", true)};
};

TEST_F(NameSearchTest, IndexedSearchesFollowEveryChangeOfTheLists) {
    struct Step {
        const char* what;
        std::function<void()> change;
        // Per name (cup lamp key lit open "" null none): objects with masks
        // 0, Enable, Visible, Enable and not Visible; variables any, true,
        // false.
        const char* expected;
    };
    // The steps build on each other, so a new one belongs at the end or the lines after it change.
    // The frame's own objects are asked before the room's: once a key with no flags is inserted
    // first, "key" gives own0 without a mask but room0 with Enable, since own0 does not suit.
    const Step steps[] = {
        {"as built", [] {},
         "own0 own0 own2 own0 - - - | own1 - own1 - - - - | room0 room0 - room0 - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own0 own1 own0 var0 var1 var0 | - - - - - - - | "},
        {"the first cup renamed", [this] { m_Own[0]->SetName(u"bowl"); },
         "own2 own2 own2 - - - - | own1 - own1 - - - - | room0 room0 - room0 - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own0 own1 own0 var0 var1 var0 | - - - - - - - | "},
        {"lamp renamed cup, in front of the other", [this] { m_Own[1]->m_strName.Assign(u"cup"); },
         "own1 own2 own1 - - - - | - - - - - - - | room0 room0 - room0 - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own0 own1 own0 var0 var1 var0 | - - - - - - - | "},
        {"the first two swapped", [this] { m_Frame.SwapChildren(0, 1); },
         "own0 own2 own0 - - - - | - - - - - - - | room0 room0 - room0 - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own1 own0 own1 var0 var1 var0 | - - - - - - - | "},
        {"a key inserted first", [this] { m_Frame.InsertChild(0, Flagged(u"key", 0).get()); },
         "own1 own3 own1 - - - - | - - - - - - - | own0 room0 - room0 - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own2 own1 own2 var0 var1 var0 | - - - - - - - | "},
        {"the front cup removed", [this] { m_Frame.RemoveChildAt(1); },
         "own2 own2 own2 - - - - | - - - - - - - | own0 room0 - room0 - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own1 own2 own1 var0 var1 var0 | - - - - - - - | "},
        {"the room disabled", [this] { m_Room->SetEnabled(false); },
         "own2 own2 own2 - - - - | - - - - - - - | own0 - - - - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own1 own2 own1 var0 var1 var0 | - - - - - - - | "},
        {"a nameless variable added, the first lit renamed",
         [this] {
             // A nameless variable answers to any name when nothing better suits. It is false, so
             // "cup" now gives var3 for any and for false, and nothing for true.
             m_Frame.AddVariable(Variable(u"", false).get());
             // The rename writes the name field directly, without telling the frame, so the next
             // pass has to notice it by itself. "lit" then gives var2, the third variable.
             m_Variables[0]->m_strName.Assign(u"dark");
         },
         "own2 own2 own2 - var3 - var3 | - - - - var3 - var3 | own0 - - - var3 - var3 | - - - - var2 var2 var3 | "
         "- - - - var1 var1 var3 | - - - - var3 - var3 | own0 own1 own2 own1 var0 var1 var0 | - - - - var3 - var3 | "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The change is made outside a pass, since the one inside Searches ended when that call
        // returned.
        step.change();
        EXPECT_EQ(Searches(), step.expected);
    }
}

TEST(CGLevelFrameTest, CleanUpLogsObjectsHeldElsewhere) {
    LogCapture log;
    // This reference outlives the frame, which makes the vase an object that is still held
    // elsewhere when the frame is cleaned.
    Held<NamedObject> kept = LevelFrameNamed(u"vase");
    kept->m_nCLSID = 1;
    {
        CGLevelFrame frame;
        frame.SetName(u"Hall");
        frame.AddChild(kept.get());
        frame.AddChild(LevelFrameNamed(u"plate").get());  // held by the frame alone
        Held<CGNamespace> ns = LevelFrameNamespace(u"ns", true);
        frame.AddNamespace(ns.get());
        frame.CleanUp();
        EXPECT_EQ(frame.GetChildCount(), 0);
        EXPECT_EQ(frame.GetNamespaceCount(), 0);
        // The clean-up also hides the frame, which is visible when new.
        EXPECT_EQ(frame.m_blVisible, 0);
        // The namespace has left the frame's list but still points to the frame, so it is cleaned
        // inside this block, before the frame is gone.
        EXPECT_EQ(ns->PeekOwnerFrame(), &frame);
        ns->CleanUp();
    }
    const std::string text = log.Text();
    EXPECT_NE(text.find("CGLevelFrame::CleanUp(Hall) ["), std::string::npos) << text;
    // The 1 is the reference held by this test; the frame's own is not counted in the message.
    EXPECT_NE(text.find("].vase, n_refs = 1 \n"), std::string::npos) << text;
    // No one but the frame held the plate, so it goes with the clean-up and is not reported.
    EXPECT_EQ(text.find("plate"), std::string::npos) << text;
}

}  // namespace
}  // namespace KV3
