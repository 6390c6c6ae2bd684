// The history's bound: the oldest states go once the bytes run out, never before 256 changes,
// and undo stops at the oldest state kept.
#include <gtest/gtest.h>

#include <muralo/pc.h>

#include "editor/editor.h"
#include "editor/history.h"
#include "support/case_names.h"
#include "support/screen_support.h"

namespace {

uint8_t& area(int x, int y) {
    return pc::linear(0xA000, 0)[(95 + y) * 320 + 220 + x];
}

// Change n writes pixel (n % 100, n / 100) of the area in colour 1 + n % 200.
void make_change(int n) {
    muralo::begin_action(true);
    area(n % 100, n / 100) = static_cast<uint8_t>(1 + n % 200);
    muralo::end_action();
}

struct bound_case : testsupport::named_case {
    bool full_area; // every pixel of the area set, so each state is as large as one can be
    int changes;
};

class HistoryBound : public ::testing::TestWithParam<bound_case> {};

TEST_P(HistoryBound, KeepsAtLeast256ChangesWithinTheBytes) {
    testsupport::fresh_editor();
    if (GetParam().full_area) {
        for (int y = 0; y < 105; ++y)
            for (int x = 0; x < 100; ++x)
                area(x, y) = 250;
    }
    muralo::reset_history();
    for (int n = 0; n < GetParam().changes; ++n)
        make_change(n);

    EXPECT_LE(muralo::history_bytes_used(), muralo::history_bytes);
    const int kept = static_cast<int>(muralo::history_states()) - 1;
    EXPECT_GE(kept, 256);
    // Small states are bound by the bytes alone; the largest ones make the bound bite.
    if (GetParam().full_area) {
        EXPECT_LT(kept, GetParam().changes);
    } else {
        EXPECT_EQ(kept, GetParam().changes);
    }

    for (int n = 0; n < kept + 5; ++n)
        muralo::undo_change();
    // The oldest state kept is the one after the first change dropped; the changes before it
    // stay on the screen, the ones after it are gone.
    const int oldest = GetParam().changes - kept;
    for (int n = 0; n < GetParam().changes; ++n) {
        const uint8_t want = n < oldest             ? static_cast<uint8_t>(1 + n % 200)
                             : GetParam().full_area ? 250
                                                    : 0;
        ASSERT_EQ(area(n % 100, n / 100), want) << "change " << n;
    }
    for (int n = 0; n < kept; ++n)
        muralo::redo_change();
    for (int n = 0; n < GetParam().changes; ++n)
        ASSERT_EQ(area(n % 100, n / 100), 1 + n % 200) << "change " << n;
}

INSTANTIATE_TEST_SUITE_P(History, HistoryBound,
                         ::testing::Values(bound_case{{"one pixel pictures"}, false, 300},
                                           bound_case{{"whole area pictures"}, true, 600}),
                         testsupport::by_name());

TEST(History, AnActionThatChangesNothingIsNoChange) {
    testsupport::fresh_editor();
    muralo::reset_history();
    make_change(0);
    muralo::begin_action(true);
    muralo::end_action();
    muralo::begin_action(true);
    area(0, 0) = 7;
    area(0, 0) = 1; // drawn over in the colour it had
    muralo::end_action();
    EXPECT_EQ(muralo::history_states(), 2u);
}

} // namespace
