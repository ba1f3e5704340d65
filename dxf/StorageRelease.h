// The pair list's storage on its way back to the system.
#pragma once

namespace dxf_pairs {

// Returns once every storage a list handed to a helper thread for freeing is back with the
// system.
void AwaitStorageFreed() noexcept;

}  // namespace dxf_pairs
