// Where a written document goes: a file or memory, with every write checked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace pdf {

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // False when the bytes could not all be written.
    virtual bool Write(std::string_view bytes) = 0;
    virtual std::uint64_t Position() const = 0;
    // Appends `length` bytes of the open file `fd` from `offset`.
    virtual bool WriteFromFile(int fd, std::uint64_t offset, std::uint64_t length);
};

class StringSink final : public ByteSink {
  public:
    bool Write(std::string_view bytes) override;
    std::uint64_t Position() const override { return bytes_.size(); }
    std::string& bytes() { return bytes_; }

  private:
    std::string bytes_;
};

class FileSink final : public ByteSink {
  public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    bool Write(std::string_view bytes) override;
    std::uint64_t Position() const override { return position_; }
    // Lets the kernel copy file to file where it can.
    bool WriteFromFile(int fd, std::uint64_t offset, std::uint64_t length) override;
    // The errno of the first write that failed; 0 when none did.
    int error() const { return error_; }

  private:
    std::FILE* file_;
    std::uint64_t position_ = 0;
    int error_ = 0;
};

}  // namespace pdf
