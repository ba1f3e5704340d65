// Registers the framework's Qt resources (the glyphs) once; safe to call any number of times.
#pragma once

namespace fw {
void EnsureFrameworkResources();
}
