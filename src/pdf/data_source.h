// Stream data kept outside memory until the document is written: a range of a source file, or
// bytes spilled into the document's private scratch file.
#pragma once

#include <sys/types.h>

#include <ctime>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pdf {

class ByteSink;

class DataSource {
  public:
    virtual ~DataSource() = default;
    // The bytes, or nullopt when they cannot be read back as they were.
    virtual std::optional<std::string> Read() const = 0;
    virtual std::uint64_t Length() const = 0;
    // Writes the bytes to `sink` without holding them whole in memory; false when they cannot
    // be read as they were or the sink fails.
    virtual bool CopyTo(ByteSink& sink) const;
};

// A whole file that must still be the file it was when added (same size and modification time).
std::shared_ptr<DataSource> FileDataSource(const std::string& path);
// The same for a file already read: its size and modification time as they were at that read,
// so a change made since then is noticed at the save.
std::shared_ptr<DataSource> FileDataSource(const std::string& path, std::uint64_t size,
                                           const struct timespec& modified);

// An anonymous, private scratch file that large stream data is moved into.
class SpillFile {
  public:
    SpillFile();
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // Appends the bytes and returns a source for them; nullptr when the file cannot be written.
    std::shared_ptr<DataSource> Store(std::string_view bytes);

  private:
    int fd_ = -1;
    std::uint64_t end_ = 0;
};

}  // namespace pdf
