// Writes files below one folder without ever following a symbolic link found inside it, for
// tools that unpack names they did not choose: a link already in the folder is neither
// written through nor replaced, so nothing lands outside the folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class FolderWriter {
public:
    // Opens the folder as named (a link naming the folder itself is the user's choice),
    // creating it and its parents when missing unless told not to.
    explicit FolderWriter(const std::string& folder, bool createMissing = true);
    ~FolderWriter();
    FolderWriter(const FolderWriter&) = delete;
    FolderWriter& operator=(const FolderWriter&) = delete;

    // False, with the reason, when the folder could not be opened.
    bool Open(std::string* reason) const;

    // Writes bytes to relative ("a/b/c": no empty, "." or ".." parts), creating the folders
    // on the way. Every folder is opened without following links; the file is written as a
    // new temporary file and renamed over the name, so an existing file is replaced whole.
    // False with the reason, which names the link, file or folder that stopped it.
    bool Write(const std::string& relative, const uint8_t* bytes, size_t size, std::string* reason);

    // Durable writes: the file's bytes, then its new name, reach the disk before Write
    // returns, so a power cut leaves either the old file or the new one whole.
    void SetDurable(bool durable) { durable_ = durable; }
    // Called after each chunk (at most 512 bytes) of a write (tests interrupt writes here).
    void SetChunkHook(void (*hook)(size_t bytesWritten)) { chunkHook_ = hook; }
    // The system's error number behind the last failed Write; 0 when no system call failed
    // (a link or a folder in the way, a name that is not plain).
    int LastError() const { return lastError_; }

private:
    bool Fail(std::string* reason, std::string why, int error);

    std::string folder_;
    int fd_ = -1;
    int openError_ = 0;
    int lastError_ = 0;
    bool durable_ = false;
    void (*chunkHook_)(size_t) = nullptr;
};

}  // namespace platform
