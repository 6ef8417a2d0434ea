#pragma once
// RC4 keystream, as Jet uses it to mask the database definition page.
#include <cstddef>
#include <cstdint>
#include <span>

namespace jet {

// XORs `bytes` in place with the RC4 keystream of `key`.
void rc4Apply(std::span<const uint8_t> key, std::span<uint8_t> bytes);

}  // namespace jet
