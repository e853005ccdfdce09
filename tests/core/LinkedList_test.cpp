/*
 * Checks the pointer list with its built-in cursor, and the fixed-depth stack. A list walk is
 * StartLoop, then Looping, CurItem and NextLoop, and the cursor belongs to the list itself, so one
 * list has one walk at a time. Adding or removing an item during a walk ends it, and a misuse
 * raises a fatal report, which ErrorCapture turns into something the test can inspect. The stack
 * tests cover its depth limits and the zero answers when it is full, empty or disposed.
 */
#include "engine/core/QN_LinkedList.h"
#include "engine/core/QN_Stack.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ErrorCapture.h"

namespace {

// Items and the indexes stored in their links, position by position, so a test can compare order
// and numbering separately.
struct Walked {
    std::vector<int*> items;
    std::vector<int16_t> indexes;
};

// A whole walk, driving the cursor as the engine's walkers do.
Walked Walk(LinkedList<int*>& list) {
    Walked out;
    for (list.StartLoop(); list.Looping(); list.NextLoop()) {
        out.items.push_back(list.CurItem());
        out.indexes.push_back(list.CurLink()->index);
    }
    return out;
}

} // namespace

TEST(LinkedList, RemovingKeepsOrderCountersAndIndexes) {
    int p = 1, q = 2, r = 3;
    LinkedList<int*> list("( unnamed list )"_p);
    list.AddItem(&p);
    list.AddItem(&q);
    list.AddItem(&r);
    list.RemoveItem(&q);
    Walked walked = Walk(list);
    EXPECT_EQ(walked.items, (std::vector<int*>{&p, &r}));
    // An index is given when the item is added and is not renumbered: p, q and r got 0, 1 and 2,
    // so removing q leaves 0 and 2.
    EXPECT_EQ(walked.indexes, (std::vector<int16_t>{0, 2}));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Added(), 3);
    EXPECT_EQ(list.Removed(), 1);
    EXPECT_EQ(list.FirstItem(), &p);

    list.RemoveItem(&p);
    EXPECT_EQ(list.FirstItem(), &r);
    list.RemoveItem(&r);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FirstItem(), nullptr);
    EXPECT_TRUE(Walk(list).items.empty());

    // Adding after the last removal shows that an emptied list kept no stale end link.
    list.AddItem(&q);
    EXPECT_EQ(Walk(list).items, (std::vector<int*>{&q}));
}

TEST(LinkedList, ADuplicateItemLosesItsEarlierLinkFirst) {
    int p = 1, q = 2;
    LinkedList<int*> list("dups"_p);
    list.AddItem(&p);
    list.AddItem(&q);
    list.AddItem(&p);
    list.RemoveItem(&p);
    Walked walked = Walk(list);
    EXPECT_EQ(walked.items, (std::vector<int*>{&q, &p}));
    // The links were numbered 0, 1 and 2 for p, q and p. What remains is 1 and 2, which proves the
    // first p went and not the last.
    EXPECT_EQ(walked.indexes, (std::vector<int16_t>{1, 2}));
}

TEST(LinkedList, RemovalFailuresAreFatalAndNameTheList) {
    int p = 1, q = 2;
    {
        ErrorCapture capture;
        LinkedList<int*> list("fileLIST"_p);
        // The list is empty, so this is reported as having nothing to remove, with the list's name
        // as the context.
        EXPECT_THROW(list.RemoveItem(nullptr), FatalReportRaised);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text, "Error:  The list contains no items to remove!");
        EXPECT_EQ(capture.Reports()[0].context, "fileLIST");
        EXPECT_TRUE(capture.Reports()[0].fatal);
    }
    {
        ErrorCapture capture;
        LinkedList<int*> list("fileLIST"_p);
        list.AddItem(&p);
        EXPECT_THROW(list.RemoveItem(&q), FatalReportRaised);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text,
                  "Error:  Unable to locate a matching item in the linked list \"fileLIST\".");
        // Here the name is already part of the text, so the context stays empty, unlike the report
        // for an empty list.
        EXPECT_EQ(capture.Reports()[0].context, "");
        EXPECT_EQ(list.Count(), 1);
    }
}

TEST(LinkedList, ChangingTheListEndsAWalk) {
    int p = 1, q = 2, r = 3;
    LinkedList<int*> list("levelList"_p);
    list.AddItem(&p);
    list.AddItem(&q);
    list.AddItem(&r);
    std::vector<int*> seen;
    for (list.StartLoop(); list.Looping(); list.NextLoop()) {
        seen.push_back(list.CurItem());
        if (list.CurItem() == &q)
            list.RemoveItem(&q); // the room code removes one match and stops this way
    }
    EXPECT_EQ(seen, (std::vector<int*>{&p, &q}));
    // The removal cleared the cursor. NextLoop then ran on a cleared cursor and left it so, which
    // is why r was not visited.
    EXPECT_EQ(list.CurItem(), nullptr);

    seen.clear();
    for (list.StartLoop(); list.Looping(); list.NextLoop()) {
        seen.push_back(list.CurItem());
        // Adding ends the walk as well. Without that, a loop that adds an item at each visit would
        // not finish.
        list.AddItem(&q);
    }
    EXPECT_EQ(seen, (std::vector<int*>{&p}));
    EXPECT_EQ(list.Count(), 3);
}

TEST(LinkedList, StartingASecondWalkIsFatal) {
    int p = 1;
    LinkedList<int*> list("psetLIST"_p);
    list.AddItem(&p);
    list.StartLoop();
    ASSERT_TRUE(list.Looping());
    {
        ErrorCapture capture;
        // The refusal has to leave the cursor clear too, since the StartLoop after this block is
        // made without a StopLoop before it.
        EXPECT_THROW(list.StartLoop(), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  Already looping the list!");
        EXPECT_EQ(capture.Reports()[0].context, "psetLIST");
    }
    // A walk that stops early clears the cursor; the next walk may start.
    list.StartLoop();
    list.StopLoop();
    EXPECT_FALSE(list.Looping());
    EXPECT_EQ(Walk(list).items, (std::vector<int*>{&p}));
}

TEST(LinkedList, AWalkOverAnEmptyListEndsAtOnce) {
    LinkedList<int*> list("stopLIST"_p);
    int visits = 0;
    for (list.StartLoop(); list.Looping(); list.NextLoop())
        ++visits;
    EXPECT_EQ(visits, 0);
    list.StartLoop(); // no report: the first walk left the cursor null
    EXPECT_FALSE(list.Looping());
}

TEST(Stack, DepthOutsideTheRangeIsTen) {
    const struct {
        // Depths from 1 to 9999 are taken as asked; 0, -5 and 10000 fall outside and become 10.
        int16_t asked, depth;
    } cases[] = {{0, 10}, {-5, 10}, {10000, 10}, {1, 1}, {9999, 9999}, {20, 20}};
    for (const auto& c : cases) {
        Stack<int> stack(c.asked);
        EXPECT_EQ(stack.Depth(), c.depth) << c.asked;
        int pushed = 0;
        // Push answers 0 once the stack is full, so the loop ends by itself and pushed counts the
        // real capacity.
        while (stack.Push(pushed))
            ++pushed;
        EXPECT_EQ(pushed, c.depth) << c.asked;
        EXPECT_EQ(stack.Size(), c.depth);
        EXPECT_TRUE(stack.IsFull());
    }
}

TEST(Stack, PushPopAndTopAnswerZeroAtTheLimits) {
    Stack<char> stack(2);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.Size(), 0);
    EXPECT_EQ(stack.Push('a'), 1);
    EXPECT_EQ(stack.Push('b'), 1);
    EXPECT_EQ(stack.Push('c'), 0);
    EXPECT_TRUE(stack.IsFull());
    EXPECT_TRUE(stack.Contains('a'));
    EXPECT_FALSE(stack.Contains('c'));

    char out = 0;
    EXPECT_EQ(stack.Top(&out), 1);
    EXPECT_EQ(out, 'b');
    EXPECT_EQ(stack.Size(), 2);
    EXPECT_EQ(stack.Pop(&out), 1);
    EXPECT_EQ(out, 'b');
    EXPECT_EQ(stack.Pop(nullptr), 1); // drops 'a' without copying it
    // A marker value: the failed Pop and Top below must leave the caller's variable alone.
    out = 'x';
    EXPECT_EQ(stack.Pop(&out), 0);
    EXPECT_EQ(stack.Top(&out), 0);
    EXPECT_EQ(out, 'x');
    EXPECT_FALSE(stack.Contains('a'));
}

TEST(Stack, DisposeLeavesAStackThatRefusesPushes) {
    Stack<int> stack(4);
    stack.Push(1);
    stack.Dispose();
    EXPECT_EQ(stack.Depth(), 0);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.Push(2), 0);
    // DumbInit gives the disposed stack storage again, with a new depth that need not match the
    // old one.
    stack.DumbInit(3);
    EXPECT_EQ(stack.Push(2), 1);
    EXPECT_EQ(stack.Depth(), 3);
}
