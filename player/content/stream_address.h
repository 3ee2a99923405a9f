// The address of a record in the open content file: "stream::" followed by
// the record's offset. Pictures and sounds that live in the content file are
// named by it wherever a file path could stand.
#pragma once

#include <cstdint>
#include <string>

bool IsStreamAddress(const std::string& address);
std::string StreamAddress(int64_t offset);
// The decimal number after the first "::" (0 when it is not a number).
int64_t StreamAddressOffset(const std::string& address);
