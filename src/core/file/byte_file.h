#pragma once
// Byte files of the operating system, with the old runtime's rule: any failed
// operation ends the program with "Runtime error N" (ProgramExit).
//
// Error numbers: 2 file not found; 3 path not found (a missing or non-folder
// part of the path, or a name too long); 4 too many open files; 5 access denied
// (no permission, a read-only file system, a folder, pipe or socket where a file
// is expected, a device to be read, a write to a file opened for reading);
// 100 a read that gets fewer bytes than asked for, or a failed read; 101 a failed
// write, flush or close (a full disk); 103 an operation on a file that is not
// open; 131 a seek to a negative offset or a failed seek.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veldan {

// True for the null device's name "NUL", in any letter case.
bool IsNullDeviceName(std::string_view name);

class ByteFile {
 public:
  ByteFile();  // not open
  ByteFile(ByteFile&&) noexcept;
  ByteFile& operator=(ByteFile&&) noexcept;
  ~ByteFile();  // flushes what was written so far; never throws

  // Opens a plain file for reading; "NUL" is an empty file. Error 2, 3 or 5 when
  // it cannot: a device, which may never end, is error 5 as a folder or pipe is.
  static ByteFile OpenRead(std::string_view name);
  // Opens for reading with a read-ahead as large as the file (up to 8 MiB), for a
  // file that is read twice: seeking back to its start then costs no read.
  static ByteFile OpenReadWhole(std::string_view name);
  // Creates (or empties) for writing; "NUL" discards every byte. Error 2, 3 or 5.
  static ByteFile Create(std::string_view name);
  // Takes over a descriptor the caller has opened (and now owns no longer), for
  // files opened in ways of their own; `name` is kept for messages.
  static ByteFile Adopt(int fd, std::string_view name);

  // Reads exactly bytes.size() bytes, or error 100.
  void Read(std::span<std::uint8_t> bytes);
  // Reads up to bytes.size() bytes, returns how many (for text readers).
  std::size_t ReadSome(std::span<std::uint8_t> bytes);
  void Write(std::span<const std::uint8_t> bytes);  // error 101 on failure
  void Seek(std::int64_t offset);                   // absolute; a negative offset is error 131
  bool Eof();                                       // at or past the end
  // For decoders that walk bytes themselves: the bytes already read ahead from
  // the current position (reading ahead first when there are none); empty only
  // at the end of the file. Advance(n), n at most that many, moves past them.
  std::span<const std::uint8_t> Peek();
  void Advance(std::size_t count);
  std::int64_t Size();
  void Flush();  // writes what is buffered; error 101 when that fails
  void Close();  // flushes; error 101 when that fails
  // The name the file was opened or created with ("" when not open), for messages.
  const std::string& Name() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace veldan
