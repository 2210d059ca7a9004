// Whole numbers from the environment: the atoi reading, with numbers beyond int clamped.
#include "editor/Automation700.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace
{
// Checks the integer reader on a table of texts and on an environment variable that is unset,
// empty or set.
struct EnvCase
{
    const char* text;
    int expected;
};

class EnvInt : public ::testing::TestWithParam<EnvCase> {};

TEST_P(EnvInt, ReadsLikeAtoiAndClampsInsteadOfOverflowing)
{
    EXPECT_EQ(parseEnvInt700(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Reading skips leading blanks, takes one sign and stops at the first character that is not a
// digit: "12 34" gives 12, and "- 5" gives 0 because no digit follows the sign directly.
INSTANTIATE_TEST_SUITE_P(Texts, EnvInt, ::testing::Values(
    EnvCase{"1", 1}, EnvCase{"0", 0}, EnvCase{"", 0}, EnvCase{"abc", 0}, EnvCase{"-1", -1}, EnvCase{"+7", 7},
    EnvCase{"  \t\n 12", 12}, EnvCase{"3x", 3}, EnvCase{"12 34", 12}, EnvCase{"- 5", 0}, EnvCase{"--5", 0},
    EnvCase{"007", 7}, EnvCase{"2147483647", INT_MAX}, EnvCase{"-2147483648", INT_MIN},
    EnvCase{"2147483648", INT_MAX}, EnvCase{"-2147483649", INT_MIN},
    EnvCase{"99999999999999999999999999", INT_MAX}, EnvCase{"-99999999999999999999999999", INT_MIN},
    EnvCase{"99999999999999999999999999 and more", INT_MAX}, EnvCase{"true", 0}));

TEST(EnvIntVariable, UnsetGivesTheFallbackAndSetButEmptyGivesZero)
{
    const char* name = "KALVEX_TEST_ENV_INT";
    unsetenv(name);
    EXPECT_EQ(Automation700::number(name, -1), -1);
    setenv(name, "", 1);
    EXPECT_EQ(Automation700::number(name, -1), 0);
    setenv(name, " 3", 1);
    EXPECT_EQ(Automation700::number(name, -1), 3);
    // The environment belongs to the whole process, so the name is cleared for later tests.
    unsetenv(name);
}

TEST(EnvIntVariable, NullTextReadsAsZero)
{
    EXPECT_EQ(parseEnvInt700(nullptr), 0);
}
} // namespace
