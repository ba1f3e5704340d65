// Small helpers shared by the framework's tests.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QScreen>

#include "framework/gui/Application.h"
#include "tests/gui/ErrorBoxCatcher.h"

namespace fwtest {

// A design value of the 120-dpi design as it must appear on this screen.
inline int Scaled(int designValue) {
  double dpi = std::round(QGuiApplication::primaryScreen()->logicalDotsPerInch());
  return static_cast<int>(std::lround(designValue * dpi / 120.0));
}

}  // namespace fwtest
