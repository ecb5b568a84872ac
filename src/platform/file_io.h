// Reading and writing whole files. Every file the program writes is replaced, never rewritten in
// place: its bytes go to a temporary file beside the target (<file>.tmp~XXXXXX), which is renamed
// over the target once it is whole, so a failed or killed write never loses the old file. What a
// killed write of a target left beside it (its own temporaries, nothing else) goes at the next
// write of that target.
//
// A replacing write respects what an in-place write would respect:
//  - a symbolic link is followed to the file it names (a link to a file not made yet included):
//    the named file gets the new bytes, the link stays a link;
//  - a file the user cannot write (its permissions deny it, also to the superuser, who would
//    otherwise take another user's file over) is refused with EACCES and left as it is;
//  - the file keeps its permissions, and its owner and group where the system lets the writer
//    give them; a file of another user that the user may write (through its group) and whose
//    owner cannot be kept is rewritten in place once its new bytes are whole beside it.
//
// Each operation hands back a FileResult: success, or the system's error number with the file it
// concerns and the text to show for it. Callers never look at errno.
#pragma once
#include <optional>
#include <string>
#include <vector>

// The outcome of a file operation. It is true on success, so `if (!write_file_atomic(...))`
// reads as a test for failure.
class FileResult {
  public:
    FileResult() = default;
    // A failure: 'code' is the system's error number (EACCES, ENOSPC, ...), 'path' the file as
    // the caller named it.
    FileResult(int code, std::string path);

    explicit operator bool() const { return code_ == 0; }
    int code() const { return code_; }
    const std::string& path() const { return path_; }
    // "<the system's text for the error>: <path>"; "" on success.
    std::string text() const;

  private:
    int code_ = 0;
    std::string path_;
};

// Reads a whole plain file as bytes into 'bytes' (left empty on failure). A folder fails with
// EISDIR, a device or pipe with EINVAL, a read error with its cause.
FileResult file_read(const std::string& path, std::string& bytes);
// The same for callers that need only the bytes or nothing.
std::optional<std::string> read_file_bytes(const std::string& path);

// The file a write of 'path' changes: 'path' itself, or the end of its chain of symbolic links.
std::string file_write_target(const std::string& path);
// Whether the user may replace the file (true when it does not exist yet); a failure with
// EACCES (permissions), EISDIR or EINVAL (no plain file) says why not.
FileResult file_write_allowed(const std::string& path);

// Writes 'data' to 'path' as above. On failure nothing of the old file has changed.
FileResult write_file_atomic(const std::string& path, const std::string& data);
// Writes several files that belong together (an export that leaves two files beside each
// other): every temporary is written first and each target replaced only when all are whole; a
// failure, however far it got, leaves every old file as it was and no temporary. The result
// names the file that could not be written.
struct FileBytes {
    std::string path, bytes;
};
FileResult write_files_atomic(const std::vector<FileBytes>& files);

// A temporary of a target younger than this may be the write of a second instance running now:
// only older ones count as left by a killed write.
constexpr int file_temp_stale_seconds = 10;
