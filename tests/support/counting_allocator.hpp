// A global operator new that counts, for the tests that check a routine allocates nothing. Its
// source, counting_allocator.cpp, replaces operator new and delete in the test binary it is built into.
#pragma once

namespace nct::testing {

// The number of operator new calls in this process so far.
long allocations_so_far();

}  // namespace nct::testing
