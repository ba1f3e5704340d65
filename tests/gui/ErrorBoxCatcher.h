// Catches the error boxes shown while it lives, on either system.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/gui/Application.h"

namespace fwtest {

// Catches the error boxes shown while it lives.
class ErrorBoxCatcher {
 public:
  ErrorBoxCatcher() {
    FOld = fw::Application->SetErrorBoxHandler(
        [this](const std::string& title, const std::string& text) {
          Boxes.emplace_back(title, text);
        });
  }
  ~ErrorBoxCatcher() { fw::Application->SetErrorBoxHandler(std::move(FOld)); }

  std::vector<std::pair<std::string, std::string>> Boxes;

 private:
  fw::TErrorBoxHandler FOld;
};

}  // namespace fwtest
