// Small helpers shared by the framework's tests.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QScreen>

#include "framework/gui/Application.h"

namespace fwtest {

// Catches the error boxes shown while it lives.
class ErrorBoxCatcher {
 public:
  ErrorBoxCatcher() {
    FOld = fw::Application->SetErrorBoxHandler(
        [this](const std::string& title, const std::string& text) { Boxes.emplace_back(title, text); });
  }
  ~ErrorBoxCatcher() { fw::Application->SetErrorBoxHandler(std::move(FOld)); }

  std::vector<std::pair<std::string, std::string>> Boxes;

 private:
  fw::TErrorBoxHandler FOld;
};

// A design value of the 120-dpi design as it must appear on this screen.
inline int Scaled(int designValue) {
  double dpi = std::round(QGuiApplication::primaryScreen()->logicalDotsPerInch());
  return static_cast<int>(std::lround(designValue * dpi / 120.0));
}

}  // namespace fwtest
