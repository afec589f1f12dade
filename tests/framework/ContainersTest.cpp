/*
 * Checks the framework containers. For HeapBuffer, it covers the capacity rule, resizing with and
 * without shrinking, freeing at zero, and failed growth that must keep the old bytes. Under
 * AddressSanitizer it checks that bytes between the size and the capacity are poisoned. It also
 * checks that PtrList reads null out of range and that OwnedPtrList deletes its items from last to
 * first. Finally it checks that ShortText cuts formatted text at a limit and that CopyText fits
 * its destination.
 */
#include <gtest/gtest.h>

#include "framework/AddressSanitizer.h"
#include "framework/HeapBuffer.h"
#include "framework/PtrList.h"
#include "framework/ShortText.h"

using namespace framework;

TEST(HeapBuffer, GrowthFollowsGranularityRules) {
  struct Case { int64_t size; int granularity; int64_t capacity; };
  const Case cases[] = {
      {100, 128, 228},            // small texts: size + max(size/2, 128)
      {1000, 128, 1500},
      {192000, 4096, 282528},     // extra 96000 -> 94208 pages, then page-rounded minus 96
      {10, 4096, 4000},           // extra clamps to one page
      {20000000, 4096, 24190880}, // extra capped at 4 MiB
  };
  // For example, 192000 plus 94208 is 286208, which rounds down to 69 pages, 282624, and less 96
  // gives 282528.
  for (const auto& c : cases)
    EXPECT_EQ(HeapBuffer::CapacityFor(c.size, c.granularity), c.capacity) << c.size << "/" << c.granularity;
}

TEST(HeapBuffer, ResizeKeepsBytesShrinksOnlyWhenAllowedAndFreesAtZero) {
  HeapBuffer b;
  ASSERT_NE(b.Resize(192000), nullptr);
  EXPECT_EQ(b.Capacity(), 282528);
  b.Data()[0] = 42;
  // With allowShrink false, a smaller size keeps the 282528-byte allocation.
  b.Resize(100, false);
  EXPECT_EQ(b.Capacity(), 282528);
  // The default allows shrinking, so capacity drops to exactly 100 and the first bytes are kept.
  b.Resize(100);
  EXPECT_EQ(b.Capacity(), 100);
  EXPECT_EQ(b.Data()[0], 42);
  // Zero frees the block, and a negative size returns null.
  b.Resize(0);
  EXPECT_EQ(b.Data(), nullptr);
  EXPECT_EQ(b.Capacity(), 0);
  EXPECT_EQ(b.Resize(-1), nullptr);
}

TEST(HeapBuffer, FailedGrowthKeepsOldContents) {
  HeapBuffer b;
  b.Resize(16);
  b.Data()[3] = 7;
  // Growth that cannot be met returns null and leaves both the size and the bytes as they were.
  EXPECT_EQ(b.Grow(INT32_MAX), nullptr);
  EXPECT_EQ(b.Size(), 16);
  EXPECT_EQ(b.Data()[3], 7);
}

#ifdef KORVEL_ASAN
// A read past the size lands in the spare room of the allocation, where only poisoning makes
// AddressSanitizer see it (a state loader reading one byte too many went unseen).
TEST(HeapBuffer, BytesPastTheSizeArePoisonedUnderAddressSanitizer) {
  HeapBuffer b;
  // __asan_address_is_poisoned reports whether AddressSanitizer marks the byte at that address as
  // unreadable.
  const auto poisoned = [&](int at) { return __asan_address_is_poisoned(b.Data() + at) != 0; };
  struct Step { const char* what; int size; bool allowShrink; };
  const Step steps[] = {{"grown from nothing", 10, true},
                        {"grown inside the capacity", 15, true},
                        {"shrunk inside the capacity", 3, false},
                        {"reallocated larger", 5000, true}};
  for (const Step& s : steps) {
    ASSERT_NE(b.Resize(s.size, s.allowShrink), nullptr) << s.what;
    // Every step leaves spare room, so the bytes from the size up to capacity - 1 exist and must
    // read as poisoned.
    ASSERT_LT(b.Size(), b.Capacity()) << s.what;
    EXPECT_FALSE(poisoned(0)) << s.what;
    EXPECT_FALSE(poisoned(s.size - 1)) << s.what;
    EXPECT_TRUE(poisoned(s.size)) << s.what;
    EXPECT_TRUE(poisoned(b.Capacity() - 1)) << s.what;
  }
}
#endif

TEST(PtrList, OutOfRangeReadsNullAndOwnedListDeletesLastToFirst) {
  static std::vector<int> deleted;
  struct Item { int id; ~Item() { deleted.push_back(id); } };
  {
    OwnedPtrList<Item> list;
    for (int i = 0; i < 3; ++i) list.Add(new Item{i});
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Get(1)->id, 1);
    list.Insert(0, new Item{9});
    EXPECT_EQ(list.Get(0)->id, 9);
    // After the insert at 0 the list holds 9, 0, 1, 2, so the item at index 2 is found at 2.
    EXPECT_EQ(list.Find(list.Get(2)), 2);
  }
  // Deletion runs from the last index to the first, so 9, now at index 0, goes last.
  EXPECT_EQ(deleted, (std::vector<int>{2, 1, 0, 9}));
}

TEST(ShortText, FormattedTextIsCutAtTheLimit) {
  ShortText t;
  EXPECT_STREQ(t.Get(), "");
  // The first argument limits the text to 5 characters, which cuts "Input 12" to "Input", while -1
  // keeps the full text.
  t.SetFormatted(5, "%s %d", "Input", 12);
  EXPECT_STREQ(t.Get(), "Input");
  t.SetFormatted(-1, "%.1f ms", 544.2177);
  EXPECT_STREQ(t.Get(), "544.2 ms");
  t.Set(nullptr);
  EXPECT_TRUE(t.Empty());
  char fixed[4];
  // CopyText fits the 4-byte destination, keeping 3 characters and the terminator.
  CopyText(fixed, sizeof fixed, "abcdef");
  EXPECT_STREQ(fixed, "abc");
}
