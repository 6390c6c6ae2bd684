// The keyboard table (what each key types with each shift key) and the keyboard that keeps the
// shift state from the keys a host reports going down and up.
#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include <muralo/keys.h>
#include <muralo/pc.h>

#include "pc/pc_test_access.h"

namespace {

using pc::key;

// Lies outside the 16 bits of a BIOS word, so it cannot be mistaken for one.
constexpr int nothing = -1; // the press puts nothing in the buffer

// Each key's make code and its BIOS words alone, with Shift, with Ctrl and with Alt, the locks
// off. Written from the PC's scan-code tables, not from the code.
struct key_case {
    key k;
    uint8_t make;
    // A word holds a scan code in the high byte and the character in the low one: 0x1E61 is make
    // code 0x1E with 'a' (0x61). A low byte of 0 means there is no character. The high byte is not
    // always the make code: F1 makes 0x3B but types 0x5400 with Shift, and F11 makes 0x57 but
    // types 0x8500.
    int plain, shift, ctrl, alt;
};

// clang-format off
constexpr key_case every_key[] = {
    {key::esc, 0x01, 0x011B, 0x011B, 0x011B, 0x011B},
    {key::digit_1, 0x02, 0x0231, 0x0221, nothing, 0x7800},
    {key::digit_2, 0x03, 0x0332, 0x0340, nothing, 0x7900},
    {key::digit_3, 0x04, 0x0433, 0x0423, nothing, 0x7A00},
    {key::digit_4, 0x05, 0x0534, 0x0524, nothing, 0x7B00},
    {key::digit_5, 0x06, 0x0635, 0x0625, nothing, 0x7C00},
    {key::digit_6, 0x07, 0x0736, 0x075E, 0x071E, 0x7D00},
    {key::digit_7, 0x08, 0x0837, 0x0826, nothing, 0x7E00},
    {key::digit_8, 0x09, 0x0938, 0x092A, nothing, 0x7F00},
    {key::digit_9, 0x0A, 0x0A39, 0x0A28, nothing, 0x8000},
    {key::digit_0, 0x0B, 0x0B30, 0x0B29, nothing, 0x8100},
    {key::minus, 0x0C, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {key::equals, 0x0D, 0x0D3D, 0x0D2B, nothing, 0x8300},
    {key::backspace, 0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0E08},
    {key::tab, 0x0F, 0x0F09, 0x0F00, 0x0F09, 0x0F09},
    {key::q, 0x10, 0x1071, 0x1051, 0x1011, 0x1000},
    {key::w, 0x11, 0x1177, 0x1157, 0x1117, 0x1100},
    {key::e, 0x12, 0x1265, 0x1245, 0x1205, 0x1200},
    {key::r, 0x13, 0x1372, 0x1352, 0x1312, 0x1300},
    {key::t, 0x14, 0x1474, 0x1454, 0x1414, 0x1400},
    {key::y, 0x15, 0x1579, 0x1559, 0x1519, 0x1500},
    {key::u, 0x16, 0x1675, 0x1655, 0x1615, 0x1600},
    {key::i, 0x17, 0x1769, 0x1749, 0x1709, 0x1700},
    {key::o, 0x18, 0x186F, 0x184F, 0x180F, 0x1800},
    {key::p, 0x19, 0x1970, 0x1950, 0x1910, 0x1900},
    {key::left_bracket, 0x1A, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    {key::right_bracket, 0x1B, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    {key::enter, 0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C0D},
    {key::left_ctrl, 0x1D, nothing, nothing, nothing, nothing},
    {key::a, 0x1E, 0x1E61, 0x1E41, 0x1E01, 0x1E00},
    {key::s, 0x1F, 0x1F73, 0x1F53, 0x1F13, 0x1F00},
    {key::d, 0x20, 0x2064, 0x2044, 0x2004, 0x2000},
    {key::f, 0x21, 0x2166, 0x2146, 0x2106, 0x2100},
    {key::g, 0x22, 0x2267, 0x2247, 0x2207, 0x2200},
    {key::h, 0x23, 0x2368, 0x2348, 0x2308, 0x2300},
    {key::j, 0x24, 0x246A, 0x244A, 0x240A, 0x2400},
    {key::k, 0x25, 0x256B, 0x254B, 0x250B, 0x2500},
    {key::l, 0x26, 0x266C, 0x264C, 0x260C, 0x2600},
    {key::semicolon, 0x27, 0x273B, 0x273A, nothing, 0x2700},
    {key::apostrophe, 0x28, 0x2827, 0x2822, nothing, 0x2800},
    {key::grave, 0x29, 0x2960, 0x297E, nothing, 0x2900},
    {key::left_shift, 0x2A, nothing, nothing, nothing, nothing},
    {key::backslash, 0x2B, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    {key::z, 0x2C, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    {key::x, 0x2D, 0x2D78, 0x2D58, 0x2D18, 0x2D00},
    {key::c, 0x2E, 0x2E63, 0x2E43, 0x2E03, 0x2E00},
    {key::v, 0x2F, 0x2F76, 0x2F56, 0x2F16, 0x2F00},
    {key::b, 0x30, 0x3062, 0x3042, 0x3002, 0x3000},
    {key::n, 0x31, 0x316E, 0x314E, 0x310E, 0x3100},
    {key::m, 0x32, 0x326D, 0x324D, 0x320D, 0x3200},
    {key::comma, 0x33, 0x332C, 0x333C, nothing, 0x3300},
    {key::period, 0x34, 0x342E, 0x343E, nothing, 0x3400},
    {key::slash, 0x35, 0x352F, 0x353F, nothing, 0x3500},
    {key::right_shift, 0x36, nothing, nothing, nothing, nothing},
    {key::keypad_multiply, 0x37, 0x372A, 0x372A, nothing, 0x3700},
    {key::left_alt, 0x38, nothing, nothing, nothing, nothing},
    {key::space, 0x39, 0x3920, 0x3920, 0x3920, 0x3900},
    {key::caps_lock, 0x3A, nothing, nothing, nothing, nothing},
    {key::f1, 0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {key::f2, 0x3C, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {key::f3, 0x3D, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {key::f4, 0x3E, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {key::f5, 0x3F, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {key::f6, 0x40, 0x4000, 0x5900, 0x6300, 0x6D00},
    {key::f7, 0x41, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {key::f8, 0x42, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {key::f9, 0x43, 0x4300, 0x5C00, 0x6600, 0x7000},
    {key::f10, 0x44, 0x4400, 0x5D00, 0x6700, 0x7100},
    {key::num_lock, 0x45, nothing, nothing, nothing, nothing},
    {key::scroll_lock, 0x46, nothing, nothing, nothing, nothing},
    // Without Num Lock the keypad is the cursor block; Shift turns it into digits.
    {key::keypad_7, 0x47, 0x4700, 0x4737, 0x4700, 0x4700},
    {key::keypad_8, 0x48, 0x4800, 0x4838, 0x4800, 0x4800},
    {key::keypad_9, 0x49, 0x4900, 0x4939, 0x4900, 0x4900},
    {key::keypad_minus, 0x4A, 0x4A2D, 0x4A2D, nothing, 0x4A00},
    {key::keypad_4, 0x4B, 0x4B00, 0x4B34, 0x4B00, 0x4B00},
    {key::keypad_5, 0x4C, nothing, 0x4C35, nothing, nothing},
    {key::keypad_6, 0x4D, 0x4D00, 0x4D36, 0x4D00, 0x4D00},
    {key::keypad_plus, 0x4E, 0x4E2B, 0x4E2B, nothing, 0x4E00},
    {key::keypad_1, 0x4F, 0x4F00, 0x4F31, 0x4F00, 0x4F00},
    {key::keypad_2, 0x50, 0x5000, 0x5032, 0x5000, 0x5000},
    {key::keypad_3, 0x51, 0x5100, 0x5133, 0x5100, 0x5100},
    {key::keypad_0, 0x52, 0x5200, 0x5230, 0x5200, 0x5200},
    {key::keypad_period, 0x53, 0x5300, 0x532E, 0x5300, 0x5300},
    {key::non_us_backslash, 0x56, 0x565C, 0x567C, nothing, 0x5600},
    {key::f11, 0x57, 0x8500, 0x8700, 0x8900, 0x8B00},
    {key::f12, 0x58, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {key::keypad_enter, 0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C0D},
    {key::right_ctrl, 0x1D, nothing, nothing, nothing, nothing},
    {key::keypad_divide, 0x35, 0x352F, 0x352F, nothing, 0x3500},
    {key::print_screen, 0x37, nothing, nothing, nothing, nothing},
    {key::right_alt, 0x38, nothing, nothing, nothing, nothing},
    {key::home, 0x47, 0x4700, 0x4700, 0x7700, 0x4700},
    {key::up, 0x48, 0x4800, 0x4800, 0x8D00, 0x4800},
    {key::page_up, 0x49, 0x4900, 0x4900, 0x8400, 0x4900},
    {key::left, 0x4B, 0x4B00, 0x4B00, 0x7300, 0x4B00},
    {key::right, 0x4D, 0x4D00, 0x4D00, 0x7400, 0x4D00},
    {key::end, 0x4F, 0x4F00, 0x4F00, 0x7500, 0x4F00},
    {key::down, 0x50, 0x5000, 0x5000, 0x9100, 0x5000},
    {key::page_down, 0x51, 0x5100, 0x5100, 0x7600, 0x5100},
    {key::insert, 0x52, 0x5200, 0x5200, 0x9200, 0x5200},
    {key::del, 0x53, 0x5300, 0x5300, 0x9300, 0x5300},
};
// clang-format on

int word_or_nothing(std::optional<uint16_t> w) {
    // Turns an empty result into the table's marker, so words and missing words can be compared as
    // plain integers.
    return w ? *w : nothing;
}

TEST(KeyTable, EveryKeyAloneAndWithEachShiftKey) {
    // key::none has no row, hence the - 1. A key added to the enumeration without a row here
    // changes the count and fails the test.
    EXPECT_EQ(std::size(every_key), static_cast<size_t>(key::count) - 1) << "a key is missing";
    for (const key_case& c : every_key) {
        // A scoped enumeration has no printed form of its own, so the messages use its number.
        const int n = static_cast<int>(c.k);
        EXPECT_EQ(pc::make_code(c.k), c.make) << "key " << n;
        EXPECT_EQ(word_or_nothing(pc::bios_key(c.k, 0)), c.plain) << "key " << n;
        EXPECT_EQ(word_or_nothing(pc::bios_key(c.k, pc::left_shift_held)), c.shift) << "key " << n;
        // Both Shift keys are checked against the same column, since they differ in their flag but
        // not in what they make a key type.
        EXPECT_EQ(word_or_nothing(pc::bios_key(c.k, pc::right_shift_held)), c.shift) << "key " << n;
        EXPECT_EQ(word_or_nothing(pc::bios_key(c.k, pc::ctrl_held)), c.ctrl) << "key " << n;
        EXPECT_EQ(word_or_nothing(pc::bios_key(c.k, pc::alt_held)), c.alt) << "key " << n;
    }
    // The placeholder key has no make code and types nothing.
    EXPECT_EQ(pc::make_code(key::none), 0);
    EXPECT_EQ(pc::bios_key(key::none, 0), std::nullopt);
}

TEST(KeyTable, LocksAndCombinedShiftKeys) {
    using namespace pc;
    struct row {
        const char* what;
        key k;
        uint8_t flags;
        int word;
        // Whether the press counts as text. This is not the same as a low byte other than 0: Enter
        // gives 0x1C0D and Ctrl with Space 0x3920, and neither counts.
        bool character;
    };
    // Alt is looked at before Ctrl and Ctrl before Shift, with Tab as the exception: Ctrl and
    // Shift together give its Shift word, 0x0F00. A lock reverses Shift instead of adding to it,
    // so Caps Lock with Shift types a small 'a', 0x1E61, and Num Lock with Shift turns the
    // keypad's 7 back into Home, 0x4700. A digit chosen by Num Lock is typed even under Ctrl.
    const row rows[] = {
        {"Caps Lock letter", key::a, caps_lock_on, 0x1E41, true},
        {"Caps Lock and Shift", key::a, caps_lock_on | left_shift_held, 0x1E61, true},
        {"Caps Lock leaves digits", key::digit_1, caps_lock_on, 0x0231, true},
        {"Caps Lock under Ctrl", key::a, caps_lock_on | ctrl_held, 0x1E01, false},
        {"Num Lock digit", key::keypad_7, num_lock_on, 0x4737, true},
        {"Num Lock and Shift", key::keypad_7, num_lock_on | right_shift_held, 0x4700, false},
        {"Num Lock keypad 5", key::keypad_5, num_lock_on, 0x4C35, true},
        {"keypad 5 Num Lock Shift", key::keypad_5, num_lock_on | left_shift_held, nothing, false},
        {"Num Lock point", key::keypad_period, num_lock_on, 0x532E, true},
        {"Num Lock under Ctrl", key::keypad_1, num_lock_on | ctrl_held, 0x4F31, true},
        {"Num Lock leaves grey keys", key::home, num_lock_on, 0x4700, false},
        {"Alt before Ctrl", key::a, alt_held | ctrl_held, 0x1E00, false},
        {"Ctrl before Shift", key::digit_6, ctrl_held | left_shift_held, 0x071E, false},
        {"Alt before Ctrl, F1", key::f1, alt_held | ctrl_held, 0x6800, false},
        {"Ctrl Shift Tab", key::tab, ctrl_held | left_shift_held, 0x0F00, false},
        {"Ctrl Shift Enter", key::enter, ctrl_held | left_shift_held, 0x1C0A, false},
        {"Shift letter types text", key::q, left_shift_held, 0x1051, true},
        {"space types text", key::space, 0, 0x3920, true},
        {"Ctrl space types no text", key::space, ctrl_held, 0x3920, false},
        {"Enter types no text", key::enter, 0, 0x1C0D, false},
        {"Insert light changes nothing", key::x, insert_on | scroll_lock_on, 0x2D78, true},
    };
    for (const row& r : rows) {
        EXPECT_EQ(word_or_nothing(pc::bios_key(r.k, r.flags)), r.word) << r.what;
        EXPECT_EQ(pc::types_character(r.k, r.flags), r.character) << r.what;
    }
}

TEST(KeyTable, EveryPrintableCharacterHasAKey) {
    // From the space to the tilde; 127 is a control code and is expected to have no key further
    // down.
    for (int c = 32; c < 127; ++c) {
        const key k = pc::key_typing(static_cast<uint8_t>(c));
        ASSERT_NE(k, key::none) << char(c);
        // Only the character in the low byte matters here. A key that typed nothing would give -1
        // & 0xFF = 255, which matches none of the characters tested.
        const int plain = word_or_nothing(pc::bios_key(k, 0)) & 0xFF;
        const int shifted = word_or_nothing(pc::bios_key(k, pc::left_shift_held)) & 0xFF;
        EXPECT_TRUE(plain == c || shifted == c) << char(c);
    }
    // The main block's key where the keypad types the same character.
    struct row {
        uint8_t c;
        key k;
    };
    // Ctrl combinations are not searched. Ctrl with A types 1, Ctrl with Enter 10 and Ctrl with
    // Backspace 127, yet all three codes must give key::none. The codes 13, 27, 9 and 8 are found
    // because a key types them without help.
    const row rows[] = {{'*', key::digit_8}, {'-', key::minus},      {'+', key::equals},
                        {'/', key::slash},   {'\\', key::backslash}, {'7', key::digit_7},
                        {13, key::enter},    {27, key::esc},         {9, key::tab},
                        {8, key::backspace}, {0, key::none},         {1, key::none},
                        {10, key::none},     {127, key::none},       {200, key::none}};
    for (const row& r : rows)
        EXPECT_EQ(pc::key_typing(r.c), r.k) << int(r.c);
}

class Keyboard : public ::testing::Test {
  protected:
    // With no host attached and the machine reset, the keys come from the test alone and none is
    // still held from the test before.
    void SetUp() override {
        pc::set_host(nullptr);
        pc::reset();
    }
    // Returns the machine's own queue by reference, so a test can empty it between two steps as
    // well as read it.
    static std::deque<uint16_t>& buffer() { return pc::testing::state().keybuffer; }
    // The BIOS keeps its shift flags in the byte at 0040:0017. peek reads a word, whose high byte
    // belongs to the next address, so only the low one is taken.
    static uint8_t shift_state() { return pc::lo(pc::peek(0x40, 0x17)); }
    // Leaves the key released, so that the next press of the same key is a new one and not a
    // repeat.
    static void press(key k) {
        pc::key_down(k);
        pc::key_up(k);
    }
};

TEST_F(Keyboard, ShiftKeysHeldChangeWhatKeysType) {
    // The flag lasts from the press to the release of Shift, so the same key types 0x1E41 and then
    // 0x1E61.
    pc::key_down(key::left_shift);
    press(key::a);
    pc::key_up(key::left_shift);
    press(key::a);
    // Both Ctrl keys down, one let go: Ctrl is still held.
    pc::key_down(key::left_ctrl);
    pc::key_down(key::right_ctrl);
    pc::key_up(key::left_ctrl);
    press(key::a);
    // Compares the whole byte, so besides Ctrl being held no other flag may be set. A single held
    // state shared by the two keys would already be cleared by the release of the left one.
    EXPECT_EQ(shift_state(), pc::ctrl_held);
    pc::key_up(key::right_ctrl);
    pc::key_down(key::right_alt);
    press(key::digit_1);
    pc::key_up(key::right_alt);
    press(key::f12);
    EXPECT_EQ(shift_state(), 0);
    // Five words for five presses: the shift keys themselves add nothing to the buffer. The right
    // Alt key acts like the left one and gives 0x7800 for digit 1.
    EXPECT_EQ(buffer(), (std::deque<uint16_t>{0x1E41, 0x1E61, 0x1E01, 0x7800, 0x8600}));
}

TEST_F(Keyboard, LockKeysToggleOncePerPress) {
    // A held key is reported down again and again by auto-repeat. If each report toggled the lock,
    // the second would switch it off and the next press would type a small letter.
    pc::key_down(key::caps_lock);
    pc::key_down(key::caps_lock); // down again without going up
    pc::key_up(key::caps_lock);
    press(key::a);
    EXPECT_EQ(shift_state(), pc::caps_lock_on);
    press(key::caps_lock);
    press(key::a);
    press(key::insert);
    press(key::insert);
    press(key::insert);
    // Three presses are an odd number and leave Insert on. The exact match also shows that the
    // second press of Caps Lock has switched that lock off.
    EXPECT_EQ(shift_state(), pc::insert_on);
    EXPECT_EQ(buffer(), (std::deque<uint16_t>{0x1E41, 0x1E61, 0x5200, 0x5200, 0x5200}))
        << "Insert also types itself";

    // The keypad's 0 is Insert only while it types no digit.
    pc::set_locks(pc::num_lock_on);
    buffer().clear();
    press(key::keypad_0);
    // With Num Lock on, the key types the digit word 0x5230 and leaves the Insert state as it was.
    // set_locks has not cleared that state either, so both flags are set.
    EXPECT_EQ(shift_state(), pc::insert_on | pc::num_lock_on);
    pc::set_locks(0);
    press(key::keypad_0);
    // Without Num Lock the key is Insert again, and this press toggles the state that was still on
    // to off.
    EXPECT_EQ(shift_state(), 0);
    EXPECT_EQ(buffer(), (std::deque<uint16_t>{0x5230, 0x5200}));
}

TEST_F(Keyboard, TheLayoutsCharacterReplacesOnlyACharacter) {
    struct row {
        const char* what;
        key shift_key;
        key k;
        uint8_t layout;
        int word;
    };
    // The layout's character takes the place of the low byte and the scan code stays: key q with
    // 'a' gives 0x10 and 0x61, so 0x1061. Words that are no text ignore it, such as those typed
    // with Ctrl or Alt or by the keypad without Num Lock. For a text key, a layout character
    // outside printable ASCII means that nothing is typed at all.
    const row rows[] = {
        {"letter", key::none, key::q, 'a', 0x1061},
        {"shifted digit", key::left_shift, key::digit_2, '"', 0x0322},
        {"keypad digit is no character", key::none, key::keypad_7, '7', 0x4700},
        {"Ctrl letter", key::left_ctrl, key::q, 'a', 0x1011},
        {"Alt letter", key::right_alt, key::e, 'e', 0x1200},
        {"outside ASCII", key::none, key::e, 0xC3, nothing},
        {"control character", key::none, key::e, 0x05, nothing},
    };
    for (const row& r : rows) {
        // Each row leaves its keys held, so the reset has to release them and empty the buffer
        // before the next one.
        pc::reset();
        if (r.shift_key != key::none) pc::key_down(r.shift_key);
        pc::key_down(r.k, r.layout);
        // Port 0x60 reports the key itself, whatever the layout makes of it and even when no word
        // is typed.
        EXPECT_EQ(pc::inportb(0x60), pc::make_code(r.k)) << r.what;
        // The shift key pressed first puts nothing in the buffer, so the word at the front belongs
        // to the key under test.
        EXPECT_EQ(buffer().empty() ? nothing : buffer().front(), r.word) << r.what;
    }
}

TEST_F(Keyboard, KeyboardInterruptRetypesTheWordOfTheKeyHeld) {
    pc::key_down(key::left_ctrl);
    pc::key_down(key::up);
    EXPECT_EQ(pc::inportb(0x60), 0x48);
    // Removes the word the press itself has typed, so that what follows can only come from the
    // interrupt.
    buffer().clear();
    pc::regs r;
    pc::int86(0x09, r);
    // Ctrl with Up shows the difference because its word, 0x8D00, does not contain the make code
    // 0x48. The handler therefore cannot rebuild the word from the port and needs the one typed at
    // the press.
    EXPECT_EQ(buffer(), std::deque<uint16_t>{0x8D00}) << "the word typed, not the make code";
    pc::key_up(key::up);
    // A release is reported as the make code with the top bit set: 0x48 + 0x80 = 0xC8.
    EXPECT_EQ(pc::inportb(0x60), 0xC8);
    buffer().clear();
    pc::int86(0x09, r);
    // With the key released there is no word to type again, although Ctrl is still down.
    EXPECT_TRUE(buffer().empty());
}

} // namespace
