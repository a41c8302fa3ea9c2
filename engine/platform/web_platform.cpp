// The browser build's platform: IndexedDB as a persistent folder, network state.
#ifdef __EMSCRIPTEN__
#include "engine/platform/web_platform.h"

namespace glint {

extern "C" {
// In web_platform.js.
void glint_mount_persistent_folder(const char* dir, int delayMs, PersistentFolderReady ready,
                                   PersistentFolderLost lost, void* context);
void glint_take_over_persistent_folder();
void glint_request_write_back(bool now);
int glint_browser_reachability();
void glint_mount_build_folder(const char* dir, const char* build, BuildFolderReady ready,
                              void* context);
void glint_keep_build_folder();
}

void MountPersistentFolder(const std::string& dir, PersistentFolderReady ready,
                           PersistentFolderLost lost, void* context) {
    // `dir` belongs to the caller and may be gone once this returns, while `ready` can come later,
    // so the script has to read the text during the call. `context` is passed on unread and must
    // stay valid for both callbacks.
    glint_mount_persistent_folder(dir.c_str(), kWriteBackDelayMs, ready, lost, context);
}

void TakeOverPersistentFolder() { glint_take_over_persistent_folder(); }

void RequestWriteBack() { glint_request_write_back(false); }

// Shares its script entry point with RequestWriteBack; the flag alone tells them apart.
void WriteBackNow() { glint_request_write_back(true); }

void MountBuildFolder(const std::string& dir, const std::string& build, BuildFolderReady ready,
                      void* context) {
    glint_mount_build_folder(dir.c_str(), build.c_str(), ready, context);
}

void KeepBuildFolder() { glint_keep_build_folder(); }

Reachability BrowserReachability() {
    // The script answers with a plain number. Only 0 and 1 have cases of their own, so 2 or an
    // unexpected value counts as a local network.
    switch (glint_browser_reachability()) {
        case 0:
            return Reachability::NotReachable;
        case 1:
            return Reachability::ReachableViaCarrierDataNetwork;
        default:
            return Reachability::ReachableViaLocalAreaNetwork;
    }
}

}  // namespace glint
#endif  // __EMSCRIPTEN__
