// Writing a file whole (FileWriting.h).
#include "FileWriting.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

int WriteFileBytes(const std::string &fileName, std::string_view bytes, bool durable) {
  // A symbolic link under the name is not followed: the bytes would land wherever it
  // points, and the rename that follows a part's write would put the link in place.
  const int file =
      ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (file < 0)
    return errno;
  int error = 0;
  const char *at = bytes.data();
  std::size_t left = bytes.size();
  while (error == 0 && left > 0) {
    const ssize_t count = ::write(file, at, left);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
      error = errno;
    else if (count == 0)
      error = ENOSPC;
    else {
      at += count;
      left -= static_cast<std::size_t>(count);
    }
  }
  if (error == 0 && durable && ::fdatasync(file) != 0)
    error = errno;
  // A file system may report a failed write only at the close.
  if (::close(file) != 0 && error == 0)
    error = errno;
  return error;
}

std::string SystemErrorText(int error) {
  return std::generic_category().message(error);
}
