/*
 * Builds a throwaway folder tree shaped like /sys/class/net and checks which Reachability
 * ReadReachability derives from it. Each Iface describes one interface, FakeSysfs writes it out as
 * files, and Read passes the tree's root together with the set of names that have an address. A
 * table of cases covers link state, interface kind and precedence; separate tests cover a missing
 * tree and the parsing of reachability words.
 */
#include "engine/platform/network.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace glint {
namespace {

namespace fs = std::filesystem;

// One interface of a fake /sys/class/net: up, with carrier, of Ethernet type and with an
// address unless told otherwise. An empty text leaves that file out.
struct Iface {
    explicit Iface(std::string n) : name(std::move(n)) {}
    // The && setters take temporaries only and move the object into their result, so a table row
    // can chain them in one expression, as in Iface("lo").State("unknown").Type("772").
    Iface State(std::string s) && {
        operstate = std::move(s);
        return std::move(*this);
    }
    Iface Carrier(std::string c) && {
        carrier = std::move(c);
        return std::move(*this);
    }
    Iface Type(std::string t) && {
        type = std::move(t);
        return std::move(*this);
    }
    Iface Dev(std::string d) && {
        devType = std::move(d);
        return std::move(*this);
    }
    Iface Wireless() && {
        wireless = true;
        return std::move(*this);
    }
    Iface NoAddress() && {
        hasAddress = false;
        return std::move(*this);
    }

    std::string name;
    std::string operstate = "up";
    std::string carrier = "1";
    std::string type = "1";
    std::string devType;    // DEVTYPE= line of uevent
    bool wireless = false;  // a wireless/ folder, as Wi-Fi drivers have
    // Not written to a file: it decides whether the name goes into the address set given to
    // ReadReachability.
    bool hasAddress = true;
};

class FakeSysfs {
public:
    explicit FakeSysfs(const std::vector<Iface>& ifaces) {
        std::random_device rd;
        // The process id and a random number keep test processes running at the same time, and
        // successive trees within one process, out of each other's folders.
        root_ = fs::temp_directory_path() /
                ("glint-net-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        for (const auto& i : ifaces) {
            const fs::path dir = root_ / i.name;
            fs::create_directories(dir);
            auto write = [&](const char* file, const std::string& text) {
                // The temporary stream closes at the end of this statement, so the text is written
                // out before Read looks at it. Each value ends in a newline, which the reader has
                // to cope with.
                if (!text.empty()) std::ofstream(dir / file) << text << "\n";
            };
            write("operstate", i.operstate);
            write("carrier", i.carrier);
            write("type", i.type);
            // This file exists for every interface, since its text is never empty. With
            // Dev("wlan") on x0 it holds INTERFACE=x0 and then DEVTYPE=wlan; without Dev the
            // second line is left out.
            write("uevent",
                  "INTERFACE=" + i.name + (i.devType.empty() ? "" : "\nDEVTYPE=" + i.devType));
            if (i.wireless) fs::create_directories(dir / "wireless");
            if (i.hasAddress) addressed_.insert(i.name);
        }
        // With no interfaces the loop creates nothing, so the root is made here. That keeps an
        // empty tree distinct from a missing one, which has its own test.
        fs::create_directories(root_);
    }
    ~FakeSysfs() {
        std::error_code ec;
        // The error_code overload reports a failed removal in ec; a filesystem exception leaving a
        // destructor would end the test program.
        fs::remove_all(root_, ec);
    }
    Reachability Read() const { return ReadReachability(root_, addressed_); }

private:
    fs::path root_;
    std::set<std::string> addressed_;
};

constexpr auto kNone = Reachability::NotReachable;
constexpr auto kCarrier = Reachability::ReachableViaCarrierDataNetwork;
constexpr auto kLocal = Reachability::ReachableViaLocalAreaNetwork;

TEST(ReadReachability, ClassifiesInterfaces) {
    struct Case {
        const char* what;
        std::vector<Iface> ifaces;
        Reachability expected;
    };
    // With state "unknown" the carrier decides: ppp0 with carrier "1" counts as cellular, with "0"
    // as not reachable. Rows with several interfaces check that a usable local link wins over
    // cellular, and that one which is down doesn't hide it.
    const Case cases[] = {
        {"no interfaces at all", {}, kNone},
        {"loopback only, even up with an address",
         {Iface("lo").State("unknown").Type("772")},
         kNone},
        {"loopback by type under another name", {Iface("lback").Type("772")}, kNone},
        {"wired ethernet up", {Iface("eth0")}, kLocal},
        {"predictable ethernet name", {Iface("enp3s0")}, kLocal},
        {"wi-fi by name", {Iface("wlan0")}, kLocal},
        {"wi-fi by wireless folder", {Iface("radio7").Type("").Wireless()}, kLocal},
        {"wi-fi by uevent", {Iface("x0").Type("").Dev("wlan")}, kLocal},
        {"any ethernet-type link", {Iface("lan-uplink")}, kLocal},
        {"cellular by name", {Iface("wwan0").Type("65534")}, kCarrier},
        {"cellular rmnet raw ip", {Iface("rmnet_data0").Type("519")}, kCarrier},
        {"cellular by uevent, ethernet framed", {Iface("usb0").Dev("wwan")}, kCarrier},
        {"ppp link up with state unknown and carrier",
         {Iface("ppp0").State("unknown").Type("512")},
         kCarrier},
        {"ppp link unknown without carrier",
         {Iface("ppp0").State("unknown").Carrier("0").Type("512")},
         kNone},
        {"unknown state and unreadable carrier",
         {Iface("eth0").State("unknown").Carrier("")},
         kNone},
        {"ethernet down", {Iface("eth0").State("down").Carrier("")}, kNone},
        {"wi-fi still associating", {Iface("wlan0").State("dormant")}, kNone},
        {"ethernet up but no address", {Iface("eth0").NoAddress()}, kNone},
        {"container bridge and veth only",
         {Iface("docker0"), Iface("veth12ab"), Iface("virbr0"), Iface("br-5f2e")},
         kNone},
        {"tunnel only", {Iface("tun0").Type("65534")}, kNone},
        {"no state files", {Iface("eth0").State("").Carrier("").Type("")}, kNone},
        {"wi-fi beats cellular", {Iface("rmnet0").Type("519"), Iface("wlan0")}, kLocal},
        {"cellular with wi-fi down",
         {Iface("wlan0").State("down"), Iface("rmnet0").Type("519")},
         kCarrier},
    };
    for (const auto& c : cases) {
        // A fresh tree for each case, removed at the end of the iteration, so no interface carries
        // over into the next row.
        FakeSysfs sys(c.ifaces);
        EXPECT_EQ(sys.Read(), c.expected) << c.what;
    }
}

TEST(ReadReachability, MissingTreeMeansNotReachable) {
    // eth0 is listed as having an address, so a missing address can't be what makes the result
    // kNone.
    EXPECT_EQ(ReadReachability("/no/such/sys/class/net", {"eth0"}), kNone);
}

TEST(ParseReachability, AcceptsTheThreeWordsOnly) {
    EXPECT_EQ(ParseReachability("none"), kNone);
    EXPECT_EQ(ParseReachability("carrier"), kCarrier);
    EXPECT_EQ(ParseReachability("local"), kLocal);
    // Near misses: "Local" differs in case, "local " has a trailing space, and "nonesuch" would
    // pass if only the start of the word were compared.
    for (const char* bad : {"", "Local", "wifi", "local ", "lan", "nonesuch"}) {
        EXPECT_EQ(ParseReachability(bad), std::nullopt) << "'" << bad << "'";
    }
}

}  // namespace
}  // namespace glint
