// The cash machine's pieces and receivers: property blocks, hit areas,
// label texts and the label switch, clones, inner rectangles, records with
// the embedded text line and the two-stream state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/CRecordTransfer.h"
#include "minigames/freeform/CGGameCashMachineElement.h"
#include "minigames/freeform/CGGameCashMachineReceiverElement.h"
#include "objects/CGTextStringLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/Counted.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using Static = CGGameCashMachineStatic;
using Element = CGGameCashMachineElement;
using Receiver = CGGameCashMachineReceiverElement;
template <class T>
using Counted = kv3test::Counted<T>;

// The square is centred on the origin, so a piece's position is the middle of its look: Quad(8)
// reaches from -8 to 8 on both axes and is 16 wide.
Counted<CGExpSimpleGeometryR> Quad(float half) { return kv3test::QuadGeometry({-half, -half, half, half, 0.0f}); }

// A bill of value 5 at (10, 20, 0.5) with every look and a sound name.
Counted<Element> Bill() {
    // The fields get values unlike those of a fresh element, whose palette index is -1 for
    // example, so a value lost by a save, a load or a clone shows up as a difference. A field
    // added to the element should get a telling value here too.
    Counted<Element> bill(Element::Make());
    bill->m_vPos = {10.0f, 20.0f, 0.5f};
    bill->m_nValue = 5;
    bill->m_fShiftByY = 4.0f;
    bill->m_nElementsCount = 3;
    bill->m_nPaletteIndex = 2;
    bill->m_strSndFilename.Assign(u"coin.ogg");
    // One look fills all four slots. The local handle ends with this function, so the returned
    // bill relies on its own holders to keep the look alive.
    Counted<CGExpSimpleGeometryR> look = Quad(8.0f);
    bill->m_pNormalGeometry.Assign(look.get());
    bill->m_pOverGeometry.Assign(look.get());
    bill->m_pMouseGeometry.Assign(look.get());
    bill->m_pReceiverGeometry.Assign(look.get());
    return bill;
}

// A receiver of destination 9 with a label and a counter name.
Counted<Receiver> LabelledReceiver() {
    Counted<Receiver> receiver(Receiver::Make());
    receiver->m_nFinishValue = 9;
    receiver->m_v3Margin = {2.0f, 3.0f, 4.0f};
    receiver->m_strCounterLOID.Assign(u"sum");
    // Unlike Quad, this box starts at the origin and runs to (100, 50). The inner rectangle test
    // relies on these edges, and they can be read straight off its expected numbers.
    Counted<CGExpSimpleGeometryR> box = kv3test::QuadGeometry({0.0f, 0.0f, 100.0f, 50.0f, 0.0f});
    receiver->m_pNormalGeometry.Assign(box.get());
    // The label has to be switched on before it is touched: PeekLabel gives null while it is off,
    // and the next two lines write through that pointer.
    receiver->EnableLabel(true);
    receiver->PeekLabel()->m_vPos = {50.0f, -10.0f, 0.0f};
    receiver->PeekLabel()->m_strFontName.Assign(u"Font_small");
    return receiver;
}

// Taking the base type lets one helper serve plain pieces, elements and receivers. The bytes are
// used in two ways: compared whole, to tell whether two pieces hold the same recorded values, and
// measured, to find where the part of a derived class begins.
std::vector<uint8_t> RecordOf(Static& piece) {
    return testing_support::RecordBytes([&](CGFile& file) { return piece.Save(&file); });
}

template <class T>
bool LoadsInto(T& fresh, const std::vector<uint8_t>& bytes, size_t size) {
    // Only the first `size` bytes go into the file, and success asks for two things: Load returns
    // true and the file then stands exactly at `size`. A reader that stops early and leaves bytes
    // over therefore fails here as well, which a check of Load alone would miss.
    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    testing_support::RecordKitFill(file, bytes, size);
    return fresh.Load(&file, kv3test::DevicelessRenderer(), false) && file.Tell() == size;
}

TEST(CashMachinePieces, PropertyBlocksAndConformance) {
    Counted<Static> plain(new Static());
    Counted<Element> element(Element::Make());
    Counted<Receiver> receiver(Receiver::Make());
    // The six properties of the plain piece come first in both derived blocks: 6 + 5 of its own
    // make the element's 11, and 6 + 6 make the receiver's 12. A new base property shifts every
    // derived index below.
    EXPECT_EQ(plain->GetPropertyCount(), 6);
    EXPECT_EQ(element->GetPropertyCount(), 11);
    EXPECT_EQ(receiver->GetPropertyCount(), 12);
    const char* elementNames[] = {"m_vPos",          "m_pNormalGeometry", "m_pOverGeometry",  "m_pMouseGeometry",
                                  "m_strSndFilename", "m_blGameOverCondition", "m_pReceiverGeometry", "m_nValue",
                                  "m_fShiftByY",      "m_blIsCoin",        "m_nElementsCount"};
    for (int32_t i = 0; i < 11; ++i) EXPECT_EQ(Narrow(element->GetPropertyName(i)), elementNames[i]) << i;
    const char* receiverNames[] = {"m_nFinishValue", "m_v3Margin", "m_blLabel", "m_pLabel", "m_strCounterLOID",
                                   "m_blUseDigitsInLabel"};
    // The receiver's own names start at index 6, right after the base block.
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Narrow(receiver->GetPropertyName(6 + i)), receiverNames[i]) << i;
    EXPECT_EQ(Narrow(receiver->GetPropertyCaption(u"m_nFinishValue")), "Destanation Value");
    // This name is listed but has no value behind it: its type is nEPT_None, its caption falls
    // back to the name itself, and both reading and writing it are refused. Code that walks the
    // names must therefore cope with one that cannot be read.
    EXPECT_EQ(Narrow(element->GetPropertyCaption(u"m_blGameOverCondition")), "m_blGameOverCondition");
    EXPECT_EQ(element->GetPropertyType(u"m_blGameOverCondition"), nEPT_None);
    CEditParamValue value;
    EXPECT_FALSE(element->GetProperty(u"m_blGameOverCondition", value));
    value.SetBool(true);
    EXPECT_FALSE(element->SetProperty(u"m_blGameOverCondition", value));
    for (const char16_t* name : {u"m_pNormalGeometry", u"m_pOverGeometry", u"m_pMouseGeometry"}) {
        EXPECT_EQ(receiver->GetPropertyClassID(name), 0x300);
    }
    EXPECT_EQ(element->GetPropertyClassID(u"m_pReceiverGeometry"), 0x300);
    // The label property answers class id 0 although it takes an object, so the id does not tell a
    // caller which class is accepted. The setter does that check itself and refuses an object that
    // is not a text line.
    EXPECT_EQ(receiver->GetPropertyClassID(u"m_pLabel"), 0);
    EXPECT_EQ(element->GetPropertyClassID(u"m_nValue"), 0);
    EXPECT_EQ(element->GetClassID(), 0);
    testing_support::EditParamsConformanceOptions options;
    // Needed for m_blGameOverCondition, which is listed without a type.
    options.allowUntypedNames = true;
    options.unknownCaptionIsName = true;
    // The casts give the three pointers one common type; without them the braced list has no
    // single element type and the loop does not compile.
    for (CEditParams* object : {static_cast<CEditParams*>(plain.get()), static_cast<CEditParams*>(element.get()),
                                static_cast<CEditParams*>(receiver.get())}) {
        testing_support::ExpectEditParamsConformance(*object, options);
    }
}

TEST(CashMachinePieces, OnlyTheNormalAndOverLooksAreHit) {
    // At (100, 50) this look covers x from 90 to 110 and y from 40 to 60. So (109, 59) and (91,
    // 41) lie one unit inside opposite corners, and (111, 50) lies one unit outside the right
    // edge.
    Counted<CGExpSimpleGeometryR> look = Quad(10.0f);
    struct SCase {
        bool normal, over, others;
        float x, y;
        bool hit;
    };
    const SCase cases[] = {
        {false, false, true, 100.0f, 50.0f, false},  // carried and receiver looks only: never hit
        {true, false, false, 109.0f, 59.0f, true},   // the normal look, moved to the position
        {false, true, false, 91.0f, 41.0f, true},    // the over look alone
        {true, true, false, 111.0f, 50.0f, false},   // beside both
        {true, false, false, 10.0f, 0.0f, false},    // where the look lies before the move
    };
    for (const SCase& c : cases) {
        // Each case starts with a new piece, so a look given in one case cannot make a later one
        // hit.
        Counted<Element> piece(Element::Make());
        piece->m_vPos = {100.0f, 50.0f, 0.0f};
        if (c.normal) piece->m_pNormalGeometry.Assign(look.get());
        if (c.over) piece->m_pOverGeometry.Assign(look.get());
        if (c.others) {
            // The carried and receiver looks use the same square, which would cover the tested
            // point if it counted. The miss therefore comes from the kind of look and not from its
            // size or place.
            piece->m_pMouseGeometry.Assign(look.get());
            piece->m_pReceiverGeometry.Assign(look.get());
        }
        EXPECT_EQ(piece->HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

TEST(CashMachinePieces, LabelTextsShowTheAmountsAndTheRelation) {
    struct SCase {
        int32_t current, destination;
        bool digits;
        const char* text;
    };
    // With the digits off only the two numbers go; the sign keeps the space on either side. The
    // sign compares the amount with the destination, so 7 against 9 gives \"<\" and 11 against 9
    // gives \">\".
    const SCase cases[] = {
        {7, 9, true, "7 < 9"},  {9, 9, true, "9 = 9"},   {11, 9, true, "11 > 9"},
        {7, 9, false, " < "},   {9, 9, false, " = "},    {-3, 0, true, "-3 < 0"},
    };
    for (const SCase& c : cases) {
        Counted<Receiver> receiver(Receiver::Make());
        // The fields are set directly and no label is switched on or updated: LabelText works from
        // the values as they stand at the call, so it can be asked at any time.
        receiver->m_nCurrentValue = c.current;
        receiver->m_nFinishValue = c.destination;
        receiver->m_blUseDigitsInLabel = c.digits ? 1 : 0;
        EXPECT_EQ(Narrow(receiver->LabelText().GetText()), c.text);
    }
}

TEST(CashMachinePieces, TurningTheTextOffAndOnGivesAnEmptyNewLabel) {
    Counted<Receiver> receiver = LabelledReceiver();
    // This pointer is only good until the label is switched off. It is not compared with the later
    // label, since a new object may get the same address; the blank position and font below tell
    // the two apart.
    CGTextStringLevelObject* first = receiver->PeekLabel();
    ASSERT_NE(first, nullptr);
    CEditParamValue off;
    off.SetBool(false);
    ASSERT_TRUE(receiver->SetProperty(u"m_blLabel", off));
    EXPECT_EQ(receiver->PeekLabel(), nullptr);
    // With the label off there is no text line to write to, and the update has to get through that
    // case quietly.
    receiver->UpdateLabel();
    CEditParamValue on;
    on.SetBool(true);
    ASSERT_TRUE(receiver->SetProperty(u"m_blLabel", on));
    ASSERT_NE(receiver->PeekLabel(), nullptr);
    // The helper had put the label at y = -10 with the font \"Font_small\". Zero and an empty name
    // show that switching on makes a new text line and does not bring the old one back.
    EXPECT_EQ(receiver->PeekLabel()->m_vPos.y, 0.0f) << "the old label's settings are gone";
    EXPECT_EQ(Narrow(receiver->PeekLabel()->m_strFontName.GetText()), "");
    Counted<CGTextStringLevelObject> own(new CGTextStringLevelObject());
    EXPECT_TRUE(receiver->SetProperty(u"m_pLabel", kv3test::ObjectValue(own.get())));
    // The same address means that the receiver holds the given object itself, not a copy of it, so
    // later changes to `own` would show in the receiver.
    EXPECT_EQ(receiver->PeekLabel(), own.get());
    Counted<Element> other(Element::Make());
    EXPECT_FALSE(receiver->SetProperty(u"m_pLabel", kv3test::ObjectValue(other.get()))) << "not a text line";
    // A refused object must leave the held label in place; the setter may not drop the old one
    // before it has checked the new one.
    EXPECT_EQ(receiver->PeekLabel(), own.get());
}

TEST(CashMachinePieces, ClonesCarryTheValuesAndLeaveTheSourceAlone) {
    Counted<Receiver> source = LabelledReceiver();
    source->m_nCurrentValue = 4;
    // The record taken here is compared again after the copy has been changed. If clone and source
    // shared the label or a string, the changes to the copy would show up in the source's bytes.
    const std::vector<uint8_t> before = RecordOf(*source);
    Counted<Receiver> copy(source->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_nFinishValue, 9);
    EXPECT_EQ(copy->m_nCurrentValue, 4);
    EXPECT_EQ(copy->m_v3Margin, source->m_v3Margin);
    EXPECT_EQ(Narrow(copy->m_strCounterLOID.GetText()), "sum");
    // The two kinds of owned object are treated differently: looks are shared by pointer, while
    // the label is duplicated, because each receiver writes its own text and position into it.
    EXPECT_EQ(copy->m_pNormalGeometry.Peek(), source->m_pNormalGeometry.Peek()) << "looks are shared";
    ASSERT_NE(copy->PeekLabel(), nullptr);
    EXPECT_NE(copy->PeekLabel(), source->PeekLabel()) << "a label of its own";
    EXPECT_EQ(copy->PeekLabel()->m_vPos, source->PeekLabel()->m_vPos);
    EXPECT_EQ(Narrow(copy->PeekLabel()->m_strFontName.GetText()), "Font_small");
    // One change of each sort: a plain number, a string and a value inside the label object.
    copy->m_nFinishValue = 1;
    copy->m_strCounterLOID.Assign(u"other");
    copy->PeekLabel()->m_vPos.x = -1.0f;
    EXPECT_EQ(RecordOf(*source), before);

    Counted<Element> bill = Bill();
    bill->m_nDisplayState = Static::kInReceiver;
    bill->m_fAlpha = 0.5f;
    Counted<Element> piece(bill->Clone());
    EXPECT_EQ(piece->m_pReceiverGeometry.Peek(), bill->m_pReceiverGeometry.Peek()) << "looks are shared";
    EXPECT_EQ(piece->m_nDisplayState, Static::kNormal) << "display state, alpha and palette index stay their own";
    EXPECT_EQ(piece->m_fAlpha, 1.0f);
    EXPECT_EQ(piece->m_nPaletteIndex, -1);
    // The clone starts with palette index -1, so the index is evened out before the records are
    // compared. Display state and alpha still differ at this point (in receiver against normal,
    // 0.5 against 1), so equal bytes also show that the record stores neither of them.
    piece->m_nPaletteIndex = bill->m_nPaletteIndex;
    EXPECT_EQ(RecordOf(*piece), RecordOf(*bill)) << "every recorded value carried over";
}

TEST(CashMachinePieces, InnerRectIsTheNormalLookShrunkByTheMargins) {
    Counted<Receiver> receiver = LabelledReceiver();
    // The margin's x is taken off the left, its y off the right, and its z off both top and
    // bottom. From the box (0, 0)-(100, 50) and the margin (2, 3, 4) this gives left 0 + 2 = 2,
    // right 100 - 3 = 97, top 0 + 4 = 4 and bottom 50 - 4 = 46.
    EXPECT_EQ(receiver->GetInnerRect(), (CGRect{2.0f, 4.0f, 97.0f, 46.0f, 0.0f}));
    receiver->m_pNormalGeometry.Release();
    // Without a normal look the margins are applied to an empty rectangle, so the right edge (-3)
    // lies left of the left edge (2). The method does not clamp this, and callers may get a
    // negative width or height.
    EXPECT_EQ(receiver->GetInnerRect(), (CGRect{2.0f, 4.0f, -3.0f, -4.0f, 0.0f})) << "a zero area turned inside out";
}

TEST(CashMachinePieces, RecordsRoundTripWithTheEmbeddedTextLine) {
    Counted<Element> bill = Bill();
    const std::vector<uint8_t> billRecord = RecordOf(*bill);
    // The reading side starts from a newly made piece, so whatever it writes back has come out of
    // the record and not from the object that was saved.
    testing_support::ExpectRecordRoundTrip([&](CGFile& file) { return bill->Save(&file); },
                                           [](CGFile& in, CGFile& out) {
                                               Counted<Element> read(Element::Make());
                                               return read->Load(&in, kv3test::DevicelessRenderer(), false) &&
                                                      read->Save(&out);
                                           });
    Counted<Receiver> receiver = LabelledReceiver();
    const std::vector<uint8_t> receiverRecord = RecordOf(*receiver);
    testing_support::ExpectRecordRoundTrip([&](CGFile& file) { return receiver->Save(&file); },
                                           [](CGFile& in, CGFile& out) {
                                               Counted<Receiver> read(Receiver::Make());
                                               return read->Load(&in, kv3test::DevicelessRenderer(), false) &&
                                                      read->Save(&out);
                                           });
    Counted<Receiver> read(Receiver::Make());
    // This load checks values and not only bytes: a label must have been created while reading,
    // and its font name must have reached it.
    ASSERT_TRUE(LoadsInto(*read, receiverRecord, receiverRecord.size()));
    ASSERT_NE(read->PeekLabel(), nullptr);
    EXPECT_EQ(Narrow(read->PeekLabel()->m_strFontName.GetText()), "Font_small");
    EXPECT_EQ(Narrow(read->m_strCounterLOID.GetText()), "sum");
    // A fresh object is used for each shortened record, so nothing read from one cut can help the
    // next one to succeed.
    testing_support::ExpectEveryTruncationFails(billRecord, [&](CGFile& file) {
        Counted<Element> cut(Element::Make());
        return cut->Load(&file, kv3test::DevicelessRenderer(), false);
    });
    testing_support::ExpectEveryTruncationFails(receiverRecord, [&](CGFile& file) {
        Counted<Receiver> cut(Receiver::Make());
        return cut->Load(&file, kv3test::DevicelessRenderer(), false);
    });
}

// The label's class id sits right after the base part, the receiver's
// version, destination, margin, label byte and present word.
TEST(CashMachinePieces, ALabelRecordOfAnotherClassFailsTheReceiver) {
    Counted<Receiver> receiver = LabelledReceiver();
    std::vector<uint8_t> record = RecordOf(*receiver);
    // A plain piece with the same look measures the base part, whose length depends on its looks
    // and sound name. The receiver has just the normal look set, so copying that one is enough. If
    // LabelledReceiver gets another look or a sound, `head` must get it as well.
    Counted<Static> head(new Static());
    head->m_pNormalGeometry = receiver->m_pNormalGeometry;
    // After the base part come 4 + 4 + 12 + 1 + 4 = 25 bytes before the class id.
    const size_t at = RecordOf(*head).size() + 4 + 4 + 12 + 1 + 4;
    int32_t classId = 0;
    std::memcpy(&classId, record.data() + at, 4);
    // Checks the offset before anything is overwritten. If the layout changes, the test stops here
    // and does not go on to damage some other field and pass for the wrong reason.
    ASSERT_EQ(classId, 8) << "the text line's class id";
    classId = 9;
    // The record keeps its length and its other bytes, so the changed class id is what makes the
    // load fail.
    std::memcpy(record.data() + at, &classId, 4);
    Counted<Receiver> read(Receiver::Make());
    EXPECT_FALSE(LoadsInto(*read, record, record.size()));
}

// A version 1 element stops after the receiver look: no elements count.
TEST(CashMachinePieces, AVersionOneElementHasNoElementsCount) {
    Counted<Element> bill = Bill();
    std::vector<uint8_t> record = RecordOf(*bill);
    // The base part is measured again with a plain piece, this time with all three base looks and
    // the sound name, since the bill has them all. The receiver look belongs to the element's own
    // part and is left out, so `at` lands on the element's version word.
    Counted<Static> head(new Static());
    head->m_pNormalGeometry = bill->m_pNormalGeometry;
    head->m_pOverGeometry = bill->m_pOverGeometry;
    head->m_pMouseGeometry = bill->m_pMouseGeometry;
    head->m_strSndFilename.Assign(u"coin.ogg");
    const size_t at = RecordOf(*head).size();
    int32_t version = 1;
    std::memcpy(record.data() + at, &version, 4);
    // The count is the last word of the record, so cutting 4 bytes and writing version 1 gives a
    // complete older record. LoadsInto then also checks that the reader does not reach for the
    // missing word.
    record.resize(record.size() - 4);
    Counted<Element> read(Element::Make());
    ASSERT_TRUE(LoadsInto(*read, record, record.size()));
    // The bill was saved with a count of 3. The older record cannot carry it, so the piece falls
    // back to the count that asks for a random deal.
    EXPECT_EQ(read->m_nElementsCount, Element::kRandomCount);
    EXPECT_EQ(read->m_nValue, 5);
    EXPECT_TRUE(read->m_pReceiverGeometry);
}

TEST(CashMachinePieces, StatesRoundTripOverTwoStreamsAndEveryCutFails) {
    // The returned function holds the piece by reference and must not outlive it. It wraps each of
    // the two streams in a writer of its own; loadInto below mirrors it with readers, so the same
    // TransferState runs in both directions.
    auto saveOf = [](Static& piece) {
        return [&piece](CGFile& state, CGFile& second) {
            CRecordTransfer t = CRecordTransfer::Writer(state);
            CRecordTransfer r = CRecordTransfer::Writer(second);
            return piece.TransferState(&t, &r, nullptr, false);
        };
    };
    auto loadInto = [](Static& piece, CGFile& state, CGFile& second) {
        CRecordTransfer t = CRecordTransfer::Reader(state);
        CRecordTransfer r = CRecordTransfer::Reader(second);
        return piece.TransferState(&t, &r, kv3test::DevicelessRenderer(), false);
    };
    Counted<Element> bill = Bill();
    // A text line's state holds where its own part of the second stream
    // starts: a receiver read back once writes it where it stands.
    Counted<Receiver> receiver(Receiver::Make());
    {
        // The labelled receiver lives only inside this block. What the outer receiver keeps was
        // read from the streams and does not depend on it.
        Counted<Receiver> first = LabelledReceiver();
        const testing_support::StateBytes bytes = testing_support::StateRecordBytes(saveOf(*first));
        CGMemFile state(256, GENERIC_READ | GENERIC_WRITE);
        CGMemFile second(256, GENERIC_READ | GENERIC_WRITE);
        testing_support::RecordKitFill(state, bytes.first, bytes.first.size());
        testing_support::RecordKitFill(second, bytes.second, bytes.second.size());
        ASSERT_TRUE(loadInto(*receiver, state, second));
    }
    for (Static* piece : {static_cast<Static*>(bill.get()), static_cast<Static*>(receiver.get())}) {
        const bool isReceiver = piece == receiver.get();
        // The return type is written out because the two branches make different classes; both are
        // handed on as the base type that the loop works with.
        auto fresh = [isReceiver]() -> Counted<Static> {
            return isReceiver ? Counted<Static>(Receiver::Make()) : Counted<Static>(Element::Make());
        };
        testing_support::ExpectStateRoundTrip(
            saveOf(*piece), [&](CGFile& stateIn, CGFile& secondIn, CGFile& stateOut, CGFile& secondOut) {
                Counted<Static> copy = fresh();
                return loadInto(*copy, stateIn, secondIn) && saveOf(*copy)(stateOut, secondOut);
            });
        const testing_support::StateBytes bytes = testing_support::StateRecordBytes(saveOf(*piece));
        // Both streams are cut, so a state whose first stream is whole must still fail when the
        // second is too short, and the other way round.
        testing_support::ExpectEveryStateCutFails(bytes.first, bytes.second, [&](CGFile& state, CGFile& second) {
            Counted<Static> copy = fresh();
            return loadInto(*copy, state, second);
        });
    }
    // The round trip above compares bytes; this last load looks at the values themselves. The new
    // receiver begins without the saved settings, so the label at x = 50, the destination 9 and
    // the look must all come from the streams.
    Counted<Receiver> back(Receiver::Make());
    const testing_support::StateBytes bytes = testing_support::StateRecordBytes(saveOf(*receiver));
    CGMemFile state(256, GENERIC_READ | GENERIC_WRITE);
    CGMemFile second(256, GENERIC_READ | GENERIC_WRITE);
    testing_support::RecordKitFill(state, bytes.first, bytes.first.size());
    testing_support::RecordKitFill(second, bytes.second, bytes.second.size());
    ASSERT_TRUE(loadInto(*back, state, second));
    ASSERT_NE(back->PeekLabel(), nullptr) << "a label is made for the held one's state";
    EXPECT_EQ(back->PeekLabel()->m_vPos.x, 50.0f);
    EXPECT_EQ(back->m_nFinishValue, 9);
    EXPECT_TRUE(back->m_pNormalGeometry);
}

}  // namespace
}  // namespace KV3
