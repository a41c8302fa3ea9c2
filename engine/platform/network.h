#pragma once
// Network reachability, read from the machine's interfaces.
//
// An interface counts when it is up (operstate "up", or "unknown" with carrier 1, as some
// drivers and point-to-point links report) and holds a routable IP address (not loopback,
// not link-local). What it reaches is told by its sysfs entry, in this order:
//   - loopback (lo, type 772) and host-only virtual links (docker*, veth*, virbr*, br-*):
//     ignored;
//   - cellular: DEVTYPE=wwan in its uevent, a name wwan*, rmnet*, ccmni* or ppp*, or a link
//     type of PPP (512), raw IP (519), Phonet (820, 821) or CAIF (822) → carrier data;
//   - wireless or wired LAN: DEVTYPE=wlan, a wireless/ or phy80211 entry, a name wlan*, wl*,
//     eth* or en*, or link type Ethernet (1) → local network;
//   - anything else (tunnels, CAN, ...): ignored.
// A local-network interface wins over a carrier one, as a phone prefers its Wi-Fi.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace glint {

enum class Reachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

// Reads the interfaces under `sysClassNet` (a parameter so tests can build a fake tree),
// with the addresses this machine's interfaces hold now.
Reachability ReadReachability(const std::filesystem::path& sysClassNet = "/sys/class/net");
// The same, with the names of the interfaces that hold a routable address given.
Reachability ReadReachability(const std::filesystem::path& sysClassNet,
                              const std::set<std::string>& interfacesWithAddress);
// Names of this machine's interfaces holding an IPv4 or IPv6 address that is neither
// loopback nor link-local.
std::set<std::string> InterfacesWithAddress();
// "none", "carrier" or "local"; nothing for any other text.
std::optional<Reachability> ParseReachability(std::string_view text);

}  // namespace glint
