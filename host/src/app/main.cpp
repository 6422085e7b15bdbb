// Kavrim desktop host.

#include <exception>
#include <iostream>

#include "platform/linux/host_application.h"

// Only std::exception is caught: its message goes to stderr after "kavrim: " and the exit status
// becomes 1.
int main(int argc, char** argv) {
  try {
    return kavrim::platform::linux_impl::runHost(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "kavrim: " << e.what() << "\n";
    return 1;
  }
}
