// The least-cost assignment of n supplies to n demands (the Hungarian
// method), with the prices that prove it least: supply and demand prices
// whose sum never exceeds the cost of a pair, and whose total is the
// assignment's cost. Any such prices, extended to places outside the
// instance, bound every other instance from below.
#pragma once

#include <vector>

namespace vantrel::bench {

struct Assignment {
  long long cost = 0;
  std::vector<int> demand_of;  // [supply] the demand it serves
  std::vector<long long> supply_price;
  std::vector<long long> demand_price;
};

// cost[s][d]; every row as long as the number of rows.
Assignment least_assignment(const std::vector<std::vector<int>>& cost);

}  // namespace vantrel::bench
