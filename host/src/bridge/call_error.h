#pragma once

#include <stdexcept>
#include <string>

namespace kavrim::bridge {

// A failed call; its text is what the page's promise rejects with.
class CallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kavrim::bridge
