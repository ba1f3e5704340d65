// The message of the error that a piece of test code raises, so that a test can compare the exact
// German text in one expectation.
#pragma once

#include <string>
#include <utility>

#include "framework/core/Errors.h"

// Runs fn; returns the message of the error of kind E it raised, or "" when it raised none.
// An error of another kind passes through and fails the test as an unexpected exception.
template <class E = fw::Exception, class Fn>
std::string ErrorText(Fn&& fn) {
  try {
    std::forward<Fn>(fn)();
  } catch (const E& e) {
    return e.Message();
  }
  return "";
}
