#pragma once
// Network reachability, read from the machine's interfaces.
#include <filesystem>
#include <optional>
#include <string_view>

namespace glint {

enum class Reachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

// Reads the interfaces under `sysClassNet` (a parameter so tests can build a fake tree).
Reachability ReadReachability(const std::filesystem::path& sysClassNet = "/sys/class/net");
// "none", "carrier" or "local"; nothing for any other text.
std::optional<Reachability> ParseReachability(std::string_view text);

}  // namespace glint
