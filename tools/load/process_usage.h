#pragma once
// This process's use of the machine: processor time of all its threads and
// resident memory, as the kernel counts them.

namespace load {

double processCpuSeconds();  // user and system time since the process began
long residentKb();           // VmRSS
int processorCount();        // online processors, 100% each

}  // namespace load
