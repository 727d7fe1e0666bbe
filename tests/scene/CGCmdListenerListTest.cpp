// A frame's command listeners: registration order, duplicates, and a place
// request passed through the listeners in turn.
#include <gtest/gtest.h>

#include <vector>

#include "scene/CGCmdListenerList.h"
#include "scene/IGCmdListener.h"

namespace KV3 {
namespace {

// Checks how a listener list hands a command to its listeners: in order of registration, once
// each, and with removals taking effect at once. The recording listeners share one log of Call
// entries, so the order across listeners can be compared as a single vector. A place request is
// answered by writing into the query that the data pointer leads to, and the tests read the answer
// from there after Notify returns.
struct Call {
    int id;
    int32_t command;
    void* data;
    bool operator==(const Call&) const = default;
};

// Records every command into a log shared by several listeners; when
// `answerCategory` matches a place request it answers like an inventory bar.
class RecordingListener final : public IGCmdListener {
public:
    // The log is held by reference and must outlive the listener. The default category -1 matches
    // none of the categories the tests ask for.
    RecordingListener(int id, std::vector<Call>& log, int32_t answerCategory = -1)
        : m_Id(id), m_Log(log), m_AnswerCategory(answerCategory) {}

    void OnCmd(int32_t command, void* data) override {
        // Logging comes before the filters below, so the log also counts requests that this
        // listener does not answer.
        m_Log.push_back({m_Id, command, data});
        if (command != EGInvCmd_PlaceObject) return;
        // The data pointer has no type of its own. Only for a place request is it known to be a
        // query, so the command test has to come before this cast.
        auto* query = static_cast<CGInvPlaceQuery*>(data);
        if (query->m_nCategory != m_AnswerCategory) return;
        query->m_fLeft = -10.0f * m_Id;
        query->m_fRight = 10.0f * m_Id;
        query->m_nInsertIndex = m_Id;
        // The id makes each answer recognisable: listener 2 leaves the edges -20 and 20, insert
        // index 2 and order key 2 * 100 - 1 = 199.
        query->m_nOrderKey = m_Id * 100 - 1;
    }

private:
    int m_Id;
    std::vector<Call>& m_Log;
    int32_t m_AnswerCategory;
};

TEST(CGCmdListenerList, NotifiesEveryListenerOnceInRegistrationOrder) {
    std::vector<Call> log;
    RecordingListener first(1, log), second(2, log);
    CGCmdListenerList list;
    list.Add(&second);
    list.Add(&first);
    list.Add(&second);  // already registered
    list.Add(nullptr);
    EXPECT_EQ(list.GetCount(), 2);

    int marker = 0;
    list.Notify(EGInvCmd_ObjectsChanged, nullptr);
    list.Notify(EGInvCmd_TextObjectReplaced, &marker);
    // Id 2 comes first because it was registered first, and adding it again neither moved nor
    // repeated it. Commands 0 and 7 are ObjectsChanged and TextObjectReplaced, and the data
    // pointer arrives unchanged.
    const std::vector<Call> expected = {
        {2, 0, nullptr}, {1, 0, nullptr}, {2, 7, &marker}, {1, 7, &marker}};
    EXPECT_EQ(log, expected);
}

// Removes another listener of the list when called.
class RemovingListener final : public IGCmdListener {
public:
    RemovingListener(CGCmdListenerList& list, IGCmdListener* victim) : m_List(list), m_Victim(victim) {}
    // Changes the list while Notify is walking it, so the walk must cope with entries that vanish
    // under it.
    void OnCmd(int32_t, void*) override { m_List.Remove(m_Victim); }

private:
    CGCmdListenerList& m_List;
    IGCmdListener* m_Victim;
};

TEST(CGCmdListenerList, RemovedListenersAreNotCalledEvenDuringANotification) {
    std::vector<Call> log;
    RecordingListener first(1, log), second(2, log), third(3, log);
    CGCmdListenerList list;
    RemovingListener remover(list, &third);
    list.Add(&first);
    list.Add(&second);
    list.Add(&remover);
    // The victim is registered after the remover, so it is removed before its turn comes.
    list.Add(&third);
    list.Remove(&first);
    list.Remove(&first);  // not registered any more
    list.Notify(EGInvCmd_Arrange, nullptr);
    // Only the second listener logs: the first was removed beforehand, the remover keeps no log,
    // and the third is gone when its turn comes.
    const std::vector<Call> expected = {{2, 6, nullptr}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(list.GetCount(), 2);
}

// Sends one place request past two listeners that answer for categories 3 and 7, and checks whose
// answer is left in the query.
TEST(CGInvPlaceQuery, ListenersAnswerInTurnAndLaterOnesSeeEarlierAnswers) {
    struct Case {
        int32_t category;
        int32_t insertIndex;  // the answer left in the query
        int32_t orderKey;
        float right;
    };
    const Case cases[] = {
        {3, 1, 99, 10.0f},   // only the first answers
        {7, 2, 199, 20.0f},  // only the second answers
        {5, 0, 0, 0.0f},     // nobody answers: the zeroed fields stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        std::vector<Call> log;
        RecordingListener bar(1, log, 3), placeable(2, log, 7);
        CGCmdListenerList list;
        list.Add(&bar);
        list.Add(&placeable);
        CGInvPlaceQuery query;
        query.m_nPositionType = EGInvPosition_Last;
        query.m_nCategory = c.category;
        list.Notify(EGInvCmd_PlaceObject, &query);
        EXPECT_EQ(query.m_nInsertIndex, c.insertIndex);
        EXPECT_EQ(query.m_nOrderKey, c.orderKey);
        EXPECT_EQ(query.m_fRight, c.right);
        EXPECT_EQ(query.m_nPositionType, EGInvPosition_Last);
        // Both listeners are called in each case, so an answer from the first does not stop the
        // request.
        EXPECT_EQ(log.size(), 2u);
    }
}

TEST(EGInvCmd, CommandNumbersAreFixed) {
    const int32_t numbers[] = {EGInvCmd_ObjectsChanged,   EGInvCmd_PlaceObject,     EGInvCmd_ActiveFrameChanged,
                               EGInvCmd_SilhouetteFound,  EGInvCmd_ObjectAdded,     EGInvCmd_VisibleObjectAdded,
                               EGInvCmd_Arrange,          EGInvCmd_TextObjectReplaced};
    // Each constant must equal its position in the array. Inserting a command in the middle of the
    // enumeration would shift the later ones and fail here.
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(numbers[i], i);
}

}  // namespace
}  // namespace KV3
