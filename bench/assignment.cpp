/*
 * Places the supplies one at a time, each by a shortest augmenting path over reduced costs, which
 * may hand earlier supplies other demands. The potentials that steer the search come back as the
 * prices. They are checked against every pair and against the total before the return.
 */
#include "bench/assignment.h"

#include <cstdlib>
#include <limits>

namespace vantrel::bench {

Assignment least_assignment(const std::vector<std::vector<int>>& cost) {
  const int n = static_cast<int>(cost.size());
  constexpr long long kInfinity = std::numeric_limits<long long>::max() / 4;
  // 1-based, column 0 a sentinel: u for supplies, v for demands.
  std::vector<long long> u(n + 1), v(n + 1);
  std::vector<int> owner(n + 1), way(n + 1);
  for (int i = 1; i <= n; ++i) {
    // Column 0 holds the new supply, so the search starts there; an owner of 0 marks a free
    // demand.
    owner[0] = i;
    int j0 = 0;
    std::vector<long long> least(n + 1, kInfinity);
    std::vector<char> used(n + 1, 0);
    do {
      used[j0] = 1;
      const int i0 = owner[j0];
      long long delta = kInfinity;
      int j1 = 0;
      for (int j = 1; j <= n; ++j) {
        if (used[j]) continue;
        const long long reduced = cost[i0 - 1][j - 1] - u[i0] - v[j];
        if (reduced < least[j]) least[j] = reduced, way[j] = j0;
        if (least[j] < delta) delta = least[j], j1 = j;
      }
      // The shift keeps owned pairs at reduced cost zero, so a path passes through them free.
      for (int j = 0; j <= n; ++j) {
        if (used[j]) {
          u[owner[j]] += delta;
          v[j] -= delta;
        } else {
          least[j] -= delta;
        }
      }
      j0 = j1;
    } while (owner[j0] != 0);
    // Hands each demand on the path its predecessor's supply. Costs {1,2},{1,3}: supply 2 takes
    // demand 1, supply 1 moves to demand 2, total 3.
    do {
      const int j1 = way[j0];
      owner[j0] = owner[j1];
      j0 = j1;
    } while (j0 != 0);
  }
  Assignment a;
  a.demand_of.assign(n, -1);
  for (int j = 1; j <= n; ++j) a.demand_of[owner[j] - 1] = j - 1;
  a.supply_price.assign(u.begin() + 1, u.end());
  a.demand_price.assign(v.begin() + 1, v.end());
  for (int i = 0; i < n; ++i) a.cost += cost[i][a.demand_of[i]];
  // The prices must prove the cost: a failure here is a fault of this code.
  long long total = 0;
  for (int i = 0; i < n; ++i) {
    total += a.supply_price[i] + a.demand_price[i];
    for (int j = 0; j < n; ++j)
      if (a.supply_price[i] + a.demand_price[j] > cost[i][j]) std::abort();
  }
  if (total != a.cost) std::abort();
  return a;
}

}  // namespace vantrel::bench
