/*
 * Works out reachability by joining two sources: getifaddrs names the interfaces that hold a
 * routable address, and the sysfs tree tells which are up and what kind of link each is. One
 * ReadReachability overload gathers the names and passes them to the other, which walks the tree
 * and classifies the entries that qualify. An attribute or folder that cannot be read counts as
 * missing, so trouble there leads towards NotReachable.
 */
#include "engine/platform/network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <array>
#include <fstream>
#include <string>
#include <system_error>

namespace glint {
namespace {

namespace fs = std::filesystem;

enum class Kind { Ignored, Carrier, Local };

// The first line of a sysfs attribute, or nullopt when it cannot be read (a down interface
// refuses to report its carrier, for one).
std::optional<std::string> ReadLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    // A file can open and still fail on the read, so both are tested. An empty file gives nullopt
    // too, while a blank first line gives an empty string.
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

std::optional<int> ReadNumber(const fs::path& file) {
    auto line = ReadLine(file);
    if (!line) return std::nullopt;
    try {
        // stoi stops at the first character that is not part of the number ("12ab" gives 12); it
        // throws when there is no leading number or it does not fit an int.
        return std::stoi(*line);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// DEVTYPE from the interface's uevent ("wlan", "wwan", "bridge", ...), or empty.
std::string DevType(const fs::path& dir) {
    std::ifstream in(dir / "uevent");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("DEVTYPE=")) return line.substr(8);
    }
    return {};
}

template <size_t N>
bool StartsWithAny(std::string_view name, const std::array<std::string_view, N>& prefixes) {
    for (auto p : prefixes) {
        if (name.starts_with(p)) return true;
    }
    return false;
}

// Order decides here, because Ethernet's type 1 is a broad test: a wwan modem or a docker bridge
// may report it too, so the host-only and cellular tests must come first or such links would count
// as local.
Kind Classify(const fs::path& dir, const std::string& name) {
    constexpr int kLoopback = 772, kEthernet = 1;
    constexpr std::array<int, 5> kCellularTypes = {512, 519, 820, 821, 822};
    constexpr std::array<std::string_view, 4> kHostOnly = {"docker", "veth", "virbr", "br-"};
    constexpr std::array<std::string_view, 4> kCellular = {"wwan", "rmnet", "ccmni", "ppp"};
    constexpr std::array<std::string_view, 3> kLan = {"wl", "eth", "en"};

    // An unreadable type stays an empty optional, which equals none of the numbers below, so the
    // name and the other entries decide alone.
    const std::optional<int> type = ReadNumber(dir / "type");
    const std::string devType = DevType(dir);
    std::error_code ec;
    if (name == "lo" || type == kLoopback || StartsWithAny(name, kHostOnly)) return Kind::Ignored;
    bool cellularType = false;
    for (int t : kCellularTypes) cellularType |= type == t;
    if (devType == "wwan" || StartsWithAny(name, kCellular) || cellularType) return Kind::Carrier;
    // Passing `ec` makes exists return false on an error instead of throwing.
    if (devType == "wlan" || fs::exists(dir / "wireless", ec) || fs::exists(dir / "phy80211", ec) ||
        StartsWithAny(name, kLan) || type == kEthernet) {
        return Kind::Local;
    }
    return Kind::Ignored;
}

bool IsUp(const fs::path& dir) {
    // An unreadable operstate matches neither word, so the interface counts as down.
    const auto state = ReadLine(dir / "operstate");
    if (state == "up") return true;
    return state == "unknown" && ReadLine(dir / "carrier") == "1";
}

[[maybe_unused]] bool IsRoutable(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
        const bool loopback = (ip >> 24) == 127, linkLocal = (ip >> 16) == 0xA9FE;  // 169.254/16
        return !loopback && !linkLocal && ip != 0;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return !IN6_IS_ADDR_LOOPBACK(&ip) && !IN6_IS_ADDR_LINKLOCAL(&ip) &&
               !IN6_IS_ADDR_UNSPECIFIED(&ip);
    }
    return false;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// A page sees no network interfaces: the browser build asks the browser instead.
std::set<std::string> InterfacesWithAddress() { return {}; }
#else
std::set<std::string> InterfacesWithAddress() {
    std::set<std::string> names;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return names;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // getifaddrs may list an interface with a null address, so this test has to come before
        // IsRoutable reads the family.
        if (!a->ifa_addr || !a->ifa_name || (a->ifa_flags & IFF_LOOPBACK)) continue;
        // An interface has one entry per address; the set keeps its name once, as a copy that
        // outlives freeifaddrs.
        if (IsRoutable(a->ifa_addr)) names.insert(a->ifa_name);
    }
    freeifaddrs(list);
    return names;
}
#endif

Reachability ReadReachability(const fs::path& sysClassNet) {
    return ReadReachability(sysClassNet, InterfacesWithAddress());
}

Reachability ReadReachability(const fs::path& sysClassNet,
                              const std::set<std::string>& interfacesWithAddress) {
    bool carrier = false;
    std::error_code ec;
    // A folder that cannot be opened gives no iterations; an error midway ends the walk and keeps
    // the carrier found so far.
    for (fs::directory_iterator it(sysClassNet, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path dir = it->path();
        const std::string name = dir.filename().string();
        if (!interfacesWithAddress.contains(name) || !IsUp(dir)) continue;
        switch (Classify(dir, name)) {
            case Kind::Local:
                // Nothing outranks a local network, so the walk can stop. A carrier link only sets
                // the flag, since wlan0 may still come after wwan0.
                return Reachability::ReachableViaLocalAreaNetwork;
            case Kind::Carrier:
                carrier = true;
                break;
            case Kind::Ignored:
                break;
        }
    }
    return carrier ? Reachability::ReachableViaCarrierDataNetwork : Reachability::NotReachable;
}

// The match is exact and case-sensitive: "Local" gives nullopt, which is distinct from the
// NotReachable that "none" gives.
std::optional<Reachability> ParseReachability(std::string_view text) {
    if (text == "none") return Reachability::NotReachable;
    if (text == "carrier") return Reachability::ReachableViaCarrierDataNetwork;
    if (text == "local") return Reachability::ReachableViaLocalAreaNetwork;
    return std::nullopt;
}

}  // namespace glint
