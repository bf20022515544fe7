/*
 * Hands the path straight to the host's mkfifo, without Windows path mapping.
 */
#include "platform/kernel/tests/HostFiles.h"

#include <sys/stat.h>

namespace platform::test {

int MakeHostPipe(const std::string& hostPath) { return ::mkfifo(hostPath.c_str(), 0600); }

} // namespace platform::test
