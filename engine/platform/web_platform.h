#pragma once
// What the browser build gets from the browser (this file's functions exist in the browser
// build only).
//
// Persistent files. The page's IndexedDB is mounted as a folder of the virtual file system:
// the files it holds are loaded into memory before the game starts, files written there live
// in memory, and a write-back copies the folder's changed files into IndexedDB in one
// transaction, from the browser's event loop (a frame never waits for it). The transaction's
// writes are all handed to the browser before the write-back returns, so one started as the
// page closes is still committed.
//
// Write-back bound. A write-back starts kWriteBackDelayMs after the first change that is not
// yet in IndexedDB (later changes within that time join it); at once when WriteBackNow() is
// called (the browser app's store does at each scene load) and when the page is hidden or
// closed (visibilitychange, pagehide); and never two at a time: a change made while one runs
// goes with the next, which starts when it ends. So a change is in IndexedDB at most
// kWriteBackDelayMs plus two write-backs (a few milliseconds each for the progress record)
// after it was made, and closing the tab loses only changes younger than that. The delay is
// a timer, which the browser runs between frames, so a long frame delays it by its length.
//
// One writer. Tabs of one site share its IndexedDB, so one tab at a time holds the folder: the
// first to mount it, through a lock of the browser's (Web Locks) named after the folder, which
// the browser releases when that tab closes or crashes. Another tab reads the folder's files
// as they are and never writes them back. TakeOverPersistentFolder() reloads such a tab as the
// holder: the tab holding the folder writes back what it has, lets go and writes nothing more
// (its `lost` callback runs); one that does not answer within 3 s has the lock taken from it.
#include <string>

#include "engine/platform/network.h"

namespace glint {

inline constexpr int kWriteBackDelayMs = 100;

// What a page may do with the folder.
enum class FolderAccess : int {
    Kept = 0,           // this page holds it: changes are written back
    InMemory = 1,       // no IndexedDB (the reason is on the console): changes die with the page
    HeldElsewhere = 2,  // another tab holds it: read, changes here are never written back
};

// Mounts the page's IndexedDB at `dir` (created when missing) and loads the files it holds.
// Returns at once; the browser calls `ready(access, context)` once the files are there (or
// with InMemory when IndexedDB cannot be had: the folder then works in memory only), and
// `lost(context)` if this page held the folder and has handed it to another tab.
using PersistentFolderReady = void (*)(FolderAccess access, void* context);
using PersistentFolderLost = void (*)(void* context);
void MountPersistentFolder(const std::string& dir, PersistentFolderReady ready,
                           PersistentFolderLost lost, void* context);
// Reloads the page, which then takes the folder over from the tab holding it.
void TakeOverPersistentFolder();
// Asks for a write-back of the persistent folder within the bound above.
void RequestWriteBack();
// Starts one now (or as soon as the one running ends).
void WriteBackNow();

// A build's kept folder: files the program can make again but would rather not make on every
// visit (the pictures it drew), in an IndexedDB database of their own, never shared
// with the progress record and its one-writer rule (any tab may write: they write the same
// bytes). MountBuildFolder mounts the folder `dir`, loads what it holds, deletes every
// subfolder but `build`'s (the files of other builds of the program, whose art may differ),
// makes `dir`/`build` and calls `ready(true, context)`; or `ready(false, context)` when the
// browser keeps nothing for the page (the game then makes everything, as without the folder).
// KeepBuildFolder writes the folder's new files to IndexedDB a moment later, from the
// browser's event loop (calls within that time join one write).
using BuildFolderReady = void (*)(bool kept, void* context);
void MountBuildFolder(const std::string& dir, const std::string& build, BuildFolderReady ready,
                      void* context);
void KeepBuildFolder();

// Reachability as the browser reports it: offline, on a cellular connection, or on another
// (the browser does not tell a local network from anything else; most report neither type).
Reachability BrowserReachability();

}  // namespace glint
