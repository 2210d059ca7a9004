// Whole numbers from the environment for the automation hooks. Read like atoi (leading white
// space, an optional sign, the digits up to the first other character, 0 without digits), except
// that a number beyond the range of int is clamped to its nearest end instead of overflowing.
#pragma once

#include <climits>
#include <cstdlib>

inline int parseEnvInt700(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* c = text;
    while (*c == ' ' || (*c >= '\t' && *c <= '\r'))
        ++c;
    const bool negative = *c == '-';
    if (*c == '-' || *c == '+')
        ++c;
    // Accumulated toward the sign's end of the range so that INT_MIN itself is representable.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
    {
        magnitude = magnitude * 10 + (*c - '0');
        if (magnitude > limit)
        {
            magnitude = limit;
            while (*c >= '0' && *c <= '9')
                ++c;
            break;
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// The variable's value, or the fallback when it is not set. Set but empty reads as 0.
inline int envInt700(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text == nullptr ? fallback : parseEnvInt700(text);
}
