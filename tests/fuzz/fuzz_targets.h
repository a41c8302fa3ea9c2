#pragma once
// The bodies of the fuzz targets. Each takes one input and must return without crashing,
// leaking or tripping a sanitizer, whatever the bytes: bad input ends in a message or a safe
// default. The libFuzzer programs (fuzz_main.cpp, the `clang` preset) call them, and so does
// the normal test suite for every input kept in tests/fuzz/regressions/TARGET/.
#include <cstddef>
#include <cstdint>
#include <string>

namespace glint {
class NavSystem;
}

namespace glint::fuzz {

// A whole scene file (JSON text), loaded into a headless world on the game's assets and run
// for a few frames.
int SceneFile(const uint8_t* data, size_t size);
// One object definition, loaded twice: inline in a scene, and as a template file that a
// scene object names.
int SceneObject(const uint8_t* data, size_t size);
// An input script (app/script.h).
int Script(const uint8_t* data, size_t size);
// A command line: the arguments after the program name, separated by NUL bytes.
int Options(const uint8_t* data, size_t size);
// The store's file: the bytes up to the first "\n--wal--\n" are progress.db, the rest (when
// the marker is there) progress.db-wal. Opened, read, written once and closed.
int Store(const uint8_t* data, size_t size);

// Ad event orders: the first byte picks a screen with ad placements, the rest are steps
// (an ad event, an ad filling, a button, frames, the app in the background or back).
int AdEvents(const uint8_t* data, size_t size);

// Where the targets keep their files (a private folder under the system's temp folder).
std::string ScratchDir();

// For the targets that run a world: registers every component class once (the test suite has
// already done so before its tests run) and gives the one navigation system they share.
void RegisterOnce();
NavSystem* SharedNav();

}  // namespace glint::fuzz
