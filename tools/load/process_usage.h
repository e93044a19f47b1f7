#pragma once
// This process's use of the machine: processor time of all its threads and
// resident memory, as the kernel counts them.

#include <vector>

namespace load {

double processCpuSeconds();  // user and system time since the process began
long residentKb();           // VmRSS
int processorCount();        // online processors, 100% each

// The threads of this process, by kernel thread id.
std::vector<int> threadIds();
// User and system time of one thread of this process; 0 once it has ended.
double threadCpuSeconds(int tid);

}  // namespace load
