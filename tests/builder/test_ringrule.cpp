// The ring rule of joining a placed relation by its keys: which joins the user is asked
// about, and which of those are proposed, from the diagram's join lines alone.
#include "BuilderJoinDrawing.h"

#include <gtest/gtest.h>

namespace {

struct RingCase {
  const char *Name;
  std::vector<std::pair<std::int32_t, std::int32_t>> Joined;
  std::vector<std::int32_t> Reached;
  std::vector<TRingChoice> Expected;
};

constexpr TRingChoice Made{false, false};
constexpr TRingChoice Ticked{true, true};
constexpr TRingChoice Unticked{true, false};

} // namespace

TEST(RingRule, AsksWhereTwoJoinsReachOneGroupOfJoinedBoxes) {
  const RingCase cases[] = {
      {"no key", {}, {}, {}},
      {"one key to a lone box is made", {}, {1}, {Made}},
      {"keys to two unjoined boxes are both made", {}, {1, 2}, {Made, Made}},
      {"two keys to one box join a pair twice", {}, {1, 1}, {Ticked, Unticked}},
      {"keys to both ends of a line close a ring", {{1, 2}}, {1, 2}, {Ticked, Ticked}},
      {"a group is reached through a chain of lines", {{1, 2}, {3, 2}}, {1, 3}, {Ticked, Ticked}},
      {"a ring already drawn is one group", {{1, 2}, {2, 3}, {3, 1}}, {3, 1}, {Ticked, Ticked}},
      {"only the group reached twice is asked", {{1, 2}}, {4, 1, 2}, {Made, Ticked, Ticked}},
      {"the first key to each box is proposed", {{1, 2}}, {2, 1, 2}, {Ticked, Ticked, Unticked}},
      {"lines between other boxes do not matter", {{5, 6}}, {1, 5}, {Made, Made}},
  };
  for (const RingCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RingRule(c.Joined, c.Reached), c.Expected);
  }
}
