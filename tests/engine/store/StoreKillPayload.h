#pragma once
// The value the kill-test writer stores beside counter i: several pages long, so a torn write
// would show as a payload that matches no counter.
#include <string>

inline std::string KillTestPayload(long long i) {
    std::string unit = "[" + std::to_string(i) + "]";
    std::string payload;
    while (payload.size() < 6000) payload += unit;
    return payload;
}
