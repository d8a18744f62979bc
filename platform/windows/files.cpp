#include "platform/files.h"

#include <algorithm>
#include <cerrno>

#include "platform/windows/win32.h"

namespace vantrel::platform {

namespace {

OpenedFile failed(int error) {
  OpenedFile file;
  file.error = error;
  return file;
}

// The kind of an opened file: a disk file (regular), or a device, a pipe.
void describe(HANDLE handle, OpenedFile& file) {
  file.regular = GetFileType(handle) == FILE_TYPE_DISK;
  BY_HANDLE_FILE_INFORMATION info{};
  if (file.regular && GetFileInformationByHandle(handle, &info))
    file.read_only = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Reads from where the handle stands to the end, up to limit bytes.
void read_to_end(HANDLE handle, std::size_t limit, FileContents& file) {
  file.end = FileContents::End::kRead;
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(handle, buffer, sizeof buffer, &n, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
      file.error = errno_for_windows_error(error);
      file.end = FileContents::End::kFailed;
      break;
    }
    if (n == 0) break;
    if (n > limit - file.bytes.size()) {
      file.end = FileContents::End::kTooLarge;
      break;
    }
    file.bytes.append(buffer, n);
  }
}

}  // namespace

HostNaming host_naming() {
  return HostNaming{static_cast<std::uint32_t>(GetLogicalDrives()), true};
}

int current_directory(std::string& path) {
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return last_errno();
  std::wstring wide(length, L'\0');
  const DWORD got = GetCurrentDirectoryW(length, wide.data());
  if (got == 0 || got >= length) return last_errno();
  wide.resize(got);
  path = to_utf8(wide);
  std::replace(path.begin(), path.end(), '\\', '/');
  return 0;
}

OpenedFile open_for_writing(const std::string& path) {
  // Others may read the script while it is written, but not write it: the
  // share mode keeps a second writer out from the open on (the lock of a
  // POSIX host), and refuses the open while another program writes it.
  // Delete sharing lets the editor give the name to a new script while
  // this handle still holds the old one, as a rename does on a POSIX host.
  const HANDLE handle =
      CreateFileW(to_wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failed(last_errno());
  OpenedFile file;
  // OPEN_ALWAYS tells an existing file by this code.
  file.made = GetLastError() != ERROR_ALREADY_EXISTS;
  file.handle = from_win32(handle);
  describe(handle, file);
  return file;
}

int lock_for_writing(Handle) {
  return 0;  // the open's share mode already keeps every other writer out
}

OpenedFile open_for_appending(const std::string& path) {
  // Appends only, each write at the end whoever else appends, as O_APPEND.
  // A link (a reparse point) is opened as itself, never followed, and then
  // refused.
  const HANDLE handle =
      CreateFileW(to_wide(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failed(last_errno());
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return OpenedFile{};
  }
  if (GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    CloseHandle(handle);
    return failed(ELOOP);
  }
  OpenedFile file;
  file.handle = from_win32(handle);
  file.regular = true;
  return file;
}

int file_size(Handle file, std::uint64_t& size) {
  LARGE_INTEGER got{};
  if (!GetFileSizeEx(to_win32(file), &got)) return last_errno();
  size = static_cast<std::uint64_t>(got.QuadPart);
  return 0;
}

int cut_back_to(Handle file, std::uint64_t size) {
  // An appending handle may not cut its file: a handle of its own to the
  // same file, with the right to write, does.
  const HANDLE writer = ReOpenFile(to_win32(file), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  if (writer == INVALID_HANDLE_VALUE) return last_errno();
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  const bool cut = SetFilePointerEx(writer, at, nullptr, FILE_BEGIN) && SetEndOfFile(writer);
  const int error = cut ? 0 : last_errno();
  CloseHandle(writer);
  return error;
}

int truncate_to_empty(Handle file) {
  const HANDLE handle = to_win32(file);
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle))
    return last_errno();
  return 0;
}

Written write_some(Handle file, std::string_view bytes) {
  DWORD n = 0;
  const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
  if (!WriteFile(to_win32(file), bytes.data(), size, &n, nullptr)) return {0, last_errno()};
  return {n, 0};
}

int sync_to_device(Handle file) {
  return FlushFileBuffers(to_win32(file)) ? 0 : last_errno();
}

int close_file(Handle file) {
  return CloseHandle(to_win32(file)) ? 0 : last_errno();
}

int name_status(const std::string& path, NameStatus& status) {
  // The entry itself: a link's own attributes say that it is one.
  const DWORD attributes = GetFileAttributesW(to_wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_errno();
  status.is_link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  status.read_only = !status.is_link && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return 0;
}

int remove_file(const std::string& path) {
  return DeleteFileW(to_wide(path).c_str()) ? 0 : last_errno();
}

FileContents read_file(const std::string& path, std::size_t limit, bool regular_only) {
  FileContents file;
  // Backup semantics: a directory opens too, so that it is told apart as on
  // a POSIX host, where a read of it is what fails.
  const HANDLE handle = CreateFileW(to_wide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    file.error = last_errno();
    return file;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  const bool known = disk && GetFileInformationByHandle(handle, &info);
  const bool directory = known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (regular_only && (!disk || directory)) {
    CloseHandle(handle);
    file.end = FileContents::End::kNotRegular;
    return file;
  }
  if (directory) {
    CloseHandle(handle);
    file.error = EISDIR;
    return file;
  }
  if (known) {
    const unsigned long long size =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size <= limit) file.bytes.reserve(static_cast<std::size_t>(size));
  }
  read_to_end(handle, limit, file);
  CloseHandle(handle);
  if (file.end != FileContents::End::kRead) file.bytes = std::string();
  return file;
}

OpenedFile open_for_reading(const std::string& path) {
  const HANDLE handle = CreateFileW(to_wide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failed(last_errno());
  OpenedFile file;
  file.handle = from_win32(handle);
  describe(handle, file);
  return file;
}

FileContents read_open_file(Handle file, std::size_t limit) {
  FileContents contents;
  const HANDLE handle = to_win32(file);
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) {
    contents.error = last_errno();
    return contents;
  }
  read_to_end(handle, limit, contents);
  if (contents.end != FileContents::End::kRead) contents.bytes = std::string();
  return contents;
}

bool names_open_file(const std::string& path, Handle file) {
  const HANDLE named = CreateFileW(to_wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  const bool same = GetFileInformationByHandle(named, &a) &&
                    GetFileInformationByHandle(to_win32(file), &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                    a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(named);
  return same;
}

OpenedFile create_new_file(const std::string& path) {
  // No other writer from the first moment (the share mode is the lock), and
  // delete sharing so that the file can take the script's name.
  const HANDLE handle = CreateFileW(to_wide(path).c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failed(last_errno());
  OpenedFile file;
  file.handle = from_win32(handle);
  file.made = true;
  file.regular = true;
  return file;
}

int copy_permissions(Handle from, Handle to) {
  // A file's rights on this host come from its folder, which both share;
  // what is the file's own are its attributes (hidden, system, archive).
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(to_win32(from), &info)) return last_errno();
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = (info.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_NORMAL;
  if ((basic.FileAttributes & ~FILE_ATTRIBUTE_NORMAL) != 0)
    basic.FileAttributes &= ~FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(to_win32(to), FileBasicInfo, &basic, sizeof basic))
    return last_errno();
  return 0;
}

int replace_name(const std::string& from, const std::string& to) {
  // Write-through: the new entry is on the device when the call returns.
  return MoveFileExW(to_wide(from).c_str(), to_wide(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : last_errno();
}

int sync_folder(const std::string&) {
  // The folder's entries reached the device with the write-through rename
  // that changed them; this host flushes no folder on its own.
  return 0;
}

}  // namespace vantrel::platform
