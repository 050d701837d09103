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
    // creating it and its parents when missing.
    explicit FolderWriter(const std::string& folder);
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

private:
    std::string folder_;
    int fd_ = -1;
    int openError_ = 0;
};

}  // namespace platform
