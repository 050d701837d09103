// Asset lookup and the file service. Every asset is read by name: a loose file under the
// resource folder ("assets/") wins over the container "assets.zpk", which is opened and
// checked once at start-up and stays open for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Paths built on disk hold at most 259 characters; longer names are not found.
constexpr size_t kAssetPathMax = 260;  // including the terminating zero

// Opens and checks "assets.zpk" (found through ResolvePath). 1 on success; 0 with a log line
// when it is missing or malformed, after which no read reaches the container until a later
// call succeeds. A repeated call starts again from scratch.
int ZPK_Open();

// The asset's bytes in a fresh caller-owned array (release with delete[]), its length in
// *length; or null with *length untouched when the asset exists neither on disk nor in the
// container. fromAssets 1: game data (override under the resource folder); 0: local mode
// (the application configuration, resolved from the working directory).
uint8_t* ZPK_ReadAsset(const char* name, uint32_t* length, int fromAssets);

// 1 when ZPK_ReadAsset with the same arguments would find the asset, else 0.
int ZPK_AssetExists(const char* name, int fromAssets);

// Writes the lexically normalised join of base and name into out (kAssetPathMax bytes) and
// returns out: "/" between components, "." dropped, ".." cancelling the component before
// it. The result starts with "/" only when base does (or base is empty and name does).
// A result longer than 259 characters comes back empty.
char* JoinAssetPath(const char* base, const char* name, char* out);
std::string JoinAssetPath(const std::string& base, const std::string& name);

// The resource folder, stored with a trailing "/" ("assets/" at start-up).
void SetResourceDirectory(const char* name);
const std::string& GetResourceDirectory();

// The full path of a name: the working directory plus the resource folder plus the name
// when something exists there, else the working directory plus the name when something
// exists there, else the name itself. Absolute names come back normalised.
std::string ResolvePath(const char* name);

// The whole regular file at path in a fresh caller-owned array, its length in *length; or
// null with *length 0 and a "Notification" notice naming the path.
uint8_t* ReadWholeFile(const char* path, uint32_t* length);

// Forgets the container and the captured working directory (tests and tools that change
// folders between uses).
void ZPK_ResetForTests();
