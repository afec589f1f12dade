/*
 * Checks that KorvelHistory keeps one contiguous run of its newest kSamples floats. Each
 * Advance(m) returns the place where the caller writes m new values at the tail of the run, and
 * Samples() must then read from oldest to newest. The tests write a rising counter through Advance
 * and compare the run with HoldsNewest. They also check Clear, the clamping of out-of-range steps,
 * and that no pointer is handed out before Allocate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/KorvelHistory.h"

namespace {

constexpr int kSamples = KorvelHistory::kSamples;

// The run must read as the newest kSamples values of a counter 1, 2, 3 … (0 before the first).
::testing::AssertionResult HoldsNewest(const float* run, long written) {
  for (int i = 0; i < kSamples; ++i) {
    // The last slot holds written, so slot i expects written - kSamples + 1 + i; were kSamples 4
    // and written 2, the slots would expect 0, 0, 1, 2.
    const long value = written - kSamples + 1 + i;
    const float expected = value > 0 ? static_cast<float>(value) : 0.0f;
    if (run[i] != expected)
      return ::testing::AssertionFailure() << "sample " << i << " is " << run[i] << ", not " << expected;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

// Steps small and large, so the run slides, reaches the buffer's end and moves back, often.
TEST(KorvelHistory, TheRunIsAlwaysTheNewestSamplesInOrder) {
  // Each pattern is cycled for 150 steps. A step of 0 writes nothing, and steps just under, at and
  // above kSlack or kSamples push the run to the end of its buffer.
  const std::vector<int> patterns[] = {
      {800},
      {1, 0, 799, 1600},
      {KorvelHistory::kSlack - 1, 2, KorvelHistory::kSlack},
      {kSamples, 3, kSamples - 1},
  };
  for (const std::vector<int>& steps : patterns) {
    SCOPED_TRACE(::testing::Message() << "first step " << steps[0]);
    KorvelHistory history;
    ASSERT_TRUE(history.Allocate());
    long written = 0;
    for (int k = 0; k < 150; ++k) {
      const int m = steps[static_cast<size_t>(k) % steps.size()];
      float* newest = history.Advance(m);
      // The newest m slots are the last m of the run, so the returned pointer must sit kSamples -
      // m past Samples().
      ASSERT_EQ(newest, history.Samples() + (kSamples - m));
      for (int i = 0; i < m; ++i) newest[i] = static_cast<float>(++written);
      ASSERT_TRUE(HoldsNewest(history.Samples(), written)) << "after step " << k;
    }
  }
}

TEST(KorvelHistory, ClearZeroesTheRunAndOutOfRangeStepsAreClamped) {
  KorvelHistory history;
  ASSERT_TRUE(history.Allocate());
  for (int k = 0; k < 40; ++k) std::fill_n(history.Advance(1000), 1000, 1.0f);
  history.Clear();
  EXPECT_TRUE(HoldsNewest(history.Samples(), 0));

  // A step past kSamples is clamped to kSamples, so the whole run is new and its first sample
  // reads 2.
  std::fill_n(history.Advance(kSamples + 5), kSamples, 2.0f);
  EXPECT_EQ(history.Samples()[0], 2.0f);
  // A negative step counts as 0, so the returned pointer sits just past the end of the run.
  EXPECT_EQ(history.Advance(-3), history.Samples() + kSamples);
}

TEST(KorvelHistory, WithoutMemoryThereIsNoRun) {
  KorvelHistory history;
  EXPECT_EQ(history.Samples(), nullptr);
  // Before Allocate, both Advance and Samples give null, and Clear does not create a run.
  EXPECT_EQ(history.Advance(800), nullptr);
  history.Clear();
  EXPECT_EQ(history.Samples(), nullptr);
}
