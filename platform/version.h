#pragma once

namespace nivra {

// The date the platform layer was compiled, as the compiler writes it ("Dec 14 2026").
const char* BuildDate();

}  // namespace nivra
