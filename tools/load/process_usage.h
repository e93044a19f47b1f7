#pragma once
// This process's use of the machine: processor time of all its threads and
// resident memory, as the kernel counts them.

#include <string>
#include <vector>

namespace load {

double processCpuSeconds();  // user and system time since the process began
long residentKb();           // VmRSS
int processorCount();        // online processors, 100% each

// The threads of this process, by kernel thread id.
std::vector<int> threadIds();
// The name the system knows a thread of this process by (its first 15
// bytes); empty once it has ended.
std::string threadName(int tid);
// User and system time of one thread of this process; 0 once it has ended.
double threadCpuSeconds(int tid);

}  // namespace load
