// The objects library registers the text kinds and the message templates
// under their factory ids, names and class ids; the handler base has none.
#include <gtest/gtest.h>

#include "foundation/KindTable.h"
#include "scene/CGLevelObject.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/KindTableKit.h"

namespace KV3 {
namespace {

// Each kind is checked from two sides: the entry that the table holds, and the object that the
// entry makes. Comparing both class ids catches an entry whose creator builds an object of another
// class.
TEST(TextKindsTableTest, EachKindIsMadeByItsIdWithItsNameAndClassId) {
    // The class ids mix hexadecimal and decimal: 1113 is 0x459 and 1051 is 0x41B, so they lie
    // close to the others.
    const SExpectedKind kinds[] = {
        {EGLevObjCLSID_TextMessage, u"Text Message", 0x41A},
        {EGLevObjCLSID_TextString, u"Text String", 0x419},
        {EGLevObjCLSID_BalonTextMessage, u"Balon Text Message", 0x453},
        {EGLevObjCLSID_Replace, u"Replace", 1113},
        {EGLevObjCLSID_SendMsgToBlackBar, u"Send Message to BlackBar", 1051},
    };
    const TKindTable<CGLevelObject>& table = CGLevelObject::Kinds();
    for (const SExpectedKind& kind : kinds) {
        SCOPED_TRACE("kind " + std::to_string(kind.id));
        const auto* entry = table.Find(kind.id);
        // A fatal check, because the next lines read through the entry.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(kind_table_kit::Utf8(entry->name), kind_table_kit::Utf8(kind.name));
        EXPECT_EQ(entry->classId, kind.classId);
        objtest::Held<CGLevelObject> object(table.Create(kind.id));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClassID(), kind.classId);
        EXPECT_EQ(object->GetCLSID(), kind.id);
    }
    // An id with no entry gives null from Find, not a placeholder entry.
    EXPECT_EQ(table.Find(EGLevObjCLSID_Unnamed), nullptr) << "the handler base is never made";
}

}  // namespace
}  // namespace KV3
