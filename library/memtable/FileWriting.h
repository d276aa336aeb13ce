#pragma once
// Writing a file whole, and saying why it could not be written: a full disk, a read-only
// folder and a removed folder each read differently in the message.
#include <string>
#include <string_view>

// Writes bytes to the file of that name, created or emptied first, never through a
// symbolic link (ELOOP); with durable, they are on the disk when it returns. Answers 0, or the
// errno of the first step that failed (a short write that makes no progress counts as a full disk).
int WriteFileBytes(const std::string &fileName, std::string_view bytes, bool durable);

// The system's text for an errno value ("No space left on device"), for a message.
std::string SystemErrorText(int error);
