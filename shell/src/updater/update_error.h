#pragma once
#include <stdexcept>

namespace lumora::updater {

// A failed updater step; what() is the text the page's promise rejects with.
class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lumora::updater
