// Names for the cases of parameterised tests. Left to itself, gtest names them by number and
// lists a struct parameter by its raw bytes, pointers included, which change from run to run;
// each case is named for what it is instead: its `name` field, or a text of its own.
#pragma once

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testsupport {

// TEXT in CamelCase, letters and digits only: "key left" and "key-left" give "KeyLeft".
inline std::string camel_case(std::string_view text) {
    std::string out;
    bool word_start = true;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) == 0) {
            word_start = true;
            continue;
        }
        out += word_start ? static_cast<char>(std::toupper(u)) : c;
        word_start = false;
    }
    return out;
}

// A parameter's first member: what the case shows, which is also how gtest prints it.
struct named_case {
    const char* name;
    friend std::ostream& operator<<(std::ostream& out, const named_case& c) {
        return out << c.name;
    }
};

// For INSTANTIATE_TEST_SUITE_P: names each case by the `name` member of its parameter.
struct by_name {
    template <typename P> std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return camel_case(info.param.name);
    }
};

} // namespace testsupport
