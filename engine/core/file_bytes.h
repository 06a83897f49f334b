#pragma once
#include <cstddef>
#include <string>

namespace engine {

enum class FileRead { Read, Unreadable, TooLarge };

// The whole of the file at path into out, if it can be opened and read and
// holds at most maxBytes; out is left empty otherwise.
FileRead readFileBytes(const std::string& path, size_t maxBytes, std::string& out);

}  // namespace engine
