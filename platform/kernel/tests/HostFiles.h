// Host files the Windows-shaped interface cannot make, for the tests of every floor that
// check how a reader or writer treats them.
#pragma once

#include <string>

namespace platform::test {

// Makes a named pipe (a FIFO) at the host path, readable and writable by the user;
// 0 on success, else -1 with errno set.
int MakeHostPipe(const std::string& hostPath);

} // namespace platform::test
