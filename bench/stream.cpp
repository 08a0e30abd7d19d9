// Baseline: the straightforward program, formatted >> and << on std::cin and std::cout kept in
// sync with stdio, reopened on each case's files. Outputs must match casegen's byte for byte.
//   stream DIR
#include <cstdio>
#include <iostream>

namespace {
long long n, m, a[100010];
}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    for (int c = 1; c <= 30; ++c) {
        char name[4096];
        std::snprintf(name, sizeof name, "%s/.%d.in", argv[1], c);
        if (!std::freopen(name, "r", stdin))
            return 1;
        std::cin.clear();
        long long ans = 0;
        std::cin >> n >> m;
        for (int i = 0; i < n; ++i) {
            std::cin >> a[i];
            while (a[i] > m) {
                a[i] >>= 1;
                ++ans;
            }
        }
        std::snprintf(name, sizeof name, "%s/.%d.out", argv[1], c);
        if (!std::freopen(name, "w", stdout))
            return 1;
        std::cout.clear();
        std::cout << ans << std::endl;
        for (int i = 0; i < n; ++i)
            std::cout << a[i] << " ";
        std::cout << std::endl;
    }
    return 0;
}
