// The reference holder: what each member does to the count of the object it holds.
#include "ComPtr.h"
#include "FakeComponent.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
class ComPtrTest : public testing::Test
{
protected:
    // A reference of the test's own, as a component would hand one over.
    static FakeElement* Reference(FakeElement& object)
    {
        object.AddRef();
        return &object;
    }

    CallLog log;
    FakeElement first{log};
    FakeElement second{log};
};

TEST_F(ComPtrTest, ReleasesWhatItHoldsOnceWhenDestroyedOrReset)
{
    {
        ComPtr<QTXIDicElement> held;
        held.attach(Reference(first));
        EXPECT_EQ(first.Outstanding(), 1) << "attach adds no reference";
        held.reset();
        EXPECT_EQ(first.Outstanding(), 0);
        EXPECT_FALSE(held);
        held.reset();
        held.attach(Reference(second));
    }
    EXPECT_EQ(first.releases, 1);
    EXPECT_EQ(second.Outstanding(), 0);
    EXPECT_EQ(second.releases, 1);
}

TEST_F(ComPtrTest, PutAndAttachReleaseWhatWasHeldFirst)
{
    ComPtr<QTXIDicElement> held;
    held.attach(Reference(first));
    QTXIDicElement** slot = held.put();
    EXPECT_EQ(first.Outstanding(), 0);
    EXPECT_EQ(*slot, nullptr) << "the callee sees an empty slot";
    *slot = Reference(second);
    EXPECT_EQ(held.get(), &second);
    held.attach(Reference(first));
    EXPECT_EQ(second.Outstanding(), 0);
    EXPECT_EQ(held.get(), &first);
}

TEST_F(ComPtrTest, DetachAndMovesHandTheReferenceOverUntouched)
{
    ComPtr<QTXIDicElement> held;
    held.attach(Reference(first));
    ComPtr<QTXIDicElement> moved(std::move(held));
    // A holder moved from is empty, which is what is checked here.
    EXPECT_FALSE(held); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved.get(), &first);

    ComPtr<QTXIDicElement> target;
    target.attach(Reference(second));
    target = std::move(moved);
    EXPECT_EQ(second.Outstanding(), 0) << "the target's own reference is released";
    EXPECT_FALSE(moved); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(first.Outstanding(), 1);

    QTXIDicElement* const raw = target.detach();
    EXPECT_EQ(raw, &first);
    EXPECT_FALSE(target);
    EXPECT_EQ(first.Outstanding(), 1) << "the caller owns it now";
    EXPECT_EQ(first.addRefs, 1);
    raw->Release();
}
} // namespace
