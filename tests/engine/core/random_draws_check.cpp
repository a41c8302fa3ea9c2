// The pinned random draws as a program of its own, for builds that run no unit tests (the
// browser build runs it with node): prints "1 passed, 0 failed" or the first difference.
#include <cstdio>

#include "random_draws.h"

int main() {
    const std::string problem = glint::test::CheckPinnedDraws();
    if (!problem.empty()) std::printf("random draws: %s\n", problem.c_str());
    std::printf("%d passed, %d failed\n", problem.empty() ? 1 : 0, problem.empty() ? 0 : 1);
    return problem.empty() ? 0 : 1;
}
